// The window on stored data it cannot fully use: presets and settings that
// another program or a damaged copy left unreadable, and texts of millions
// of characters. The window starts, says what it left out, keeps the stored
// rows as they are until the user replaces them, and shows long texts
// shortened while the file and the export keep them whole.

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <SQLiteCpp/SQLiteCpp.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "domain/calculator.h"
#include "storage/repository.h"
#include "ui/channel/channel_tab.h"
#include "ui/common/display_text.h"
#include "ui/history/history_panel.h"
#include "ui/window/main_window.h"
#include "ui/window/stored_data_notice.h"
#include "ui/common/theme.h"
#include "window_fixture.h"

using namespace gewinnrechner;
namespace fs = std::filesystem;

namespace {

Decimal D(const char* text) { return Decimal::parse(text); }

std::string read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every settings and preset row as text, in a fixed order.
QStringList stored_rows(const fs::path& database) {
    SQLite::Database db(database.string());
    QStringList rows;
    for (const char* sql : {"SELECT key || '=' || value FROM settings ORDER BY key",
                            "SELECT id || '|' || name || '|' || channel || '|' || shipping_cost FROM presets "
                            "ORDER BY id"}) {
        SQLite::Statement query(db, sql);
        while (query.executeStep()) rows << QString::fromStdString(query.getColumn(0).getString());
    }
    return rows;
}

std::string setting_text(const fs::path& database, const std::string& key) {
    SQLite::Database db(database.string());
    SQLite::Statement query(db, "SELECT value FROM settings WHERE key = ?");
    query.bind(1, key);
    return query.executeStep() ? query.getColumn(0).getString() : std::string("<none>");
}

CalculationInput ebay_input(std::string product_name, std::string note) {
    return CalculationInput{
        .channel = Channel::EBAY,
        .purchase_net = D("10.00"),
        .shipping_cost = D("5.49"),
        .sales_gross = D("29.90"),
        .vat_rate_percent = D("19.00"),
        .shipping_charge_gross = D("5.00"),
        .platform_percent_fee = D("12.00"),
        .platform_fixed_fee = D("0.45"),
        .ad_percent_fee = D("3.00"),
        .ad_fixed_cost = D("0.00"),
        .product_name = std::move(product_name),
        .note = std::move(note),
    };
}

// A text of `size` bytes or a little more that begins with `start`.
std::string long_text(const std::string& start, std::size_t size) {
    std::string text = start;
    while (text.size() < size) text += " Größe XXL für Maine-Coon-Katzen;";
    return text;
}

}  // namespace

class StoredDataTest : public QObject, protected WindowFixture<> {
    Q_OBJECT

private:
    void execute(const std::string& sql) const {
        SQLite::Database db(database().string(), SQLite::OPEN_READWRITE);
        db.exec(sql);
    }

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    // A store made by an earlier run, closed again.
    void init() {
        QVERIFY(set_up(Store::NOT_OPENED));
        { const AppRepository first(data_dir()); }
    }

    void cleanup() { tear_down(); }

