// The window builds only the page in view at start and every other page when
// it is first opened: the pages built later show the same inputs and figures
// as a tab that restored them at start, opening a page writes nothing, and
// the style sheet is in place before the widgets, so that building and
// showing the window re-polishes none of them.

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleFactory>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <map>
#include <memory>

#include "storage/repository.h"
#include "ui/channel/channel_state.h"
#include "ui/channel/channel_tab.h"
#include "ui/comparison/comparison_tab.h"
#include "ui/window/main_window.h"
#include "ui/common/theme.h"
#include "window_fixture.h"

using namespace gewinnrechner;
namespace fs = std::filesystem;

Q_DECLARE_METATYPE(std::optional<gewinnrechner::CalculationInput>)

namespace {

Decimal D(const char* text) { return Decimal::parse(text); }

QStringList column_texts(QTableWidget* table, int column) {
    QStringList texts;
    for (int row = 0; row < table->rowCount(); ++row) texts << cell_text(table, row, column);
    return texts;
}

int page_of(Channel channel) {
    int index = 0;
    for (Channel member : enum_members<Channel>()) {
        if (member == channel) return index;
        ++index;
    }
    return -1;
}

void click_tab(MainWindow& window, int index) {
    QTabBar* bar = window.tab_widget->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    QCoreApplication::processEvents();
}

// The application's style, counting how often each widget is polished.
class PolishCounter final : public QProxyStyle {
public:
    PolishCounter() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    std::map<const QWidget*, int> polished;

    using QProxyStyle::polish;
    void polish(QWidget* widget) override {
        ++polished[widget];
        QProxyStyle::polish(widget);
    }
};

}  // namespace

class WindowPagesTest : public QObject, protected WindowFixture<> {
    Q_OBJECT

private:
    // The window shown, its first events handled.
    std::unique_ptr<MainWindow> open_window() {
        auto window = make_window();
        QCoreApplication::processEvents();
        return window;
    }

    std::string setting(const std::string& key) const {
        return repository_->get_setting(key).value_or("<none>");
    }

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    void init() { QVERIFY(set_up()); }

    void cleanup() { tear_down(); }

    void only_the_page_in_view_is_built_and_each_other_when_first_opened() {
        auto window = open_window();
        QCOMPARE(window->tab_widget->count(), 5);
        const QStringList titles{QStringLiteral("Eigener Shop"), QStringLiteral("eBay"),
                                 QStringLiteral("Amazon"), QStringLiteral("Vergleich"),
                                 QStringLiteral("Artikel")};
        for (int i = 0; i < 5; ++i) QCOMPARE(window->tab_widget->tabText(i), titles[i]);
        QCOMPARE(window->channel_tabs.size(), std::size_t{1});
        QCOMPARE(window->tab_widget->currentWidget(), window->channel_tabs.at(Channel::SHOP));
        QVERIFY(window->comparison_tab == nullptr);

        QSignalSpy changes(window->tab_widget, &QTabWidget::currentChanged);
        for (int index : {1, 3, 2, 0, 1}) {
            click_tab(*window, index);
            QCOMPARE(window->tab_widget->currentIndex(), index);
            QCOMPARE(window->tab_widget->tabText(index), titles[index]);
            QVERIFY(window->tab_widget->currentWidget()->isVisible());
        }
        // One report per click; building a page in place reports nothing.
        QCOMPARE(changes.size(), 5);
        QCOMPARE(window->tab_widget->count(), 5);
        QCOMPARE(window->channel_tabs.size(), std::size_t{3});
        for (Channel channel : enum_members<Channel>()) {
            QCOMPARE(window->tab_widget->widget(page_of(channel)), window->channel_tabs.at(channel));
            // Built once: the accessor hands out the same tab.
            QCOMPARE(window->channel_tab(channel), window->channel_tabs.at(channel));
        }
        QCOMPARE(window->tab_widget->widget(3), window->comparison_tab);
        // Opening pages writes no last input.
        for (Channel channel : enum_members<Channel>()) {
            QVERIFY(!repository_->load_last_input(channel).has_value());
        }
    }

    // Ctrl+Tab walks through the pages as the keyboard finds them, also
    // where each is built on the way: the focus goes into the page that was
    // built, so the next Ctrl+Tab (and typing) reaches the window.
    void ctrl_tab_walks_through_pages_built_on_the_way() {
        auto window = open_window();
        QApplication::setActiveWindow(window.get());
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        for (int index = 1; index <= MainWindow::ARTICLE_PAGE; ++index) {
            QWidget* focused = QApplication::focusWidget();
            QVERIFY2(focused != nullptr, qPrintable(QStringLiteral("no focus before page %1").arg(index)));
            QTest::keyClick(focused, Qt::Key_Tab, Qt::ControlModifier);
            QCOMPARE(window->tab_widget->currentIndex(), index);
            QWidget* now = QApplication::focusWidget();
            QVERIFY2(now != nullptr && window->tab_widget->currentWidget()->isAncestorOf(now),
                     qPrintable(QStringLiteral("the focus is not inside page %1").arg(index)));
        }
        // And back through the pages built by then.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(window->tab_widget->currentIndex(), page_of(Channel::AMAZON));
        QVERIFY(window->channel_tabs.at(Channel::AMAZON)->isAncestorOf(QApplication::focusWidget()));
    }

