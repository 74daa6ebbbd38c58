// The whole window on a temporary data directory: start-up, the road of an
// edit to the store, the handlers and their error boxes.

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <SQLiteCpp/SQLiteCpp.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>

#include "storage/repository.h"
#include "ui/channel/channel_tab.h"
#include "ui/comparison/comparison_tab.h"
#include "ui/history/history_panel.h"
#include "ui/window/main_window.h"
#include "ui/target_price/target_goal_editor.h"
#include "ui/target_price/target_price_box.h"
#include "domain/formatting.h"
#include "ui/common/theme.h"
#include "window_fixture.h"

using namespace gewinnrechner;
namespace fs = std::filesystem;

namespace {

// Drives the complete main window against a real database in a temporary directory and checks what
// ends up in the widgets, the status bar, the recorded dialogs and the stored settings. A typical
// test builds a window, types or clicks in it, then compares the screen with what the repository
// or a raw settings query returns. Answers for dialogs have to be queued before the click that
// opens them. State that must survive a restart is checked by building a second window on the same
// store. Failures are provoked by moving, replacing or locking the database file, or by spoiling
// rows in it.
Decimal D(const char* text) { return Decimal::parse(text); }

std::string setting_text(const fs::path& database, const std::string& key) {
    SQLite::Database db(database.string());
    SQLite::Statement query(db, "SELECT value FROM settings WHERE key = ?");
    query.bind(1, key);
    return query.executeStep() ? query.getColumn(0).getString() : std::string("<none>");
}

}  // namespace

// QObject has to be the first base because moc requires it. The tests reach the repository, the
// fake dialogs and the temporary directory through the fixture base.
class MainWindowTest : public QObject, protected WindowFixture<> {
    Q_OBJECT

private:
    CalculationTab* tab(MainWindow& window, Channel channel) { return window.channel_tab(channel); }

    // Gives the eBay tab the input whose results several tests expect as literals, such as a
    // profit of 8,32 €. VAT and platform fee are not typed and keep the start values of 19 % and
    // 12 %, so a change to those defaults moves the expected figures too. The values go in as
    // edits, so the last input is stored on the way.
    void type_ebay_example(MainWindow& window) {
        CalculationTab* ebay = tab(window, Channel::EBAY);
        type_value(ebay->purchase_input, QStringLiteral("10,00"));
        type_value(ebay->shipping_input, QStringLiteral("5,49"));
        type_value(ebay->shipping_charge_input, QStringLiteral("5,00"));
        type_value(ebay->ad_percent_input, QStringLiteral("3,00"));
        type_value(ebay->sales_gross_input, QStringLiteral("29,90"));
    }

    // The database file replaced by a directory: every store call fails.
    void break_database() {
        // The file has to go first, since a directory cannot be created under a name that a file
        // still holds. SQLite then reports that it is unable to open the database file. The
        // contents are lost, so a test that needs the store again afterwards cannot use this
        // method.
        fs::remove(repository_->database.database_path);
        fs::create_directory(repository_->database.database_path);
    }

private slots:
    // Runs once before the first test, so windows are built under the German locale. The tests
    // type decimals with a comma, as in 29,90, and compare texts such as 8,32 €.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    // Qt Test calls this before each test function and before each row of a data-driven one, so
    // they do not see one another's data. If the set-up fails here, Qt Test skips the body of that
    // test.
    void init() { QVERIFY(set_up()); }

    void cleanup() { tear_down(); }

    void fresh_start_shows_defaults_and_empty_views() {
        auto window = make_window();
        QCOMPARE(window->windowTitle(), QStringLiteral("Tarvelin Gewinnrechner"));
        QCOMPARE(window->theme_combo->currentText(), QStringLiteral("System"));
        QCOMPARE(window->tab_widget->count(), 5);
        const QStringList titles{QStringLiteral("Eigener Shop"), QStringLiteral("eBay"),
                                 QStringLiteral("Amazon"), QStringLiteral("Vergleich"),
                                 QStringLiteral("Artikel")};
        for (int i = 0; i < 5; ++i) QCOMPARE(window->tab_widget->tabText(i), titles[i]);

        QCOMPARE(tab(*window, Channel::SHOP)->paypal_percent_input->value(), 2.99);
        QCOMPARE(tab(*window, Channel::EBAY)->platform_percent_input->value(), 12.0);
        QCOMPARE(tab(*window, Channel::AMAZON)->platform_percent_input->value(), 15.0);
        QCOMPARE(tab(*window, Channel::EBAY)->vat_input->value(), 19.0);

        QTableWidget* table = window->comparison()->table;
        // Columns 1 to 3 are the channels in tab order: shop, eBay, Amazon. Without any input, a
        // dash has to stand in each metric cell rather than a computed zero.
        for (int row = 0; row < 10; ++row) {
            for (int column = 1; column <= 3; ++column) QCOMPARE(cell_text(table, row, column), QStringLiteral("-"));
        }
        QCOMPARE(window->history_panel->table->rowCount(), 0);
        QCOMPARE(window->statusBar()->currentMessage(),
                 QStringLiteral("Datenbank: ") +
                     QString::fromStdString((data_dir() / "gewinnrechner.db").string()));
        // Start-up writes no last input.
        for (Channel channel : enum_members<Channel>()) {
            // Filling the fields with defaults must not count as an edit. Otherwise a mere start
            // would leave a last input for channels the user never touched.
            QVERIFY(!repository_->load_last_input(channel).has_value());
        }
        QVERIFY(dialogs_->shown.isEmpty());
    }