    void unreadable_presets_and_settings_fall_back_and_stay_stored_until_the_user_replaces_them() {
        execute("UPDATE presets SET shipping_cost = 'abc' WHERE name = 'Shop-Standard'");
        execute("UPDATE presets SET channel = 'etsy' WHERE channel = 'ebay'");
        execute("UPDATE settings SET value = 'abc' WHERE key IN ('default_vat_rate', 'theme')");
        execute("INSERT INTO settings (key, value) VALUES ('target_goal_ebay', 'abc'), "
                "('target_goal_comparison', '{\"kind\": \"profit_eur\", \"value\": \"1E+999999999999\"}')");
        const QStringList before = stored_rows(database());

        const AppRepository repository(data_dir());
        MainWindow window(repository);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // The start went through, on the defaults.
        for (const Channel channel : enum_members<Channel>()) {
            QCOMPARE(window.channel_tab(channel)->vat_input->value(), 19.0);
        }
        QCOMPARE(window.theme_combo->currentText(), QStringLiteral("System"));
        QCOMPARE(window.channel_tab(Channel::EBAY)->preset_combo->count(), 1);  // the placeholder only
        QCOMPARE(window.channel_tab(Channel::AMAZON)->preset_combo->count(), 2);

        // Several items are named in one line; the tooltip has a sentence
        // for each.
        StoredDataNotice* notice = window.stored_data_notice;
        QVERIFY(notice->isVisible());
        QVERIFY2(notice->text().startsWith(
                     QStringLiteral("Nicht lesbar: 2 Presets, 'Thema', 'Standard-Umsatzsteuer', 'Ziel für")),
                 qPrintable(notice->text()));
        QVERIFY(notice->width() <= StoredDataNotice::MAXIMUM_WIDTH + 20);
        QCOMPARE(notice->toolTip().split(u'\n'),
                 QStringList({
                     QStringLiteral("2 gespeicherte Presets konnten nicht gelesen werden."),
                     QStringLiteral("Gespeicherte Einstellung 'Thema' ist nicht lesbar; für diese Sitzung gilt "
                                    "'System'."),
                     QStringLiteral("Gespeicherte Einstellung 'Standard-Umsatzsteuer' ist nicht lesbar; für diese "
                                    "Sitzung gilt 19,00 %."),
                     QStringLiteral("Gespeicherte Einstellung 'Ziel für den Zielpreis (eBay)' ist nicht lesbar; für "
                                    "diese Sitzung gilt das voreingestellte Ziel."),
                     QStringLiteral("Gespeicherte Einstellung 'Gemeinsames Ziel für den Zielpreis' ist nicht "
                                    "lesbar; für diese Sitzung gilt das voreingestellte Ziel."),
                 }));
        // Reading rewrote nothing.
        QCOMPARE(stored_rows(database()), before);

        // The user stores a default VAT rate: only that setting is replaced.
        CalculationTab* shop = window.channel_tab(Channel::SHOP);
        window.tab_widget->setCurrentWidget(shop);
        QTest::mouseClick(shop->default_vat_button, Qt::LeftButton);
        QCOMPARE(setting_text(database(), "default_vat_rate"), std::string("19.00"));
        QVERIFY(!notice->toolTip().contains(QStringLiteral("Standard-Umsatzsteuer")));
        QCOMPARE(setting_text(database(), "theme"), std::string("abc"));

        // The user picks a theme: that setting is replaced too.
        window.theme_combo->setFocus();
        QTest::keyClick(window.theme_combo, Qt::Key_Down);
        QCOMPARE(setting_text(database(), "theme"), std::string("light"));
        QVERIFY(!notice->toolTip().contains(QStringLiteral("'Thema'")));
        QVERIFY(notice->toolTip().contains(QStringLiteral("2 gespeicherte Presets")));
        QCOMPARE(setting_text(database(), "target_goal_ebay"), std::string("abc"));
    }

    // A single item is shown as its whole sentence; without items the notice
    // hides.
    void one_unreadable_setting_is_named_in_a_whole_sentence() {
        execute("UPDATE settings SET value = '19,00 %' WHERE key = 'default_vat_rate'");
        const AppRepository repository(data_dir());
        MainWindow window(repository);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        StoredDataNotice* notice = window.stored_data_notice;
        QVERIFY(notice->isVisible());
        QCOMPARE(notice->text(), QStringLiteral("Gespeicherte Einstellung 'Standard-Umsatzsteuer' ist nicht lesbar; "
                                                "für diese Sitzung gilt 19,00 %."));
        CalculationTab* shop = window.channel_tab(Channel::SHOP);
        QTest::mouseClick(shop->default_vat_button, Qt::LeftButton);
        QVERIFY(notice->isHidden());
        QCOMPARE(setting_text(database(), "default_vat_rate"), std::string("19.00"));
    }