    // Right after the start, and on a channel's page built when first
    // opened, the price field has the focus and what the seller types
    // replaces its 0,00.
    void a_price_typed_at_once_replaces_the_empty_amount() {
        auto window = open_window();
        QApplication::setActiveWindow(window.get());
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("24,99"));
        QCOMPARE(window->channel_tabs.at(Channel::SHOP)->sales_gross_input->value(), 24.99);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("19,90"));
        QCOMPARE(window->channel_tabs.at(Channel::EBAY)->sales_gross_input->value(), 19.90);
    }

    // Stored inputs in forms the program would not write itself: the tab
    // built on first opening, the comparison built before it and the
    // channel's state all hold what a tab given the same input at start holds.
    void pages_built_later_show_the_restored_inputs_and_figures_data() {
        QTest::addColumn<CalculationInput>("stored");
        QTest::newRow("shop with other channels' fees and padded texts")
            << CalculationInput{.channel = Channel::SHOP, .purchase_net = D("7.50"),
                                .shipping_cost = D("4.20"), .sales_gross = D("19.90"),
                                .vat_rate_percent = D("19"), .shipping_charge_gross = D("4.90"),
                                .paypal_percent_fee = D("2.99"), .paypal_fixed_fee = D("0.39"),
                                .platform_percent_fee = D("12.00"), .ad_fixed_cost = D("1.00"),
                                .amazon_fulfillment_mode = AmazonFulfillmentMode::FBA,
                                .amazon_fba_storage_cost_net = D("0.12"),
                                .product_name = "  Hundeleine Leder  ", .note = "\tgrün "};
        QTest::newRow("eBay beyond its fields and with three places")
            << CalculationInput{.channel = Channel::EBAY, .purchase_net = D("123456789.00"),
                                .shipping_cost = D("-5.49"), .sales_gross = D("29.905"),
                                .vat_rate_percent = D("100"), .platform_percent_fee = D("150"),
                                .platform_fixed_fee = D("0.454"), .ad_percent_fee = D("3"),
                                .ebay_profit_mode = ProfitMode::CONSERVATIVE_CASH};
        QTest::newRow("Amazon FBA")
            << CalculationInput{.channel = Channel::AMAZON, .purchase_net = D("8.00"),
                                .shipping_cost = D("4.90"), .sales_gross = D("24.99"),
                                .vat_rate_percent = D("7.00"), .paypal_percent_fee = D("2.99"),
                                .platform_percent_fee = D("15.00"), .platform_fixed_fee = D("0.99"),
                                .amazon_profit_mode = ProfitMode::CONSERVATIVE_CASH,
                                .amazon_fulfillment_mode = AmazonFulfillmentMode::FBA,
                                .amazon_fee_basis_mode = AmazonFeeBasisMode::GROSS_TRANSACTION,
                                .amazon_fba_fulfillment_fee_net = D("3.35"),
                                .amazon_fba_storage_cost_net = D("0.1234"),
                                .product_name = "Kratzbaum"};
        QTest::newRow("Amazon without a sales price")
            << CalculationInput{.channel = Channel::AMAZON, .purchase_net = D("8.00"),
                                .shipping_cost = D("4.90"), .sales_gross = D("0.004"),
                                .vat_rate_percent = D("19.00")};
    }

    void pages_built_later_show_the_restored_inputs_and_figures() {
        QFETCH(CalculationInput, stored);
        const Channel channel = stored.channel;
        repository_->save_last_input(stored);
        const std::string document = setting("last_input_" + std::string(enum_text(channel)));

        // A tab given the input the way the window gave it at every start.
        const ProfitCalculator calculator;
        CalculationTab reference(channel, calculator, D("19.00"));
        reference.restore_calculation_input(stored);

        auto window = open_window();
        const ChannelState* state = window->channel_states.at(channel);
        QVERIFY(state->input().has_value());
        QVERIFY(*state->input() == *reference.current_input());
        QCOMPARE(state->result().has_value(), reference.current_result().has_value());
        if (state->result()) QVERIFY(*state->result() == *reference.current_result());

        // The comparison, opened before the channel's tab.
        click_tab(*window, 3);
        ComparisonTab expected;
        expected.update_channel(channel, reference.current_input(), reference.current_result());
        const int column = page_of(channel) + 1;
        QCOMPARE(column_texts(window->comparison_tab->table, column), column_texts(expected.table, column));

        click_tab(*window, page_of(channel));
        CalculationTab* tab = window->channel_tabs.at(channel);
        QCOMPARE(window->tab_widget->currentWidget(), tab);
        QVERIFY(*tab->current_input() == *reference.current_input());
        QCOMPARE(tab->validation_label->text(), reference.validation_label->text());
        for (const auto& [key, label] : reference.result_labels) {
            QCOMPARE(tab->result_labels.at(key)->text(), label->text());
        }
        QCOMPARE(tab->amazon_fulfillment_mode_combo->currentIndex(),
                 reference.amazon_fulfillment_mode_combo->currentIndex());
        // Even the fields the channel does not place hold the stored values.
        QCOMPARE(tab->platform_percent_input->value(), reference.platform_percent_input->value());
        QCOMPARE(tab->amazon_fba_storage_input->value(), reference.amazon_fba_storage_input->value());
        QCOMPARE(column_texts(window->comparison_tab->table, column), column_texts(expected.table, column));

        // Nothing was written back, not even by opening the pages.
        QCOMPARE(setting("last_input_" + std::string(enum_text(channel))), document);
    }

    // As at every start, a channel without a stored input shows "-" in the
    // comparison until it calculates, also after its tab was opened; then
    // each change reaches the comparison and the store.
    void a_channel_reports_once_it_calculates_whether_built_early_or_late() {
        auto window = open_window();
        click_tab(*window, 3);
        click_tab(*window, 1);
        QTableWidget* table = window->comparison_tab->table;
        for (int column = 1; column <= 3; ++column) QCOMPARE(cell_text(table, 7, column), QStringLiteral("-"));
        QVERIFY(!window->channel_states.at(Channel::EBAY)->input().has_value());

        QDoubleSpinBox* sales = window->channel_tabs.at(Channel::EBAY)->sales_gross_input;
        sales->setFocus();
        sales->selectAll();
        QTest::keyClicks(sales, QStringLiteral("29,90"));
        QVERIFY(cell_text(table, 7, 2) != QStringLiteral("-"));
        QCOMPARE(cell_text(table, 7, 1), QStringLiteral("-"));
        const auto stored = repository_->load_last_input(Channel::EBAY);
        QVERIFY(stored.has_value());
        QVERIFY(stored->sales_gross.identical(D("29.90")));
        QVERIFY(*window->channel_states.at(Channel::EBAY)->input() == *stored);
    }

    // The sheet is set before the widgets are made: building and showing the
    // window and opening its pages polishes no widget a second time.
    void no_widget_is_polished_twice_at_start_or_when_a_page_opens_data() {
        QTest::addColumn<QString>("theme");
        QTest::newRow("light") << QStringLiteral("light");
        QTest::newRow("dark") << QStringLiteral("dark");
    }

    void no_widget_is_polished_twice_at_start_or_when_a_page_opens() {
        QFETCH(QString, theme);
        repository_->set_theme(theme.toStdString());
        apply_theme(*qApp, theme);
        auto* counter = new PolishCounter;
        QApplication::setStyle(counter);  // the application owns it
        auto window = open_window();
        for (int index : {1, 2, 3}) click_tab(*window, index);
        QCOMPARE(counter->polished[window->channel_tab(Channel::AMAZON)->sales_gross_input], 1);
        // The style sheet polishes a scroll area's own scroll bars (and a
        // table's corner button in the scroll area's corner) again when it
        // polishes the area; any other widget polished twice was polished
        // before the sheet reached it.
        QStringList twice;
        for (const QWidget* widget : window->findChildren<QWidget*>()) {
            const bool scroll_area_part =
                qobject_cast<const QScrollBar*>(widget) != nullptr ||
                QByteArray(widget->metaObject()->className()) == "QTableCornerButton";
            if (counter->polished[widget] > 1 && !scroll_area_part) {
                twice << QString::fromLatin1(widget->metaObject()->className());
            }
        }
        QVERIFY2(twice.isEmpty(), qPrintable(twice.join(u' ')));
        QCOMPARE(window->styleSheet(), build_stylesheet(theme));
    }

    // A page opened after a theme change takes the new look.
    void a_page_opened_after_a_theme_change_has_the_new_look() {
        auto window = open_window();
        window->theme_combo->setCurrentIndex(2);  // Dunkel
        click_tab(*window, 1);
        QLabel* hint = window->channel_tabs.at(Channel::EBAY)->channel_hint;
        QCOMPARE(hint->palette().color(QPalette::WindowText), QColor(0xc9, 0xd6, 0xe2));
        window->theme_combo->setCurrentIndex(1);  // Hell
        click_tab(*window, 2);
        hint = window->channel_tabs.at(Channel::AMAZON)->channel_hint;
        QCOMPARE(hint->palette().color(QPalette::WindowText), QColor(0x41, 0x58, 0x6c));
        QCOMPARE(window->channel_tabs.at(Channel::EBAY)->channel_hint->palette().color(QPalette::WindowText),
                 QColor(0x41, 0x58, 0x6c));
    }
};

QTEST_MAIN(WindowPagesTest)
#include "window_pages_test.moc"