    void typing_stores_the_last_input_and_fills_the_comparison() {
        auto window = make_window();
        type_ebay_example(*window);
        // There is no waiting between the last keystroke and this read: with the database free,
        // the write has to be finished when the typing helper returns.
        const auto stored = repository_->load_last_input(Channel::EBAY);
        QVERIFY(stored.has_value());
        QVERIFY(stored->sales_gross.identical(D("29.90")));
        QVERIFY(stored->purchase_net.identical(D("10.00")));
        QVERIFY(!repository_->load_last_input(Channel::SHOP).has_value());

        QTableWidget* table = window->comparison()->table;
        QCOMPARE(cell_text(table, 8, 2), QStringLiteral("8,32 €"));   // profit
        // The expected margin agrees with profit over net revenue, shipping charge included:
        // (29.90 + 5.00) / 1.19 is 29.33, and 8.32 / 29.33 gives 28.37 %.
        QCOMPARE(cell_text(table, 9, 2), QStringLiteral("28,37 %"));  // margin
        QCOMPARE(cell_text(table, 8, 1), QStringLiteral("-"));
        QCOMPARE(cell_text(table, 8, 3), QStringLiteral("-"));
    }

    void a_second_window_restores_every_tab_and_writes_nothing_at_start() {
        {
            // This window lives in an inner scope so that it is gone before the settings are
            // altered by hand. Nothing it still holds can then overwrite the planted document.
            auto window = make_window();
            type_ebay_example(*window);
            type_value(tab(*window, Channel::SHOP)->sales_gross_input, QStringLiteral("19,90"));
            CalculationTab* amazon = tab(*window, Channel::AMAZON);
            amazon->amazon_fulfillment_mode_combo->setCurrentIndex(1);
            type_value(amazon->sales_gross_input, QStringLiteral("24,99"));
        }
        // A hand-written document in a form the program would never write:
        // were it written back at start-up, its text would change.
        const std::string odd = R"({"sales_gross":"19.90","channel":"shop"})";
        repository_->set_setting("last_input_shop", odd);
        // This is the program's own text for eBay. Comparing it character for character after the
        // restart shows that a normal document is not written back either.
        const std::string ebay_before = setting_text(repository_->database.database_path, "last_input_ebay");

        auto window = make_window();
        // The planted document names only a price and a channel, so this also shows that a
        // document with missing fields is still restored.
        QCOMPARE(tab(*window, Channel::SHOP)->sales_gross_input->value(), 19.90);
        QCOMPARE(tab(*window, Channel::EBAY)->sales_gross_input->value(), 29.90);
        QCOMPARE(tab(*window, Channel::EBAY)->shipping_charge_input->value(), 5.0);
        QCOMPARE(tab(*window, Channel::AMAZON)->amazon_fulfillment_mode_combo->currentIndex(), 1);
        QCOMPARE(setting_text(repository_->database.database_path, "last_input_shop"), odd);
        QCOMPARE(setting_text(repository_->database.database_path, "last_input_ebay"), ebay_before);
        QCOMPARE(cell_text(window->comparison()->table, 8, 2), QStringLiteral("8,32 €"));
        // For shop and Amazon it is enough that a figure appears: restored inputs have to be
        // calculated at start-up, without waiting for an edit in the tab.
        QVERIFY(cell_text(window->comparison()->table, 8, 1) != QStringLiteral("-"));
        QVERIFY(cell_text(window->comparison()->table, 8, 3) != QStringLiteral("-"));

        // The first change after start-up is written.
        type_value(tab(*window, Channel::SHOP)->purchase_input, QStringLiteral("7,50"));
        // The counterpart to the checks above: a window that had simply stopped writing would pass
        // them, so the first real edit has to replace the text.
        QVERIFY(setting_text(repository_->database.database_path, "last_input_shop") != odd);
    }

