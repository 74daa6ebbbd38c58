// The article list in the window, driven by real key and mouse events:
// editing a cell recomputes its row and stores the article, search and the
// loss switch filter, a column sorts by its exact amounts, a double click on
// a channel's figures opens the article in that channel's tab, target prices
// are taken over after a question, and import and export go through the
// window with a preview.

#include <QApplication>
#include <QBrush>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QDialog>
#include <QTemporaryDir>
#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <SQLiteCpp/Database.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sys/stat.h>

#include "domain/formatting.h"
#include "storage/article_store.h"
#include "storage/repository.h"
#include "ui/articles/article_import_dialog.h"
#include "ui/articles/article_tab.h"
#include "ui/articles/article_table_model.h"
#include "ui/common/display_text.h"
#include "storage/integrity_verdict.h"
#include "ui/channel/channel_tab.h"
#include "ui/window/main_window.h"
#include "ui/common/theme.h"
#include "window_fixture.h"

using namespace gewinnrechner;
namespace fs = std::filesystem;

namespace {

Decimal D(const char* text) { return Decimal::parse(text); }

Article article(const char* sku, const char* name, const char* purchase, std::optional<const char*> ebay_price,
                const char* ean = "") {
    Article a;
    a.sku = sku;
    a.name = name;
    a.ean = ean;
    a.purchase_price = D(purchase);
    if (ebay_price) a.offer(Channel::EBAY).price_gross = D(*ebay_price);
    a.offer(Channel::SHOP).price_gross = D("19.90");
    return a;
}

int column(Channel channel, ArticleTableModel::ChannelColumn which) {
    return ArticleTableModel::channel_column(channel, which);
}

// The row the table shows the SKU in, or -1.
int view_row(ArticleTab* tab, const QString& sku) {
    for (int row = 0; row < tab->filter->rowCount(); ++row) {
        if (tab->filter->index(row, ArticleTableModel::SKU_COLUMN).data().toString() == sku) return row;
    }
    return -1;
}

QStringList shown_skus(ArticleTab* tab) {
    QStringList skus;
    for (int row = 0; row < tab->filter->rowCount(); ++row) {
        skus << tab->filter->index(row, ArticleTableModel::SKU_COLUMN).data().toString();
    }
    return skus;
}

QPoint cell_point(ArticleTab* tab, int row, int col) {
    const QModelIndex index = tab->filter->index(row, col);
    tab->table->scrollTo(index);
    return tab->table->visualRect(index).center();
}

void click_cell(ArticleTab* tab, int row, int col, Qt::KeyboardModifiers modifiers = {}) {
    QTest::mouseClick(tab->table->viewport(), Qt::LeftButton, modifiers, cell_point(tab, row, col));
}

// A double click as the mouse gives it: a click, then the second press.
void double_click_cell(ArticleTab* tab, int row, int col) {
    const QPoint point = cell_point(tab, row, col);
    QTest::mouseClick(tab->table->viewport(), Qt::LeftButton, {}, point);
    QTest::mouseDClick(tab->table->viewport(), Qt::LeftButton, {}, point);
    QCoreApplication::processEvents();
}

// Double-clicks the cell, types the text into the editor that opens and
// commits it with Return.
void type_into_cell(ArticleTab* tab, int row, int col, const QString& text) {
    const QPoint point = cell_point(tab, row, col);
    QTest::mouseClick(tab->table->viewport(), Qt::LeftButton, {}, point);
    QTest::mouseDClick(tab->table->viewport(), Qt::LeftButton, {}, point);
    QLineEdit* editor = nullptr;
    for (auto* open : tab->table->viewport()->findChildren<QLineEdit*>()) {
        if (open->isVisible()) editor = open;
    }
    QVERIFY(editor != nullptr);
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Records, of each dialog it runs, the longest text one of its labels or
// table cells holds.
class PreviewRecordingDialogs : public FakeDialogs {
public:
    qsizetype longest_text = 0;
    bool run_dialog(QDialog& dialog) override {
        for (const QLabel* label : dialog.findChildren<QLabel*>()) {
            longest_text = std::max(longest_text, label->text().size());
        }
        for (const QTableWidget* table : dialog.findChildren<QTableWidget*>()) {
            for (int row = 0; row < table->rowCount(); ++row) {
                for (int col = 0; col < table->columnCount(); ++col) {
                    longest_text = std::max(longest_text, cell_text(table, row, col).size());
                }
            }
        }
        return FakeDialogs::run_dialog(dialog);
    }
};

// The strongest contrast any pixel of the check box's box has to the page
// beside it, as the window shows it.
double box_contrast_to_page(QCheckBox* check) {
    QStyleOptionButton option;
    option.initFrom(check);
    const QRect box = check->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, check);
    QWidget* window = check->window();
    const QImage image = window->grab().toImage();
    const QPoint origin = check->mapTo(window, QPoint(0, 0));
    const QColor page = image.pixelColor(origin + QPoint(box.right() + 3, box.center().y()));
    double strongest = 1.0;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            strongest = std::max(strongest, contrast_ratio(image.pixelColor(origin + QPoint(x, y)), page));
        }
    }
    return strongest;
}

}  // namespace

class ArticleTabTest : public QObject, protected WindowFixture<PreviewRecordingDialogs> {
    Q_OBJECT

private:
    std::unique_ptr<ArticleStore> store_;