    // A few million characters stand for the 150 million that made the
    // drawing of the history fail: only the first bytes are ever laid out.
    void a_very_long_stored_text_shows_shortened_and_stays_whole() {
        const std::string name = long_text("Kratzbaum", 3'000'000);
        const std::string note = long_text("Notiz", 3'000'000);
        const std::string preset_name = long_text("Sommeraktion", 1'000'000);
        {
            const AppRepository store(data_dir());
            const CalculationInput input = ebay_input(name, note);
            store.save_calculation(input, ProfitCalculator().calculate(input));
            store.save_preset(Preset{.name = preset_name,
                                     .channel = Channel::EBAY,
                                     .vat_rate_percent = D("19.00"),
                                     .shipping_cost = D("0.00"),
                                     .platform_percent_fee = D("11.00"),
                                     .platform_fixed_fee = D("0.35")});
        }

        const AppRepository repository(data_dir());
        MainWindow window(repository);
        window.resize(1160, 720);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::qWait(50);

        QTableWidget* table = window.history_panel->table;
        QCOMPARE(table->rowCount(), 1);
        const QString shown = table->item(0, 1)->text();
        QCOMPARE(shown.size(), DISPLAY_TEXT_LIMIT);
        QVERIFY(shown.startsWith(QStringLiteral("Kratzbaum Größe XXL")));
        QVERIFY(shown.endsWith(u'…'));
        // The list keeps the whole record.
        QCOMPARE(window.history_panel->calculations().front().calculation_input.product_name.size(), name.size());

        CalculationTab* ebay = window.channel_tab(Channel::EBAY);
        QComboBox* presets = ebay->preset_combo;
        const int index = presets->findText(display_text(preset_name));
        QVERIFY(index > 0);
        QVERIFY(presets->itemText(index).size() <= DISPLAY_TEXT_LIMIT);
        // Choosing it takes the preset by its whole name, not the shortened one.
        window.tab_widget->setCurrentWidget(ebay);
        presets->setFocus();
        while (presets->currentIndex() != index) QTest::keyClick(presets, Qt::Key_Down);
        QVERIFY(ebay->preset_name_input->text().startsWith(QStringLiteral("Sommeraktion Größe XXL")));
        QVERIFY(!ebay->preset_name_input->text().contains(u'…'));
        QTest::mouseClick(ebay->load_preset_button, Qt::LeftButton);
        QCOMPARE(ebay->platform_percent_input->value(), 11.0);
        QCOMPARE(presets->currentIndex(), index);

        // The export writes the whole texts.
        const fs::path target = data_dir() / "berechnungen.csv";
        dialogs_->save_file_answers.push_back(QString::fromStdString(target.string()));
        QTest::mouseClick(window.history_panel->export_button, Qt::LeftButton);
        QVERIFY2(dialogs_->of_kind(QStringLiteral("critical")).isEmpty(),
                 qPrintable(dialogs_->shown.isEmpty() ? QString() : dialogs_->shown.back().text));
        const std::string csv = read_bytes(target);
        QVERIFY(csv.find(name) != std::string::npos);
        QVERIFY(csv.find(note) != std::string::npos);
        QVERIFY(window.statusBar()->currentMessage().size() < 1000);

        // Loaded into its tab, the name goes into the name field, which holds
        // as many characters as Qt's line edit takes; the stored row keeps all.
        window.tab_widget->setCurrentIndex(0);
        const QRect first_row = table->visualItemRect(table->item(0, 0));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, first_row.center());
        QTest::mouseClick(window.history_panel->load_button, Qt::LeftButton);
        QCOMPARE(window.tab_widget->currentWidget(), ebay);
        QVERIFY(ebay->product_name_input->text().startsWith(QStringLiteral("Kratzbaum Größe XXL")));
        QCOMPARE(ebay->product_name_input->text().size(), qsizetype{ebay->product_name_input->maxLength()});
        QCOMPARE(repository.list_calculations().front().calculation_input.product_name, name);
    }
};

QTEST_MAIN(StoredDataTest)
#include "stored_data_test.moc"