    void target_goals_are_stored_per_channel_and_restored_at_start() {
        {
            auto window = make_window();
            // Nothing is stored at start-up.
            for (const char* key : {"target_goal_shop", "target_goal_ebay", "target_goal_amazon",
                                    "target_goal_comparison"}) {
                // Read as raw text, because a goal loaded through the program could not be told
                // from its default. Setting up the goal editors must not write anything.
                QCOMPARE(setting_text(repository_->database.database_path, key), std::string("<none>"));
            }
            type_ebay_example(*window);
            TargetGoalEditor* ebay_goal = tab(*window, Channel::EBAY)->target_price_box->goal_editor;
            ebay_goal->kind_combo->setFocus();
            // One step down moves from the default kind, profit in euros, to the margin. Real key
            // events are used so that the change takes the same path as a user's.
            QTest::keyClick(ebay_goal->kind_combo, Qt::Key_Down);  // Gewinnmarge in %
            type_value(ebay_goal->value_input, QStringLiteral("25"));
            ebay_goal->ending_combo->setFocus();
            QTest::keyClick(ebay_goal->ending_combo, Qt::Key_Down);  // ,99
            // The goal is stored as one document, so kind, value and ending have to be right
            // together after three separate edits. The typed 25 appears as "25.00", with two
            // decimals and a point whatever the locale.
            QCOMPARE(setting_text(repository_->database.database_path, "target_goal_ebay"),
                     std::string(R"({"ending":"99","kind":"margin_percent","value":"25.00"})"));
            QCOMPARE(setting_text(repository_->database.database_path, "target_goal_shop"),
                     std::string("<none>"));

            TargetGoalEditor* shared = window->comparison()->goal_editor;
            type_value(shared->value_input, QStringLiteral("5"));
            // Only the value was typed here, so kind and ending are the defaults. The comparison's
            // goal has a key of its own and must not mix with the margin goal just set for eBay.
            QCOMPARE(setting_text(repository_->database.database_path, "target_goal_comparison"),
                     std::string(R"({"ending":"none","kind":"profit_eur","value":"5.00"})"));
        }
        // A goal the program cannot read leaves the default in place.
        repository_->set_setting("target_goal_amazon", "kaputt");

        auto window = make_window();
        const TargetPriceBox* box = tab(*window, Channel::EBAY)->target_price_box;
        QVERIFY(box->goal() ==
                (TargetGoal{TargetKind::MARGIN_PERCENT, D("25.00"), PriceEnding::CENTS_99}));
        // Net business eBay example: 27,87 € for 25 %, so 27,99 € with ,99.
        QCOMPARE(box->target_price_label->text(), QStringLiteral("27,99 €"));
        QVERIFY(window->comparison()->goal_editor->goal() ==
                (TargetGoal{TargetKind::PROFIT_EUR, D("5.00"), PriceEnding::NONE}));
        QVERIFY(tab(*window, Channel::AMAZON)->target_price_box->goal() == TargetGoal{});
        // The comparison shows eBay's price for the shared goal of 5,00 €.
        const TargetPriceResult expected = solve_target_price(
            ProfitCalculator(), *tab(*window, Channel::EBAY)->current_input(),
            {TargetKind::PROFIT_EUR, D("5.00")});
        // The expected price comes from the same solver, fed with the restored eBay input and the
        // shared goal. The check is therefore about the comparison passing on the right goal and
        // input, not about the solver's arithmetic. Both dereferences in it rely on the example
        // being a complete input with a reachable goal. Row METRIC_COUNT is the first one below
        // the metrics, as rows count from 0.
        QCOMPARE(cell_text(window->comparison()->table, ComparisonTab::METRIC_COUNT, 2),
                 QString::fromStdString(format_currency(*expected.sales_gross)));
        // The unreadable text has to stay as it was: falling back to the default goal is a matter
        // of display and must not overwrite what is stored.
        QCOMPARE(setting_text(repository_->database.database_path, "target_goal_amazon"),
                 std::string("kaputt"));
    }

    void saving_a_calculation_adds_a_history_row() {
        auto window = make_window();
        type_ebay_example(*window);
        tab(*window, Channel::EBAY)->product_name_input->setText(QStringLiteral("Katzenkratzbaum"));
        QTest::mouseClick(tab(*window, Channel::EBAY)->save_button, Qt::LeftButton);
        // No refresh is clicked in between, so saving itself has to bring the history table up to
        // date.
        QCOMPARE(window->history_panel->table->rowCount(), 1);
        QCOMPARE(cell_text(window->history_panel->table, 0, 1), QStringLiteral("Katzenkratzbaum"));
        QCOMPARE(window->statusBar()->currentMessage(), QStringLiteral("Berechnung für eBay gespeichert."));
        QCOMPARE(repository_->list_calculations().size(), std::size_t{1});
    }

    void loading_a_saved_calculation_switches_to_its_tab() {
        const CalculationInput input{.channel = Channel::AMAZON, .purchase_net = D("8.00"),
                                     .shipping_cost = D("4.90"), .sales_gross = D("24.99"),
                                     .vat_rate_percent = D("19.00"),
                                     .platform_percent_fee = D("15.00"),
                                     .platform_fixed_fee = D("0.99"), .ad_percent_fee = D("5.00")};
        // Saved through the repository before any window exists, so the history has to show the
        // row from its first load.
        repository_->save_calculation(input, ProfitCalculator().calculate(input));
        auto window = make_window();
        // Starts on the shop tab, so that ending on the Amazon tab can only come from loading the
        // calculation.
        window->tab_widget->setCurrentIndex(0);
        QTableWidget* history = window->history_panel->table;
        QCOMPARE(history->rowCount(), 1);
        history->selectRow(0);
        QTest::mouseClick(window->history_panel->load_button, Qt::LeftButton);
        QCOMPARE(window->tab_widget->currentWidget(), tab(*window, Channel::AMAZON));
        QCOMPARE(tab(*window, Channel::AMAZON)->sales_gross_input->value(), 24.99);
        QCOMPARE(window->statusBar()->currentMessage(), QStringLiteral("Berechnung in Amazon geladen."));
        // Unlike the restore at start-up, loading from the history counts as a change: the loaded
        // values become the channel's last input and would be back after a restart.
        const auto stored = repository_->load_last_input(Channel::AMAZON);
        QVERIFY(stored.has_value());
        QVERIFY(stored->platform_fixed_fee.identical(D("0.99")));
    }