    // A window showing the article list.
    std::unique_ptr<MainWindow> open_list() {
        auto window = make_window();
        QTabBar* bar = window->tab_widget->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(4).center());
        QCoreApplication::processEvents();
        return window;
    }

    // Runs the statement on a connection of its own, as another program would.
    void execute(const std::string& sql) const {
        SQLite::Database db(database().string(), SQLite::OPEN_READWRITE);
        db.exec(sql);
    }

    // Overwrites 8 bytes of the first page of the table or index with the
    // store closed, and opens it again.
    void damage(const std::string& object) {
        store_.reset();
        repository_.reset();
        std::int64_t offset = 0;
        {
            SQLite::Database db(database().string(), SQLite::OPEN_READONLY);
            SQLite::Statement root(db, "SELECT rootpage FROM sqlite_schema WHERE name = ?");
            root.bind(1, object);
            QVERIFY(root.executeStep());
            offset = (root.getColumn(0).getInt64() - 1) * db.execAndGet("PRAGMA page_size").getInt64() + 8;
        }
        std::string bytes = read_file(database());
        bytes.replace(static_cast<std::size_t>(offset), 8, "XXXXXXXX");
        write_file(database(), bytes);
        repository_ = std::make_unique<AppRepository>(data_dir());
        store_ = std::make_unique<ArticleStore>(*repository_);
    }

    QString single_quoted(const std::string& sql) const {
        SQLite::Database db(database().string(), SQLite::OPEN_READONLY);
        return QString::fromStdString(db.execAndGet(sql).getString());
    }

    Article stored(const QString& sku) const {
        for (const Article& a : store_->list_articles()) {
            if (QString::fromStdString(a.sku) == sku) return a;
        }
        return {};
    }

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    void init() {
        QVERIFY(set_up(Store::OPENED, "light"));
        store_ = std::make_unique<ArticleStore>(*repository_);
        store_->save_articles({
            article("HU-100", "Hundeleine rot", "4.00", "14.99", "4006381333931"),
            article("KA-200", "Katzenbaum", "60.00", "100.00"),
            article("HU-300", "Hundenapf", "2.50", "9.99"),
            article("VO-400", "Vogelfutter", "1.00", std::nullopt),
        });
    }

    void cleanup() {
        store_.reset();
        tear_down();
    }

    void the_page_after_the_comparison_lists_the_stored_articles() {
        auto window = open_list();
        QCOMPARE(window->tab_widget->tabText(4), QStringLiteral("Artikel"));
        ArticleTab* tab = window->article_tab;
        QVERIFY(tab != nullptr);
        QCOMPARE(window->tab_widget->currentWidget(), tab);
        QCOMPARE(tab->filter->rowCount(), 4);
        // The figures are the list computation's, shown in German.
        const int row = view_row(tab, QStringLiteral("HU-100"));
        const auto& figures = tab->list().figures(tab->filter->mapToSource(tab->filter->index(row, 0)).row());
        QCOMPARE(tab->filter->index(row, column(Channel::EBAY, ArticleTableModel::PROFIT)).data().toString(),
                 QString::fromStdString(format_currency(figures.channel(Channel::EBAY).profit_eur)));
        QCOMPARE(tab->filter->index(row, column(Channel::EBAY, ArticleTableModel::PRICE)).data().toString(),
                 QStringLiteral("14,99 €"));
        // No price on a channel: no figures there.
        const int unsold = view_row(tab, QStringLiteral("VO-400"));
        QCOMPARE(tab->filter->index(unsold, column(Channel::EBAY, ArticleTableModel::PROFIT)).data().toString(),
                 QString());
        QCOMPARE(tab->preset_combos.at(Channel::EBAY)->currentText().isEmpty(), false);
    }

    // A price typed into a cell recomputes the row at once, shows a loss in
    // the loss colour and is stored; a refused entry changes nothing.
    void editing_a_cell_recomputes_its_row_and_stores_the_article() {
        auto window = open_list();
        ArticleTab* tab = window->article_tab;
        const int price_column = column(Channel::EBAY, ArticleTableModel::PRICE);
        const int profit_column = column(Channel::EBAY, ArticleTableModel::PROFIT);
        const QString other_before =
            tab->filter->index(view_row(tab, QStringLiteral("KA-200")), profit_column).data().toString();

        type_into_cell(tab, view_row(tab, QStringLiteral("HU-300")), price_column, QStringLiteral("3,50"));
        int row = view_row(tab, QStringLiteral("HU-300"));
        QCOMPARE(tab->filter->index(row, price_column).data().toString(), QStringLiteral("3,50 €"));
        const QModelIndex profit = tab->filter->index(row, profit_column);
        QVERIFY(profit.data().toString().startsWith(u'-'));
        QVERIFY(profit.data(ArticleTableModel::LOSS_ROLE).toBool());
        QCOMPARE(profit.data(Qt::ForegroundRole).value<QBrush>().color(), QColor(QStringLiteral("#b33a3a")));
        // The price cell itself is no result: it keeps the text colour.
        QVERIFY(!tab->filter->index(row, price_column).data(Qt::ForegroundRole).isValid());
        QVERIFY(stored(QStringLiteral("HU-300")).offer(Channel::EBAY).price_gross->identical(D("3.50")));
        // The other rows keep their figures.
        QCOMPARE(tab->filter->index(view_row(tab, QStringLiteral("KA-200")), profit_column).data().toString(),
                 other_before);

        // Text fields: name, and an EAN with a wrong check digit refused.
        type_into_cell(tab, row, ArticleTableModel::NAME_COLUMN, QStringLiteral("Hundenapf groß"));
        QCOMPARE(stored(QStringLiteral("HU-300")).name, std::string("Hundenapf groß"));
        type_into_cell(tab, view_row(tab, QStringLiteral("HU-300")), ArticleTableModel::EAN_COLUMN,
                       QStringLiteral("4006381333932"));
        QCOMPARE(stored(QStringLiteral("HU-300")).ean, std::string());
        QVERIFY(window->statusBar()->currentMessage().contains(QStringLiteral("EAN")));
        // A letter in an amount is refused; emptying a price takes the
        // article off the channel.
        row = view_row(tab, QStringLiteral("HU-300"));
        type_into_cell(tab, row, price_column, QStringLiteral("3,5x"));
        QVERIFY(stored(QStringLiteral("HU-300")).offer(Channel::EBAY).price_gross->identical(D("3.50")));
        type_into_cell(tab, row, price_column, QString());
        QVERIFY(!stored(QStringLiteral("HU-300")).offer(Channel::EBAY).price_gross.has_value());
        QCOMPARE(tab->filter->index(row, profit_column).data().toString(), QString());
    }

    // A SKU another article has is refused by the store; the list shows
    // what the store holds again.
    void a_duplicate_sku_is_refused_and_the_list_shows_the_store() {
        auto window = open_list();
        ArticleTab* tab = window->article_tab;
        type_into_cell(tab, view_row(tab, QStringLiteral("HU-300")), ArticleTableModel::SKU_COLUMN,
                       QStringLiteral("KA-200"));
        QCOMPARE(dialogs_->of_kind(QStringLiteral("critical")).size(), 1);
        QVERIFY(view_row(tab, QStringLiteral("HU-300")) >= 0);
        QCOMPARE(shown_skus(tab).count(QStringLiteral("KA-200")), 1);
    }

    void search_and_the_loss_switch_filter_the_rows() {
        auto window = open_list();
        ArticleTab* tab = window->article_tab;
        QTest::keyClicks(tab->search_input, QStringLiteral("HUNDE"));
        QCOMPARE(shown_skus(tab), (QStringList{QStringLiteral("HU-100"), QStringLiteral("HU-300")}));
        tab->search_input->clear();
        QTest::keyClicks(tab->search_input, QStringLiteral("333931"));  // part of the EAN
        QCOMPARE(shown_skus(tab), QStringList{QStringLiteral("HU-100")});
        tab->search_input->clear();
        QTest::keyClicks(tab->search_input, QStringLiteral("ka-2"));
        QCOMPARE(shown_skus(tab), QStringList{QStringLiteral("KA-200")});
        tab->search_input->clear();
        QCOMPARE(tab->filter->rowCount(), 4);

        // The switch keeps exactly the rows with a loss on some channel.
        QTest::mouseClick(tab->only_losses_check, Qt::LeftButton);
        QVERIFY(tab->only_losses_check->isChecked());
        for (int row = 0; row < tab->filter->rowCount(); ++row) {
            QVERIFY(tab->list().figures(tab->filter->mapToSource(tab->filter->index(row, 0)).row()).has_loss());
        }
        const int losing = tab->filter->rowCount();
        QVERIFY(losing < 4);
        QVERIFY(!shown_skus(tab).contains(QStringLiteral("HU-100")));
        // A price typed so low that the row loses money brings it in.
        QTest::mouseClick(tab->only_losses_check, Qt::LeftButton);
        type_into_cell(tab, view_row(tab, QStringLiteral("HU-100")), column(Channel::EBAY, ArticleTableModel::PRICE),
                       QStringLiteral("1,00"));
        QTest::mouseClick(tab->only_losses_check, Qt::LeftButton);
        QCOMPARE(tab->filter->rowCount(), losing + 1);
        QVERIFY(shown_skus(tab).contains(QStringLiteral("HU-100")));
        QVERIFY(tab->count_label->text().contains(QStringLiteral("von 4")));
    }

    // Ctrl+F puts the cursor into the search while the list is shown, from
    // wherever it was; on another page the keys do not reach the list.
    void ctrl_f_goes_to_the_search_while_the_list_is_shown() {
        auto window = open_list();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        ArticleTab* tab = window->article_tab;
        click_cell(tab, 0, ArticleTableModel::NAME_COLUMN);
        QCOMPARE(QApplication::focusWidget(), tab->table);
        QTest::keyClick(tab->table, Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(QApplication::focusWidget(), tab->search_input);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("katzen"));
        QCOMPARE(shown_skus(tab), QStringList{QStringLiteral("KA-200")});
        // Again: the search text is selected, so typing replaces it.
        click_cell(tab, 0, ArticleTableModel::NAME_COLUMN);
        QTest::keyClick(tab->table, Qt::Key_F, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("napf"));
        QCOMPARE(shown_skus(tab), QStringList{QStringLiteral("HU-300")});

        QTabBar* bar = window->tab_widget->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
        QDoubleSpinBox* sales = window->channel_tab(Channel::SHOP)->sales_gross_input;
        QTest::mouseClick(sales, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), sales);
        QTest::keyClick(sales, Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(QApplication::focusWidget(), sales);
        QCOMPARE(tab->search_input->text(), QStringLiteral("napf"));
    }

    // The unchecked box of the loss switch stands out from the page in both
    // looks, also after the look is switched in the open window.
    void the_loss_switch_box_can_be_seen_in_both_looks() {
        auto window = open_list();
        QCheckBox* check = window->article_tab->only_losses_check;
        QVERIFY(!check->isChecked());
        for (const char* theme : {"dark", "light", "dark"}) {
            window->theme_combo->setCurrentIndex(window->theme_combo->findData(QString::fromLatin1(theme)));
            QCoreApplication::processEvents();
            const double contrast = box_contrast_to_page(check);
            QVERIFY2(contrast >= 3.0, qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(theme)).arg(contrast)));
        }
    }

    // Amounts sort by value, not by text ("100,00 €" < "9,99 €" as text);
    // rows without a price come first.
    void a_header_click_sorts_by_the_exact_amounts() {
        auto window = open_list();
        ArticleTab* tab = window->article_tab;
        QHeaderView* header = tab->table->horizontalHeader();
        const int price_column = column(Channel::EBAY, ArticleTableModel::PRICE);
        tab->table->scrollTo(tab->filter->index(0, price_column));
        const QPoint point(header->sectionViewportPosition(price_column) + header->sectionSize(price_column) / 2,
                           header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, point);
        QStringList ascending{QStringLiteral("VO-400"), QStringLiteral("HU-300"), QStringLiteral("HU-100"),
                              QStringLiteral("KA-200")};
        if (header->sortIndicatorOrder() == Qt::DescendingOrder) std::reverse(ascending.begin(), ascending.end());
        QCOMPARE(shown_skus(tab), ascending);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, point);
        std::reverse(ascending.begin(), ascending.end());
        QCOMPARE(shown_skus(tab), ascending);

        // Text columns sort by their text.
        const QPoint sku(header->sectionViewportPosition(0) + 10, header->height() / 2);
        tab->table->scrollTo(tab->filter->index(0, 0));
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(0) + 10, sku.y()));
        QStringList skus = shown_skus(tab);
        QStringList sorted = skus;
        sorted.sort();
        if (header->sortIndicatorOrder() == Qt::DescendingOrder) std::reverse(sorted.begin(), sorted.end());
        QCOMPARE(skus, sorted);
    }

    // A double click on a channel's figures opens that channel's tab with
    // the article filled in, as a reloaded calculation.
    void a_double_click_on_a_channel_opens_the_article_there() {
        auto window = open_list();
        ArticleTab* tab = window->article_tab;
        const int row = view_row(tab, QStringLiteral("HU-100"));
        double_click_cell(tab, row, column(Channel::EBAY, ArticleTableModel::PROFIT));
        CalculationTab* ebay = window->channel_tab(Channel::EBAY);
        QCOMPARE(window->tab_widget->currentWidget(), ebay);
        QCOMPARE(ebay->sales_gross_input->value(), 14.99);
        QCOMPARE(ebay->purchase_input->value(), 4.0);
        // The tab's figures are the list's.
        QVERIFY(ebay->current_result().has_value());
        QVERIFY(ebay->current_result()->profit_eur.identical(
            tab->list().figures(static_cast<std::size_t>(tab->filter->mapToSource(tab->filter->index(row, 0)).row()))
                .channel(Channel::EBAY)
                .profit_eur));

        // On a channel without a price nothing opens.
        QTabBar* bar = window->tab_widget->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(4).center());
        double_click_cell(tab, view_row(tab, QStringLiteral("VO-400")),
                          column(Channel::EBAY, ArticleTableModel::TARGET_PRICE));
        QCOMPARE(window->tab_widget->currentWidget(), tab);
    }

    // "Zielpreise übernehmen" asks, naming the number of articles; "Nein"
    // changes nothing, "Ja" stores the target prices of the chosen channel.
    void target_prices_are_taken_over_after_a_question() {
        auto window = open_list();
        ArticleTab* tab = window->article_tab;
        click_cell(tab, view_row(tab, QStringLiteral("HU-100")), ArticleTableModel::NAME_COLUMN);
        click_cell(tab, view_row(tab, QStringLiteral("KA-200")), ArticleTableModel::NAME_COLUMN, Qt::ControlModifier);
        click_cell(tab, view_row(tab, QStringLiteral("VO-400")), ArticleTableModel::NAME_COLUMN, Qt::ControlModifier);
        QCOMPARE(tab->selected_articles().size(), std::size_t{3});
        tab->take_over_channel_combo->setCurrentIndex(tab->take_over_channel_combo->findText(QStringLiteral("eBay")));

        dialogs_->yes_no_answers = {false};
        QTest::mouseClick(tab->take_over_button, Qt::LeftButton);
        const auto questions = dialogs_->of_kind(QStringLiteral("question"));
        QCOMPARE(questions.size(), 1);
        // The article without an eBay price has no target price there.
        QCOMPARE(questions[0].text,
                 QStringLiteral("Soll der Preis für eBay bei 2 Artikeln auf den Zielpreis gesetzt werden?"));
        QVERIFY(stored(QStringLiteral("HU-100")).offer(Channel::EBAY).price_gross->identical(D("14.99")));

        dialogs_->yes_no_answers = {true};
        QTest::mouseClick(tab->take_over_button, Qt::LeftButton);
        for (const QString& sku : {QStringLiteral("HU-100"), QStringLiteral("KA-200")}) {
            const Article a = stored(sku);
            const int row = view_row(tab, sku);
            const auto& figures = tab->list().figures(
                static_cast<std::size_t>(tab->filter->mapToSource(tab->filter->index(row, 0)).row()));
            // The new price is the target price: it reaches the goal of 3,00 €.
            QVERIFY(a.offer(Channel::EBAY).price_gross->identical(*figures.channel(Channel::EBAY).target_price));
            QVERIFY(figures.channel(Channel::EBAY).profit_eur >= D("3.00"));
            QVERIFY(figures.channel(Channel::EBAY).profit_eur < D("3.10"));
        }
        QVERIFY(!stored(QStringLiteral("VO-400")).offer(Channel::EBAY).price_gross.has_value());
        // The other channels keep their prices.
        QVERIFY(stored(QStringLiteral("HU-100")).offer(Channel::SHOP).price_gross->identical(D("19.90")));
    }

    void articles_are_added_and_deleted_after_a_question() {
        auto window = open_list();
        ArticleTab* tab = window->article_tab;
        dialogs_->text_answers = {QStringLiteral("  NEU-1 ")};
        QTest::mouseClick(tab->add_button, Qt::LeftButton);
        QCOMPARE(tab->filter->rowCount(), 5);
        QVERIFY(stored(QStringLiteral("NEU-1")).article_id.has_value());
        // The new row is selected.
        QCOMPARE(tab->selected_articles().size(), std::size_t{1});
        QCOMPARE(tab->selected_articles()[0].sku, std::string("NEU-1"));

        click_cell(tab, view_row(tab, QStringLiteral("KA-200")), ArticleTableModel::SKU_COLUMN);
        dialogs_->yes_no_answers = {false};
        QTest::mouseClick(tab->delete_button, Qt::LeftButton);
        QCOMPARE(dialogs_->of_kind(QStringLiteral("question")).last().text,
                 QStringLiteral("Soll der Artikel 'KA-200' wirklich gelöscht werden?"));
        QCOMPARE(store_->list_articles().size(), std::size_t{5});
        dialogs_->yes_no_answers = {true};
        QTest::mouseClick(tab->delete_button, Qt::LeftButton);
        QCOMPARE(store_->list_articles().size(), std::size_t{4});
        QCOMPARE(view_row(tab, QStringLiteral("KA-200")), -1);
        QCOMPARE(tab->filter->rowCount(), 4);
    }

    // The goal, a preset choice and the tax settings recompute every row;
    // goal and preset are stored.
    void the_list_settings_recompute_every_row() {
        auto window = open_list();
        ArticleTab* tab = window->article_tab;
        const int target_column = column(Channel::EBAY, ArticleTableModel::TARGET_PRICE);
        auto targets = [&] {
            QStringList texts;
            for (const QString& sku : {QStringLiteral("HU-100"), QStringLiteral("KA-200"), QStringLiteral("HU-300")}) {
                texts << tab->filter->index(view_row(tab, sku), target_column).data().toString();
            }
            return texts;
        };
        const QStringList before = targets();
        tab->goal_editor->value_input->selectAll();
        QTest::keyClicks(tab->goal_editor->value_input, QStringLiteral("5,00"));
        const QStringList raised = targets();
        for (int i = 0; i < 3; ++i) QVERIFY(raised[i] != before[i]);
        QVERIFY(store_->load_list_settings().settings.goal.value.identical(D("5.00")));

        const auto profits = [&] {
            QStringList texts;
            for (int row = 0; row < tab->filter->rowCount(); ++row) {
                texts << tab->filter->index(row, column(Channel::EBAY, ArticleTableModel::PROFIT)).data().toString();
            }
            return texts;
        };
        const QStringList standard = profits();
        tab->set_tax_settings(TaxStatus::SMALL_BUSINESS, D("19.00"));
        const QStringList small = profits();
        QVERIFY(small != standard);

        // A second eBay preset chosen in the header.
        repository_->save_preset(Preset{.name = "eBay teuer",
                                        .channel = Channel::EBAY,
                                        .vat_rate_percent = D("19.00"),
                                        .shipping_cost = D("4.00"),
                                        .platform_percent_fee = D("20.00")});
        auto second = open_list();
        ArticleTab* other = second->article_tab;
        QComboBox* combo = other->preset_combos.at(Channel::EBAY);
        const QString profit_before =
            other->filter->index(view_row(other, QStringLiteral("HU-100")), column(Channel::EBAY, ArticleTableModel::PROFIT))
                .data()
                .toString();
        combo->setCurrentIndex(combo->findText(QStringLiteral("eBay teuer")));
        QVERIFY(other->filter->index(view_row(other, QStringLiteral("HU-100")), column(Channel::EBAY, ArticleTableModel::PROFIT))
                    .data()
                    .toString() != profit_before);
        QCOMPARE(store_->load_list_settings().settings.preset(Channel::EBAY).name, std::string("eBay teuer"));
    }

    // The preview names the new, changed and refused rows before anything is
    // stored; cancelling stores nothing, importing stores the good rows.
    void an_import_shows_a_preview_before_storing() {
        const QString path = dir_->filePath(QStringLiteral("artikel.csv"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Artikelnummer;Name;Einkauf;eBay Preis brutto;Farbe\n"
                   "HU-100;Hundeleine blau;4,00;15,99;blau\n"
                   "NEU-7;Kratzbrett;3,00;12,00;grau\n"
                   "NEU-8;Kauknochen;abc;5,00;braun\n");
        file.close();
        auto window = open_list();
        ArticleTab* tab = window->article_tab;

        dialogs_->open_file_answers = {path};
        dialogs_->dialog_answers = {false};
        QTest::mouseClick(tab->import_button, Qt::LeftButton);
        auto shown = dialogs_->of_kind(QStringLiteral("dialog"));
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].title, QStringLiteral("Artikel importieren"));
        QCOMPARE(shown[0].text, QStringLiteral("1 neue Artikel, 1 geänderte Artikel, 0 unverändert, 1 abgelehnte Zeilen."));
        QCOMPARE(store_->list_articles().size(), std::size_t{4});

        dialogs_->open_file_answers = {path};
        dialogs_->dialog_answers = {true};
        QTest::mouseClick(tab->import_button, Qt::LeftButton);
        QCOMPARE(store_->list_articles().size(), std::size_t{5});
        QCOMPARE(tab->filter->rowCount(), 5);
        QCOMPARE(stored(QStringLiteral("HU-100")).name, std::string("Hundeleine blau"));
        QCOMPARE(tab->filter->index(view_row(tab, QStringLiteral("NEU-7")), column(Channel::EBAY, ArticleTableModel::PRICE))
                     .data()
                     .toString(),
                 QStringLiteral("12,00 €"));

        // A file without an SKU column cannot be imported: a German error.
        QFile bad(dir_->filePath(QStringLiteral("leer.csv")));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("Name;Preis\nx;1\n");
        bad.close();
        dialogs_->open_file_answers = {bad.fileName()};
        QTest::mouseClick(tab->import_button, Qt::LeftButton);
        QCOMPARE(dialogs_->of_kind(QStringLiteral("critical")).size(), 1);
        QCOMPARE(dialogs_->of_kind(QStringLiteral("dialog")).size(), 2);
    }

    // A named pipe chosen as the file never blocks the window, even when
    // nothing ever writes into it: refused at once, in German.
    void a_named_pipe_chosen_for_import_is_refused_at_once() {
        const QString fifo = dir_->filePath(QStringLiteral("pipe.csv"));
        QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        auto window = open_list();
        dialogs_->open_file_answers = {fifo};
        QTest::mouseClick(window->article_tab->import_button, Qt::LeftButton);
        const auto critical = dialogs_->of_kind(QStringLiteral("critical"));
        QCOMPARE(critical.size(), 1);
        QVERIFY2(critical[0].text.startsWith(QStringLiteral("„")) &&
                     critical[0].text.contains(QStringLiteral("ist eine benannte Pipe (FIFO), keine gewöhnliche Datei")),
                 qPrintable(critical[0].text));
        QCOMPARE(dialogs_->of_kind(QStringLiteral("dialog")).size(), 0);
        QCOMPARE(store_->list_articles().size(), std::size_t{4});
    }

    // The preview names the encoding and separator it took, and counts the
    // refusals it does not list.
    void the_preview_names_the_encoding_and_counts_unlisted_refusals() {
        const QString path = dir_->filePath(QStringLiteral("alt.csv"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QByteArray text = "Artikelnummer,Name,Einkauf\n";
        for (int i = 0; i < 1003; ++i) text += "M-" + QByteArray::number(i) + ",Ma\xDF,kaputt\n";
        file.write(text);
        file.close();
        const ArticleImportPreview preview = store_->preview_import(path.toStdString());
        ArticleImportDialog dialog(preview);
        QCOMPARE(dialog.encoding_label->text(), QStringLiteral("Gelesen als Windows-1252, Trennzeichen „,“"));
        QCOMPARE(dialog.refused_table->rowCount(), 1000);
        auto* more = dialog.findChild<QLabel*>(QStringLiteral("importUnlisted"));
        QVERIFY(more != nullptr);
        QCOMPARE(more->text(), QStringLiteral("… und 3 weitere Gründe, nicht einzeln aufgeführt."));
    }

    void the_export_writes_one_row_per_article() {
        auto window = open_list();
        ArticleTab* tab = window->article_tab;
        const QString path = dir_->filePath(QStringLiteral("liste"));
        dialogs_->save_file_answers = {path};
        QTest::mouseClick(tab->export_button, Qt::LeftButton);
        QFile file(path + QStringLiteral(".csv"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 5);
        QVERIFY(lines[0].contains(QStringLiteral("Artikelnummer")));
        QVERIFY(window->statusBar()->currentMessage().startsWith(QStringLiteral("Artikel exportiert nach")));
    }

    // The import and export dialogs never open in the hidden data folder:
    // they open where the last file was written or read.
    void the_file_dialogs_open_where_the_last_file_went() {
        auto window = open_list();
        ArticleTab* tab = window->article_tab;
        const QString data_dir = QDir(dir_->filePath(QStringLiteral("daten"))).absolutePath();
        const auto start_folder = [this](const QString& kind) {
            const QString shown = dialogs_->of_kind(kind).back().text.section(QLatin1Char('|'), 0, 0);
            return kind == QStringLiteral("save") ? QFileInfo(shown).absolutePath() : QDir(shown).absolutePath();
        };
        dialogs_->open_file_answers = {QString()};
        QTest::mouseClick(tab->import_button, Qt::LeftButton);
        QVERIFY(start_folder(QStringLiteral("open")) != data_dir);

        const QString folder = dir_->filePath(QStringLiteral("ablage"));
        QVERIFY(QDir().mkpath(folder));
        dialogs_->save_file_answers = {folder + QStringLiteral("/liste.csv")};
        QTest::mouseClick(tab->export_button, Qt::LeftButton);
        dialogs_->open_file_answers = {QString()};
        QTest::mouseClick(tab->import_button, Qt::LeftButton);
        QCOMPARE(start_folder(QStringLiteral("open")), QDir(folder).absolutePath());
        dialogs_->save_file_answers = {QString()};
        QTest::mouseClick(tab->export_button, Qt::LeftButton);
        QCOMPARE(start_folder(QStringLiteral("save")), QDir(folder).absolutePath());
    }

    // Stored rows the program never wrote (a price that is no number, an
    // unknown fulfilment, an amount of a million digits) are left out: the
    // page says how many, lists and exports the rest, and reading leaves
    // every byte of the file as it was.
    void unreadable_rows_are_left_out_with_a_notice() {
        execute("UPDATE articles SET purchase_price = 'abc' WHERE sku = 'HU-300'");
        execute("UPDATE articles SET amazon_fulfillment_mode = 'drohne' WHERE sku = 'VO-400'");
        execute("UPDATE articles SET ebay_price_gross = '1E+999999' WHERE sku = 'KA-200'");
        repository_->database.integrity().wait(IntegrityVerdict::UNTIL_DECIDED);
        const std::string bytes = read_file(database());
        auto window = open_list();
        ArticleTab* tab = window->article_tab;
        QVERIFY(!tab->shows_failure());
        QCOMPARE(shown_skus(tab), QStringList{QStringLiteral("HU-100")});
        QVERIFY(tab->unreadable_notice->isVisible());
        QCOMPARE(tab->unreadable_notice->text(),
                 QStringLiteral("3 gespeicherte Artikel konnten nicht gelesen werden. Sie fehlen in der Liste und "
                                "im Export; in der Datenbank bleiben sie unverändert."));
        QCOMPARE(read_file(database()), bytes);

        const QString path = dir_->filePath(QStringLiteral("rest.csv"));
        dialogs_->save_file_answers = {path};
        QTest::mouseClick(tab->export_button, Qt::LeftButton);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines[1].startsWith(QStringLiteral("HU-100;")));
        QVERIFY(dialogs_->of_kind(QStringLiteral("critical")).isEmpty());
        QCOMPARE(single_quoted("SELECT purchase_price FROM articles WHERE sku = 'HU-300'"), QStringLiteral("abc"));

        // Once the rows read again, the next reading (after an import) shows
        // them, and the notice goes.
        execute("UPDATE articles SET purchase_price = '2.50', amazon_fulfillment_mode = 'fbm', "
                "ebay_price_gross = '100.00'");
        const QString csv = dir_->filePath(QStringLiteral("neu.csv"));
        write_file(csv.toStdString(), "Artikelnummer;Einkauf\nNEU-1;1,00\n");
        dialogs_->open_file_answers = {csv};
        dialogs_->dialog_answers = {true};
        QTest::mouseClick(tab->import_button, Qt::LeftButton);
        QCOMPARE(tab->filter->rowCount(), 5);
        QVERIFY(!tab->unreadable_notice->isVisible());
    }

    // A damaged page of the SKU's index or of the table itself: the page says
    // so in German in place of the list, trying again says it again, and the
    // rest of the window goes on.
    void a_damaged_file_never_ends_the_page() {
        for (const char* object : {"sqlite_autoindex_articles_1", "articles"}) {
            cleanup();
            init();
            damage(object);
            auto window = open_list();
            ArticleTab* tab = window->article_tab;
            QVERIFY2(tab->shows_failure(), object);
            QVERIFY(!tab->list_area->isVisible());
            QVERIFY(tab->retry_button->isVisible());
            QVERIFY2(tab->failure_label->text().startsWith(
                         QStringLiteral("Die Artikelliste kann nicht gelesen werden.\n\nDie Datenbank ist "
                                        "beschädigt")),
                     qPrintable(tab->failure_label->text()));
            QTest::mouseClick(tab->retry_button, Qt::LeftButton);
            QVERIFY(tab->shows_failure());
            QTabBar* bar = window->tab_widget->tabBar();
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
            QCOMPARE(window->tab_widget->currentIndex(), 0);
        }
    }

    // A name, note and SKU of millions of characters: the cells show their
    // first characters and can be drawn, such a text is not edited in place
    // (an editor would keep only its first part), the question before
    // deleting names it shortly, and the export writes it whole. The import
    // preview shows a long header and a long refused cell cut as well.
    void very_long_texts_are_shown_cut_and_kept_whole() {
        std::string name = "Kratzbaum ";
        while (name.size() < 3'000'000) name += "Größe XXL für Maine-Coon-Katzen ";
        Article a = article("LANG-", "", "5.00", "29.90");
        a.sku += std::string(1'000'000, 'S');
        a.name = name;
        a.note = name;
        store_->save_article(a);
        auto window = open_list();
        ArticleTab* tab = window->article_tab;
        int row = -1;
        for (int r = 0; r < tab->filter->rowCount(); ++r) {
            if (tab->filter->index(r, 0).data().toString().startsWith(QStringLiteral("LANG-"))) row = r;
        }
        QVERIFY(row >= 0);
        for (int col : {int(ArticleTableModel::SKU_COLUMN), int(ArticleTableModel::NAME_COLUMN)}) {
            const QModelIndex cell = tab->filter->index(row, col);
            QCOMPARE(cell.data().toString().size(), DISPLAY_TEXT_LIMIT);
            QVERIFY(cell.data().toString().endsWith(u'…'));
            QVERIFY(!(cell.flags() & Qt::ItemIsEditable));
            QVERIFY(cell.data(Qt::ToolTipRole).toString().contains(QStringLiteral("zu lang")));
        }
        double_click_cell(tab, row, ArticleTableModel::NAME_COLUMN);
        for (auto* editor : tab->table->viewport()->findChildren<QLineEdit*>()) QVERIFY(!editor->isVisible());
        QVERIFY(!window->grab().isNull());
        QTest::keyClicks(tab->search_input, QStringLiteral("maine-coon"));
        QCOMPARE(tab->filter->rowCount(), 1);

        click_cell(tab, 0, ArticleTableModel::PURCHASE_COLUMN);
        dialogs_->yes_no_answers = {false};
        QTest::mouseClick(tab->delete_button, Qt::LeftButton);
        QVERIFY(dialogs_->of_kind(QStringLiteral("question")).last().text.size() < 2 * DISPLAY_TEXT_LIMIT);

        const QString path = dir_->filePath(QStringLiteral("lang.csv"));
        dialogs_->save_file_answers = {path};
        QTest::mouseClick(tab->export_button, Qt::LeftButton);
        QVERIFY(read_file(path.toStdString()).find(name) != std::string::npos);

        const QString csv = dir_->filePath(QStringLiteral("breit.csv"));
        write_file(csv.toStdString(), "Artikelnummer;Einkauf;" + std::string(2'000'000, 'Z') + "\nNEU-1;" +
                                          std::string(2'000'000, '7') + "x;1\nNEU-2;1,00;2\n");
        dialogs_->open_file_answers = {csv};
        dialogs_->dialog_answers = {false};
        QTest::mouseClick(tab->import_button, Qt::LeftButton);
        QCOMPARE(dialogs_->of_kind(QStringLiteral("dialog")).size(), 1);
        QVERIFY(dialogs_->longest_text > 0);
        QVERIFY2(dialogs_->longest_text <= 5 * DISPLAY_TEXT_LIMIT, qPrintable(QString::number(dialogs_->longest_text)));
    }

    // A long list opens before its figures are all known: every row is there
    // at once and those in view show their figures, the count says how far
    // the computing is. Sorting by a figure and the loss switch, asked for
    // meanwhile, are right once all are known, and every figure is the one
    // the list computation gives.
    void a_long_list_shows_its_rows_before_every_figure_is_known() {
        std::vector<Article> articles;
        for (int i = 0; i < 1500; ++i) {
            Article a = article("", "Napf", "4.00", "9.99");
            a.sku = "L-" + std::to_string(10000 + i);
            a.purchase_price = Decimal::from_parts(false, static_cast<DecimalCoefficient>(100 + (i * 37) % 1200), -2);
            articles.push_back(a);
        }
        store_->save_articles(articles);
        auto window = open_list();
        ArticleTab* tab = window->article_tab;
        QCOMPARE(tab->filter->rowCount(), 1504);
        QVERIFY(!tab->list().all_known());
        QVERIFY2(tab->count_label->text().startsWith(QStringLiteral("1.504 Artikel · Zahlen werden berechnet: ")),
                 qPrintable(tab->count_label->text()));
        const int profit_column = column(Channel::EBAY, ArticleTableModel::PROFIT);
        const QModelIndex last = tab->filter->index(view_row(tab, QStringLiteral("L-11499")), profit_column);
        QVERIFY(tab->list().known_figures(static_cast<std::size_t>(tab->filter->mapToSource(last).row())) == nullptr);
        tab->table->scrollTo(last);
        QVERIFY(last.data().toString().endsWith(QStringLiteral(" €")));

        // Meanwhile: sort by the eBay profit, and only the losses.
        QHeaderView* header = tab->table->horizontalHeader();
        tab->table->scrollTo(tab->filter->index(0, profit_column));
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(profit_column) + 10, header->height() / 2));
        QTest::mouseClick(tab->only_losses_check, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(tab->list().all_known(), 120000);
        QVERIFY(!tab->count_label->text().contains(QStringLiteral("berechnet")));

        const ArticleListComputation expected(tab->list().settings(), store_->list_articles());
        QCOMPARE(expected.size(), tab->list().size());
        int losing = 0;
        for (std::size_t row = 0; row < expected.size(); ++row) {
            QCOMPARE(tab->list().article(row).sku, expected.article(row).sku);
            for (const Channel channel : enum_members<Channel>()) {
                const ChannelFigures& got = tab->list().known_figures(row)->channel(channel);
                const ChannelFigures& want = expected.figures(row).channel(channel);
                QVERIFY(got.state == want.state);
                QVERIFY(got.profit_eur.identical(want.profit_eur));
                QVERIFY(got.target_price == want.target_price);
                QVERIFY(got.break_even_price == want.break_even_price);
            }
            losing += expected.figures(row).has_loss() ? 1 : 0;
        }
        QVERIFY(losing > 0);
        QCOMPARE(tab->filter->rowCount(), losing);
        const auto profit_at = [&](int row) {
            return tab->list().known_figures(tab->filter->mapToSource(tab->filter->index(row, 0)).row())
                ->channel(Channel::EBAY)
                .profit_eur;
        };
        for (int row = 1; row < tab->filter->rowCount(); ++row) {
            if (header->sortIndicatorOrder() == Qt::AscendingOrder) {
                QVERIFY(profit_at(row - 1) <= profit_at(row));
            } else {
                QVERIFY(profit_at(row - 1) >= profit_at(row));
            }
        }
        QCOMPARE(tab->count_label->text(), QStringLiteral("%1 von 1.504 Artikeln").arg(losing));
    }
};

QTEST_MAIN(ArticleTabTest)
#include "article_tab_test.moc"