    void saving_and_deleting_presets() {
        auto window = make_window();
        CalculationTab* ebay = tab(*window, Channel::EBAY);
        type_value(ebay->platform_percent_input, QStringLiteral("11,50"));
        ebay->preset_name_input->setText(QStringLiteral("eBay Sonderkategorie"));
        QTest::mouseClick(ebay->save_preset_button, Qt::LeftButton);
        QCOMPARE(window->statusBar()->currentMessage(),
                 QStringLiteral("Preset 'eBay Sonderkategorie' gespeichert."));
        QCOMPARE(ebay->preset_combo->currentText(), QStringLiteral("eBay Sonderkategorie"));
        QCOMPARE(ebay->preset_combo->count(), 3);  // placeholder and two presets
        QCOMPARE(repository_->list_presets(Channel::EBAY).size(), std::size_t{2});

        // No keeps the preset and says nothing.
        dialogs_->yes_no_answers = {false};
        // Clears the message left by the preset save, so that the empty text checked below proves
        // the declined delete reported nothing.
        window->statusBar()->clearMessage();
        QTest::mouseClick(ebay->delete_preset_button, Qt::LeftButton);
        QCOMPARE(dialogs_->of_kind("question").size(), 1);
        QCOMPARE(dialogs_->of_kind("question").front().title, QStringLiteral("Preset löschen"));
        QCOMPARE(dialogs_->of_kind("question").front().text,
                 QStringLiteral("Soll das Preset 'eBay Sonderkategorie' wirklich gelöscht werden?"));
        QCOMPARE(repository_->list_presets(Channel::EBAY).size(), std::size_t{2});
        QCOMPARE(window->statusBar()->currentMessage(), QString());

        dialogs_->yes_no_answers = {true};
        QTest::mouseClick(ebay->delete_preset_button, Qt::LeftButton);
        QCOMPARE(repository_->list_presets(Channel::EBAY).size(), std::size_t{1});
        // Back to the placeholder and the one preset that was there from the start. The selection
        // has to return to the placeholder at index 0, or the combo would point at an entry that
        // no longer belongs to the choice.
        QCOMPARE(ebay->preset_combo->count(), 2);
        QCOMPARE(ebay->preset_combo->currentIndex(), 0);
        QCOMPARE(window->statusBar()->currentMessage(),
                 QStringLiteral("Preset 'eBay Sonderkategorie' gelöscht."));
    }

    void default_vat_rate_is_stored_and_reported() {
        auto window = make_window();
        CalculationTab* shop = tab(*window, Channel::SHOP);
        type_value(shop->vat_input, QStringLiteral("7,00"));
        QTest::mouseClick(shop->default_vat_button, Qt::LeftButton);
        QCOMPARE(window->statusBar()->currentMessage(),
                 QStringLiteral("Standard-Umsatzsteuer auf 7,00 % gesetzt."));
        // The stored form uses a point, "7.00", while the status bar shows 7,00 %. The eBay tab is
        // already open and keeps its 19 %: setting the default does not reach into the inputs of
        // other tabs.
        QCOMPARE(repository_->get_setting("default_vat_rate"), std::optional<std::string>("7.00"));
        QCOMPARE(tab(*window, Channel::EBAY)->vat_input->value(), 19.0);
    }

    void export_writes_the_file_and_shows_its_path() {
        const CalculationInput input{.channel = Channel::SHOP, .purchase_net = D("7.50"),
                                     .shipping_cost = D("4.20"), .sales_gross = D("19.90"),
                                     .vat_rate_percent = D("19.00")};
        repository_->save_calculation(input, ProfitCalculator().calculate(input));
        auto window = make_window();
        const QString target = dir_->path() + QStringLiteral("/export/berechnungen.csv");
        dialogs_->save_file_answers = {target};
        QTest::mouseClick(window->history_panel->export_button, Qt::LeftButton);
        const auto saves = dialogs_->of_kind("save");
        QCOMPARE(saves.size(), 1);
        QCOMPARE(saves.front().title, QStringLiteral("Berechnungen nach CSV exportieren"));
        // The suggested place must lie outside the program's data folder, where the database is.
        // The fake dialog records path and filter joined by a bar, which is why the next check
        // looks for both in one text.
        QVERIFY(!saves.front().text.startsWith(QString::fromStdString(data_dir().string())));
        QVERIFY(saves.front().text.endsWith(QStringLiteral(".csv|CSV-Datei (*.csv)")));
        QVERIFY(QFile::exists(target));
        QCOMPARE(window->statusBar()->currentMessage(), QStringLiteral("CSV exportiert nach %1.").arg(target));

        // A cancelled dialog does nothing.
        window->statusBar()->clearMessage();
        // The one queued answer is used up by now, and with an empty queue the fake dialog behaves
        // as if the user had cancelled.
        QTest::mouseClick(window->history_panel->export_button, Qt::LeftButton);
        QCOMPARE(window->statusBar()->currentMessage(), QString());
    }

    void export_dialog_opens_in_the_last_export_folder_else_documents_else_home() {
        // A home of its own, without a folder list of the desktop.
        const QByteArray old_home = qgetenv("HOME");
        const QByteArray old_config = qgetenv("XDG_CONFIG_HOME");
        const QString home = dir_->path() + QStringLiteral("/home");
        QVERIFY(QDir().mkpath(home));
        // On Unix, Qt takes the home folder from HOME and looks for the desktop's folder list
        // under XDG_CONFIG_HOME. With no such list in the new home, the documents folder resolves
        // to its Documents subfolder, which does not exist yet.
        qputenv("HOME", home.toUtf8());
        qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/.config")).toUtf8());
        // QVERIFY and QCOMPARE leave the function when they fail, so the environment is put back
        // by a guard. Otherwise one failed check would leave later tests with a home inside this
        // test's directory.
        const auto restore = qScopeGuard([&] {
            qputenv("HOME", old_home);
            qputenv("XDG_CONFIG_HOME", old_config);
        });
        const auto start_folder = [this] {
            const auto saves = dialogs_->of_kind("save");
            // Takes the path in front of the bar from the newest save dialog and returns its
            // folder. At least one export click has to come first, because back() needs an entry.
            return QFileInfo(saves.back().text.section(QLatin1Char('|'), 0, 0)).absolutePath();
        };
        auto window = make_window();
        // Without a documents folder: home.
        QTest::mouseClick(window->history_panel->export_button, Qt::LeftButton);
        QCOMPARE(start_folder(), home);
        // With one: documents.
        QVERIFY(QDir().mkpath(home + QStringLiteral("/Documents")));
        QTest::mouseClick(window->history_panel->export_button, Qt::LeftButton);
        // The window is the same as before, so the folder is looked up again for each export and
        // not fixed when the window is built.
        QCOMPARE(start_folder(), home + QStringLiteral("/Documents"));
        // After an export: its folder, also in the next session.
        const QString export_dir = dir_->path() + QStringLiteral("/ablage");
        QVERIFY(QDir().mkpath(export_dir));
        dialogs_->save_file_answers = {export_dir + QStringLiteral("/liste.csv")};
        QTest::mouseClick(window->history_panel->export_button, Qt::LeftButton);
        QVERIFY(QFile::exists(export_dir + QStringLiteral("/liste.csv")));
        // The new window is built before the assignment destroys the old one. The folder it starts
        // in therefore has to be in the store already and cannot depend on the old window closing.
        window = make_window();
        QTest::mouseClick(window->history_panel->export_button, Qt::LeftButton);
        QCOMPARE(start_folder(), export_dir);
        // That folder gone: documents again. An export into the data folder
        // is not remembered as a place to start.
        QVERIFY(QDir(export_dir).removeRecursively());
        dialogs_->save_file_answers = {QString::fromStdString((data_dir() / "x.csv").string())};
        // Two clicks are needed: the first takes the queued path in the data folder, the second
        // finds no answer left and only reveals where the dialog opens next. Had the data folder
        // been remembered, it would show up there.
        QTest::mouseClick(window->history_panel->export_button, Qt::LeftButton);
        QTest::mouseClick(window->history_panel->export_button, Qt::LeftButton);
        QCOMPARE(start_folder(), home + QStringLiteral("/Documents"));
    }

    void unreadable_history_rows_do_not_stop_the_start() {
        const ProfitCalculator calculator;
        for (const char* name : {"Erster", "Kaputt", "Zweiter", "Auch kaputt"}) {
            const CalculationInput input{.channel = Channel::EBAY, .purchase_net = D("10.00"),
                                         .shipping_cost = D("5.49"), .sales_gross = D("29.90"),
                                         .vat_rate_percent = D("19.00"), .product_name = name};
            repository_->save_calculation(input, calculator.calculate(input));
        }
        {
            // A separate connection spoils the rows behind the repository's back, and its scope
            // closes it before the window starts. It has to ask for write access, as SQLiteCpp
            // opens read-only by default.
            SQLite::Database db(repository_->database.database_path.string(), SQLite::OPEN_READWRITE);
            db.exec("UPDATE calculations SET sales_gross = 'abc' WHERE product_name = 'Kaputt'");
            // The two rows are broken in different ways, a price that is no number and an unknown
            // channel. Either fault may cost only its own row: of four rows, two remain.
            db.exec("UPDATE calculations SET channel = 'etsy' WHERE product_name = 'Auch kaputt'");
        }
        auto window = make_window();
        QTableWidget* history = window->history_panel->table;
        QCOMPARE(history->rowCount(), 2);
        // The pointer is checked first because a failed QVERIFY returns before the next line uses
        // it. The notice is tested with isHidden(), which asks about the label itself, where
        // isVisible() would also depend on its parents being shown.
        QVERIFY(window->history_notice != nullptr);
        QVERIFY(!window->history_notice->isHidden());
        QCOMPARE(window->history_notice->text(),
                 QStringLiteral("2 gespeicherte Berechnungen konnten nicht gelesen werden."));
        // The start message still shows next to it.
        QVERIFY(window->statusBar()->currentMessage().startsWith(QStringLiteral("Datenbank: ")));

        // The export writes the readable rows and names the left-out ones.
        const QString target = dir_->path() + QStringLiteral("/teil.csv");
        dialogs_->save_file_answers = {target};
        QTest::mouseClick(window->history_panel->export_button, Qt::LeftButton);
        QCOMPARE(window->statusBar()->currentMessage(),
                 QStringLiteral("CSV exportiert nach %1. 2 nicht lesbare Berechnungen wurden ausgelassen.")
                     .arg(target));
        std::ifstream in(target.toStdString(), std::ios::binary);
        const std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        QVERIFY(content.find("Erster") != std::string::npos);
        // The search leaves out the first letter so that it catches both "Kaputt" and "Auch
        // kaputt".
        QVERIFY(content.find("aputt") == std::string::npos);

        // Mended rows show again and the notice goes.
        {
            SQLite::Database db(repository_->database.database_path.string(), SQLite::OPEN_READWRITE);
            db.exec("UPDATE calculations SET sales_gross = '29.90' WHERE product_name = 'Kaputt'");
        }
        // The row was mended through another connection, which the window does not notice by
        // itself, so the list is read again on request. One broken row is left, and the notice has
        // to change to the singular.
        QTest::mouseClick(window->history_panel->refresh_button, Qt::LeftButton);
        QCOMPARE(history->rowCount(), 3);
        QCOMPARE(window->history_notice->text(),
                 QStringLiteral("1 gespeicherte Berechnung konnte nicht gelesen werden."));
        {
            SQLite::Database db(repository_->database.database_path.string(), SQLite::OPEN_READWRITE);
            // All four rows were saved as eBay calculations, so setting the channel everywhere
            // only alters the one that was spoilt.
            db.exec("UPDATE calculations SET channel = 'ebay'");
        }
        QTest::mouseClick(window->history_panel->refresh_button, Qt::LeftButton);
        QCOMPARE(history->rowCount(), 4);
        QVERIFY(window->history_notice->isHidden());
    }

    void export_onto_the_database_is_refused_in_german() {
        auto window = make_window();
        const fs::path database = repository_->database.database_path;
        std::ifstream before_in(database, std::ios::binary);
        // The bytes are read after the window has started, so anything written at start-up is
        // already in them and the later comparison covers the export alone.
        const std::string before{std::istreambuf_iterator<char>(before_in), std::istreambuf_iterator<char>()};
        window->statusBar()->clearMessage();
        dialogs_->save_file_answers = {QString::fromStdString(database.string())};
        QTest::mouseClick(window->history_panel->export_button, Qt::LeftButton);

        const auto errors = dialogs_->of_kind("critical");
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors.front().title, QStringLiteral("CSV exportieren"));
        QVERIFY2(errors.front().text.startsWith(QStringLiteral("Diese Datei ist die Datenbank des Gewinnrechners")),
                 qPrintable(errors.front().text));
        QVERIFY(errors.front().text.contains(QString::fromStdString(database.string())));
        // The message was cleared before the click, so an empty text means that no success was
        // reported next to the error box.
        QCOMPARE(window->statusBar()->currentMessage(), QString());
        std::ifstream after_in(database, std::ios::binary);
        const std::string after{std::istreambuf_iterator<char>(after_in), std::istreambuf_iterator<char>()};
        QVERIFY(after == before);
        QCOMPARE(repository_->list_presets().size(), std::size_t{3});
    }

    void theme_change_stores_the_key_and_switches_the_look() {
        auto window = make_window();
        // Taken while the choice is still "System". It is compared with the light theme further
        // down, so this test expects a desktop whose own look is light.
        const QString light_sheet = window->styleSheet();
        window->theme_combo->setCurrentIndex(2);
        QCOMPARE(repository_->get_theme(), std::string("dark"));
        QCOMPARE(window->styleSheet(), build_stylesheet(QStringLiteral("dark")));
        QVERIFY(window->styleSheet() != light_sheet);
        // The palette belongs to the application and not to the window, so it outlasts the window.
        // Switching to the light theme below has to take this colour away again.
        QCOMPARE(QApplication::palette().color(QPalette::Window), QColor(40, 44, 52));
        QCOMPARE(window->statusBar()->currentMessage(), QStringLiteral("Thema aktualisiert: Dunkel."));

        window->theme_combo->setCurrentIndex(1);
        QCOMPARE(repository_->get_theme(), std::string("light"));
        QCOMPARE(window->styleSheet(), light_sheet);
        QVERIFY(QApplication::palette().color(QPalette::Window) != QColor(40, 44, 52));

        // A second window starts in the stored theme.
        auto second = make_window();
        QCOMPARE(second->theme_combo->currentText(), QStringLiteral("Hell"));
    }

    void store_failures_show_their_error_box_and_leave_the_program_running() {
        auto window = make_window();
        type_ebay_example(*window);
        CalculationTab* ebay = tab(*window, Channel::EBAY);
        break_database();

        QTest::mouseClick(ebay->save_button, Qt::LeftButton);
        ebay->preset_name_input->setText(QStringLiteral("Neu"));
        QTest::mouseClick(ebay->save_preset_button, Qt::LeftButton);
        // Index 0 is the placeholder. A preset has to be chosen, or the delete would stop at the
        // missing choice and not reach the database.
        ebay->preset_combo->setCurrentIndex(1);
        dialogs_->yes_no_answers = {true};
        QTest::mouseClick(ebay->delete_preset_button, Qt::LeftButton);
        QTest::mouseClick(ebay->default_vat_button, Qt::LeftButton);
        dialogs_->save_file_answers = {dir_->path() + QStringLiteral("/x.csv")};
        QTest::mouseClick(window->history_panel->export_button, Qt::LeftButton);
        window->theme_combo->setCurrentIndex(2);
        // Typing still works: the last input write fails silently.
        type_value(ebay->sales_gross_input, QStringLiteral("30,00"));
        QTest::mouseClick(window->history_panel->refresh_button, Qt::LeftButton);

        const auto errors = dialogs_->of_kind("critical");
        QStringList titles;
        for (const auto& e : errors) {
            titles << e.title;
            QVERIFY2(e.text.contains(QStringLiteral("unable to open database file")), qPrintable(e.text));
        }
        // The titles stand in the order of the clicks. There are six, so neither the typing nor
        // the refresh after the theme change opened an error box.
        QCOMPARE(titles, (QStringList{QStringLiteral("Berechnung speichern"), QStringLiteral("Preset speichern"),
                                      QStringLiteral("Preset löschen"),
                                      QStringLiteral("Standard-Umsatzsteuer speichern"),
                                      QStringLiteral("CSV exportieren"), QStringLiteral("Thema speichern")}));
        // The look stays as it was while the combo shows the new choice.
        QCOMPARE(window->theme_combo->currentText(), QStringLiteral("Dunkel"));
        QCOMPARE(window->styleSheet(), build_stylesheet(QStringLiteral("system")));
        QCOMPARE(cell_text(window->comparison()->table, 8, 2), QStringLiteral("8,39 €"));
    }

    void a_locked_database_reports_sqlites_own_message() {
        auto window = make_window();
        type_ebay_example(*window);
        SQLite::Database other(repository_->database.database_path.string(), SQLite::OPEN_READWRITE);
        // Locks apply between connections of one process too, so no second program is needed. The
        // lock is taken after the typing, when the last input is already stored. The rollback can
        // only run once the click returns, so the save has to come back with an error by itself.
        other.exec("BEGIN EXCLUSIVE");
        QTest::mouseClick(tab(*window, Channel::EBAY)->save_button, Qt::LeftButton);
        other.exec("ROLLBACK");
        const auto errors = dialogs_->of_kind("critical");
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors.front().title, QStringLiteral("Berechnung speichern"));
        QVERIFY(errors.front().text.startsWith(QStringLiteral("Die Datenbank ist gerade durch ein anderes "
                                                              "Programm gesperrt")));
        QVERIFY(errors.front().text.endsWith(QStringLiteral("Technische Meldung: database is locked")));
        QCOMPARE(window->history_panel->table->rowCount(), 0);
        // Once the lock is gone the same save works.
        QTest::mouseClick(tab(*window, Channel::EBAY)->save_button, Qt::LeftButton);
        QCOMPARE(window->history_panel->table->rowCount(), 1);
    }

    // Each tab's preset box keeps the fold the user left it in across a
    // restart; a tab whose box was never folded or unfolded starts folded.
    void the_preset_box_keeps_its_fold() {
        {
            auto window = make_window();
            CalculationTab* ebay = tab(*window, Channel::EBAY);
            window->tab_widget->setCurrentWidget(ebay);
            QVERIFY(ebay->preset_group->is_collapsed());
            QTest::mouseClick(ebay->preset_group->toggle_button, Qt::LeftButton);
            QVERIFY(!ebay->preset_group->is_collapsed());
            // Read while the window is still open, so the fold is stored by the click and not on
            // closing.
            QCOMPARE(setting_text(repository_->database.database_path, "preset_box_collapsed_ebay"),
                     std::string("false"));
        }
        auto window = make_window();
        QVERIFY(!tab(*window, Channel::EBAY)->preset_group->is_collapsed());
        QVERIFY(tab(*window, Channel::AMAZON)->preset_group->is_collapsed());
        // The Amazon box starts folded without anything being stored for it; the default must not
        // be written as if the user had chosen it.
        QCOMPARE(setting_text(repository_->database.database_path, "preset_box_collapsed_amazon"),
                 std::string("<none>"));
        // The shop tab has no preset box, so code that goes through the tabs has to allow for a
        // null pointer here.
        QVERIFY(tab(*window, Channel::SHOP)->preset_group == nullptr);
    }

    // An error in a tab's message line does not outlast the next request
    // that succeeds; the line then tells the calculation's state again.
    void a_stale_error_goes_with_the_next_success_data() {
        // "failure" and "success" are keys of the request table in the test below and have to
        // match it letter for letter, because an unknown key makes at() throw. "error" is the
        // exact text the tab's message line has to show in between.
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("success");
        QTest::newRow("failed save, then a save") << "save, database unreachable" << "Die Berechnung wurde nicht gespeichert."
                                                  << "save";
        QTest::newRow("blank preset name, then a name")
            << "preset without a name" << "Bitte einen Presetnamen eingeben." << "preset with a name";
        QTest::newRow("failed preset save, then a good one")
            << "preset, database unreachable" << "Das Preset wurde nicht gespeichert." << "preset with a name";
        QTest::newRow("nothing chosen to load, then the default VAT")
            << "load without a choice" << "Bitte ein vorhandenes Preset auswählen." << "default VAT";
        QTest::newRow("declined delete keeps the error, a save clears it")
            << "load without a choice" << "Bitte ein vorhandenes Preset auswählen." << "declined delete, then save";
    }

    void a_stale_error_goes_with_the_next_success() {
        QFETCH(QString, failure);
        QFETCH(QString, error);
        QFETCH(QString, success);
        auto window = make_window();
        // The example makes the calculation valid. Without it, the line would fall back to a
        // message about the input once the error is gone, and not to the success text.
        type_ebay_example(*window);
        CalculationTab* ebay = tab(*window, Channel::EBAY);
        QLabel* line = ebay->validation_label;
        // A directory in the database file's place while the request runs.
        const auto unreachable = [this](const std::function<void()>& request) {
            const fs::path database = repository_->database.database_path;
            // The file is set aside and put back, so its contents survive and the request that
            // follows can succeed. The directory is made only once the name is free, and it has to
            // be removed before the file can return. The removal works only on an empty directory,
            // and the request has to be finished when its call returns.
            fs::rename(database, database.string() + ".weg");
            fs::create_directory(database);
            request();
            fs::remove(database);
            fs::rename(database.string() + ".weg", database);
        };
        const auto save_preset = [&](const QString& name) {
            ebay->preset_name_input->setText(name);
            QTest::mouseClick(ebay->save_preset_button, Qt::LeftButton);
        };
        const std::map<QString, std::function<void()>> requests{
            {"save, database unreachable", [&] { unreachable([&] { QTest::mouseClick(ebay->save_button, Qt::LeftButton); }); }},
            {"save", [&] { QTest::mouseClick(ebay->save_button, Qt::LeftButton); }},
            {"preset without a name",
             [&] {
                 // With the name field empty the program asks for a name. Answering with blanks
                 // has to count as no name at all.
                 dialogs_->text_answers = {QStringLiteral("  ")};
                 save_preset(QString());
             }},
            {"preset, database unreachable", [&] { unreachable([&] { save_preset(QStringLiteral("Gesperrt")); }); }},
            {"preset with a name", [&] { save_preset(QStringLiteral("Neu")); }},
            {"load without a choice", [&] { QTest::mouseClick(ebay->load_preset_button, Qt::LeftButton); }},
            {"default VAT", [&] { QTest::mouseClick(ebay->default_vat_button, Qt::LeftButton); }},
            {"declined delete, then save",
             [&] {
                 ebay->preset_combo->setCurrentIndex(1);
                 dialogs_->yes_no_answers = {false};
                 QTest::mouseClick(ebay->delete_preset_button, Qt::LeftButton);
                 // Answering No is no success, so the earlier error has to stand until the save. A
                 // failed check in here leaves only this lambda, and the checks after the call
                 // still run.
                 QCOMPARE(line->property("state").toString(), QStringLiteral("error"));
                 QTest::mouseClick(ebay->save_button, Qt::LeftButton);
             }},
        };

        requests.at(failure)();
        QCOMPARE(line->text(), error);
        QCOMPARE(line->property("state").toString(), QStringLiteral("error"));
        requests.at(success)();
        QCOMPARE(line->text(), CalculationTab::SUCCESS_MESSAGE);
        QCOMPARE(line->property("state").toString(), QStringLiteral("success"));
        // A store failure has its error box besides.
        QCOMPARE(dialogs_->of_kind("critical").size(), failure.endsWith(QStringLiteral("unreachable")) ? 1 : 0);
    }

    // A request that succeeds leaves a message that is no error alone: the
    // offer to undo a loaded preset stays.
    void a_success_keeps_the_offer_to_undo_a_load() {
        auto window = make_window();
        type_ebay_example(*window);
        CalculationTab* ebay = tab(*window, Channel::EBAY);
        ebay->preset_combo->setCurrentIndex(1);
        QTest::mouseClick(ebay->load_preset_button, Qt::LeftButton);
        const QString offer = ebay->validation_label->text();
        QVERIFY2(offer.contains(QStringLiteral("Rückgängig")), qPrintable(offer));
        QTest::mouseClick(ebay->save_button, Qt::LeftButton);
        // Proves that the save really went through. Without this, an unchanged message line could
        // just as well mean that nothing had happened.
        QCOMPARE(window->history_panel->table->rowCount(), 1);
        QCOMPARE(ebay->validation_label->text(), offer);
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc file has to be included
// after the class, because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
