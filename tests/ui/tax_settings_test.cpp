// The tax settings of the toolbar and the returns of each channel, in the
// whole window on a temporary data directory: what a switch changes in every
// tab and in the comparison, what is stored, and what a loaded calculation
// keeps of its own.

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QStatusBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QPushButton>
#include <QTest>
#include <SQLiteCpp/SQLiteCpp.h>
#include <filesystem>
#include <memory>

#include "domain/calculator.h"
#include "domain/formatting.h"
#include "storage/repository.h"
#include "ui/channel/channel_state.h"
#include "storage/article_store.h"
#include "ui/articles/article_tab.h"
#include "ui/channel/channel_tab.h"
#include "ui/comparison/comparison_tab.h"
#include "ui/history/history_panel.h"
#include "ui/channel/load_undo.h"
#include "ui/window/main_window.h"
#include "ui/channel/returns_box.h"
#include "ui/window/stored_data_notice.h"
#include "ui/window/tax_settings_bar.h"
#include "ui/common/theme.h"
#include "window_fixture.h"

using namespace gewinnrechner;
namespace fs = std::filesystem;

namespace {

// Works on a real MainWindow and follows a setting from the toolbar into the repository, the input
// of the channels, their result labels, the comparison table and the article list. Expected
// amounts are mostly recalculated from the input a tab holds and compared as text with what is
// shown. Two sources of tax settings meet here: the toolbar, which is stored, and a loaded
// calculation, which brings its own to one tab until the toolbar changes or the load is undone.
// What a window reads at its start must be in the store before make_window() is called.
Decimal D(const char* text) { return Decimal::parse(text); }

// Brings a calculated amount into the form of the labels and table cells, which are compared as
// text.
QString money(const Decimal& value) { return QString::fromStdString(format_currency(value)); }

// The comparison's rows of the profit and of the expected profit.
constexpr int PROFIT_ROW = 8;
// Table rows count from 0; in the columns used here, 0 holds the captions, 2 eBay and 3 Amazon. A
// row inserted further up shifts both numbers. The caption check in
// returns_box_feeds_results_comparison_and_last_input() would show that for this one.
constexpr int EXPECTED_PROFIT_ROW = 11;

// A row is stored as a pair whose first part is the caption label; the same part is asked for its
// visibility when a test checks whether a row is shown.
QString row_caption(const CalculationTab& tab, const RowStore& rows, const std::string& key) {
    (void)tab;
    return rows.at(key).first->text();
}

}  // namespace

// QObject has to be the first base class, as moc requires. The window, the repository and the
// recorded dialogs come from the fixture, renewed around each test by init() and cleanup().
class TaxSettingsTest : public QObject, protected WindowFixture<> {
    Q_OBJECT

private:
    // Works out expected figures independently of the window, from the input that a tab or a
    // channel state reports.
    const ProfitCalculator calculator_{};

    // The eBay example, with advertising (whose VAT a small business pays).
    void type_ebay_example(MainWindow& window) {
        // Types only what the example needs; the VAT rate and the platform fees stay at what the
        // tab starts with. Since expected values are calculated from current_input(), they take
        // those fields along.
        CalculationTab* ebay = window.channel_tab(Channel::EBAY);
        type_value(ebay->purchase_input, QStringLiteral("10,00"));
        type_value(ebay->shipping_input, QStringLiteral("5,49"));
        type_value(ebay->ad_percent_input, QStringLiteral("3,00"));
        type_value(ebay->sales_gross_input, QStringLiteral("29,90"));
    }

    // An Amazon FBA input stored as the last input, so that the Amazon
    // channel holds figures before its tab is built.
    void store_amazon_last_input() {
        // Has to run before make_window(), because the window picks up the last inputs when it
        // starts. The FBA mode and its fees are there so that the VAT row for FBA has something to
        // show under small business.
        repository_->save_last_input(CalculationInput{
            .channel = Channel::AMAZON, .purchase_net = D("8.00"), .shipping_cost = D("0.00"),
            .sales_gross = D("24.99"), .vat_rate_percent = D("19.00"),
            .platform_percent_fee = D("15.00"), .platform_fixed_fee = D("0.00"),
            .ad_percent_fee = D("2.00"),
            .amazon_fulfillment_mode = AmazonFulfillmentMode::FBA,
            .amazon_fba_fulfillment_fee_net = D("3.10"),
            .amazon_fba_storage_cost_net = D("0.20")});
    }

private slots:
    // Comes before any window is built, since widgets take over the default locale on creation and
    // the texts here use a decimal comma.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    // Runs before each test function, so a setting stored by one test is not found by the next.
    void init() { QVERIFY(set_up()); }

    // Called by Qt Test after each test function, also when a check in it has failed and left it
    // early.
    void cleanup() { tear_down(); }

    // Goes through the life of the setting in one window: switch to small business, build the
    // Amazon tab late, change the fee VAT rate, switch back, then start again from the store. The
    // steps build on each other, so their order matters.
    void toolbar_switch_changes_every_tab_and_the_comparison() {
        store_amazon_last_input();
        auto window = make_window();
        TaxSettingsBar* bar = window->tax_settings_bar;
        QCOMPARE(bar->status_combo->currentText(), QStringLiteral("Regelbesteuerung"));
        QCOMPARE(bar->fee_vat_input->text(), QStringLiteral("19,00 %"));
        type_ebay_example(*window);
        CalculationTab* ebay = window->channel_tab(Channel::EBAY);
        QTableWidget* table = window->comparison()->table;
        // Both cells are read before the switch; later they show that the amounts really moved and
        // were not merely consistent with the new input.
        const QString standard_profit = cell_text(table, PROFIT_ROW, 2);
        const QString standard_amazon = cell_text(table, PROFIT_ROW, 3);
        // Makes sure that the Amazon tab does not exist yet. An earlier channel_tab() call for
        // Amazon would build it and take the point out of the check on the comparison further
        // down.
        QVERIFY(window->channel_tabs.count(Channel::AMAZON) == 0);
        // isVisibleTo() asks about the row within its tab, so the answer does not depend on which
        // tab is in front.
        QVERIFY(!ebay->result_rows.at("ad_vat").first->isVisibleTo(ebay));

        // Down in the toolbar's choice: small business, at once everywhere.
        bar->status_combo->setFocus();
        QTest::keyClick(bar->status_combo, Qt::Key_Down);
        QCOMPARE(bar->status_combo->currentText(), QStringLiteral("Kleinunternehmer (§ 19 UStG)"));
        QCOMPARE(repository_->get_tax_status(), TaxStatus::SMALL_BUSINESS);

        QCOMPARE(ebay->current_input()->tax_status, TaxStatus::SMALL_BUSINESS);
        // Calculated from the input after the switch, so the table, the label and this result must
        // agree on one set of figures.
        const CalculationResult ebay_result = calculator_.calculate(*ebay->current_input());
        QCOMPARE(cell_text(table, PROFIT_ROW, 2), money(ebay_result.profit_eur));
        QVERIFY(cell_text(table, PROFIT_ROW, 2) != standard_profit);
        // The 3 % of advertising from the example make this amount greater than zero; without
        // advertising the row would have nothing to show.
        QVERIFY(ebay_result.ad_vat > Decimal(0));
        QVERIFY(ebay->result_rows.at("ad_vat").first->isVisibleTo(ebay));
        QCOMPARE(ebay->result_labels.at("ad_vat")->text(), money(ebay_result.ad_vat));
        // Under small business the VAT rate and the profit mode are locked, and each field has to
        // explain that in its tooltip.
        QVERIFY(!ebay->vat_input->isEnabled());
        QVERIFY(!ebay->vat_input->toolTip().isEmpty());
        QVERIFY(!ebay->ebay_profit_mode_combo->isEnabled());
        QVERIFY(ebay->ebay_profit_mode_combo->toolTip().contains(QStringLiteral("gleich")));
        QCOMPARE(row_caption(*ebay, ebay->input_rows, "purchase_net"), QStringLiteral("Einkauf (bezahlt)"));
        QCOMPARE(row_caption(*ebay, ebay->input_rows, "shipping_cost"),
                 QStringLiteral("Versandkosten (bezahlt)"));

        // The Amazon channel, whose tab is not built, changed in the comparison too.
        const ChannelState* amazon_state = window->channel_states.at(Channel::AMAZON);
        QCOMPARE(amazon_state->input()->tax_status, TaxStatus::SMALL_BUSINESS);
        const CalculationResult amazon_result = calculator_.calculate(*amazon_state->input());
        QCOMPARE(cell_text(table, PROFIT_ROW, 3), money(amazon_result.profit_eur));
        QVERIFY(cell_text(table, PROFIT_ROW, 3) != standard_amazon);
        // Built now, the Amazon tab starts with the settings of the toolbar.
        CalculationTab* amazon = window->channel_tab(Channel::AMAZON);
        QCOMPARE(amazon->current_input()->tax_status, TaxStatus::SMALL_BUSINESS);
        QVERIFY(!amazon->vat_input->isEnabled());
        QVERIFY(!amazon->amazon_profit_mode_combo->isEnabled());
        QVERIFY(amazon->result_rows.at("amazon_fba_vat").first->isVisibleTo(amazon));
        QCOMPARE(amazon->result_labels.at("amazon_fba_vat")->text(), money(amazon_result.amazon_fba_vat));
        // The same amount as before the tab was built: building it must not alter the figures of
        // the channel.
        QCOMPARE(cell_text(table, PROFIT_ROW, 3), money(amazon_result.profit_eur));

        // The fee VAT rate, typed: stored and applied as typed.
        type_value(bar->fee_vat_input, QStringLiteral("7,00"));
        // The rate reaches the store and both tabs, while the status stays small business.
        QVERIFY(repository_->get_fee_vat_rate().identical(D("7.00")));
        QVERIFY(ebay->current_input()->fee_vat_rate_percent.identical(D("7.00")));
        QVERIFY(amazon->current_input()->fee_vat_rate_percent.identical(D("7.00")));
        // Recalculated here, because ebay_result from above still rests on a fee VAT rate of 19 %.
        QCOMPARE(cell_text(table, PROFIT_ROW, 2), money(calculator_.calculate(*ebay->current_input()).profit_eur));

        // Back to the standard taxation: captions and fields as before.
        bar->status_combo->setFocus();
        // One entry up is the standard taxation again. The typed rate of 7,00 is left alone and is
        // expected once more after the new start.
        QTest::keyClick(bar->status_combo, Qt::Key_Up);
        QCOMPARE(ebay->current_input()->tax_status, TaxStatus::STANDARD);
        QVERIFY(ebay->vat_input->isEnabled());
        QVERIFY(ebay->ebay_profit_mode_combo->isEnabled());
        QCOMPARE(row_caption(*ebay, ebay->input_rows, "purchase_net"), QStringLiteral("Einkauf netto"));
        QVERIFY(!ebay->result_rows.at("ad_vat").first->isVisibleTo(ebay));

        // A new start shows what was stored.
        bar->status_combo->setFocus();
        // Small business is chosen once more so that the store holds something other than the
        // default; a restart showing the default would prove nothing.
        QTest::keyClick(bar->status_combo, Qt::Key_Down);
        // Ends the first window before the second reads the store. The pointers into it, such as
        // bar, ebay and table, must not be used from here on.
        window.reset();
        auto again = make_window();
        QCOMPARE(again->tax_settings_bar->status_combo->currentText(),
                 QStringLiteral("Kleinunternehmer (§ 19 UStG)"));
        QCOMPARE(again->tax_settings_bar->fee_vat_input->text(), QStringLiteral("7,00 %"));
        QCOMPARE(again->channel_tab(Channel::EBAY)->current_input()->tax_status,
                 TaxStatus::SMALL_BUSINESS);
    }

    void failed_write_is_reported_and_the_switch_still_applies() {
        auto window = make_window();
        type_ebay_example(*window);
        // The database file replaced by a directory: every store call fails.
        fs::remove(repository_->database.database_path);
        fs::create_directory(repository_->database.database_path);
        window->tax_settings_bar->status_combo->setFocus();
        QTest::keyClick(window->tax_settings_bar->status_combo, Qt::Key_Down);
        // One dialog for the one switch, with the title of the setting that could not be stored.
        QCOMPARE(dialogs_->shown.size(), 1);
        QCOMPARE(dialogs_->shown.first().kind, QStringLiteral("critical"));
        QCOMPARE(dialogs_->shown.first().title, QStringLiteral("Besteuerung speichern"));
        // Not stored, yet in force: the tab calculates with the new status although the write
        // failed.
        QCOMPARE(window->channel_tab(Channel::EBAY)->current_input()->tax_status,
                 TaxStatus::SMALL_BUSINESS);
    }

    void unreadable_stored_settings_fall_back_for_the_session() {
        {
            // The inner block closes this connection before the window opens the same file. The
            // read-write mode does not create a file, so the database must already be there from
            // init().
            SQLite::Database db(repository_->database.database_path.string(), SQLite::OPEN_READWRITE);
            // Replaces a row that may exist under the same key. Neither text can be read: one
            // names no tax status, the other is no number.
            db.exec("INSERT OR REPLACE INTO settings(key, value) VALUES ('tax_status', 'kaputt')");
            db.exec("INSERT OR REPLACE INTO settings(key, value) VALUES ('fee_vat_rate_percent', 'x')");
        }
        auto window = make_window();
        // Each setting falls back by itself to its default, standard taxation and 19 %, and the
        // notice has to name both.
        QCOMPARE(window->tax_settings_bar->status_combo->currentText(), QStringLiteral("Regelbesteuerung"));
        QCOMPARE(window->tax_settings_bar->fee_vat_input->text(), QStringLiteral("19,00 %"));
        QVERIFY(window->stored_data_notice->text().contains(QStringLiteral("Besteuerung")));
        QVERIFY(window->stored_data_notice->text().contains(QStringLiteral("USt auf Gebühren")));
        // A switch stores both settings, and the notice goes.
        window->tax_settings_bar->status_combo->setFocus();
        // The key press is what repairs the store; reading the status back afterwards shows that
        // the broken text is gone.
        QTest::keyClick(window->tax_settings_bar->status_combo, Qt::Key_Down);
        QCOMPARE(repository_->get_tax_status(), TaxStatus::SMALL_BUSINESS);
        QVERIFY(!window->stored_data_notice->text().contains(QStringLiteral("Besteuerung")));
    }

    void returns_box_feeds_results_comparison_and_last_input() {
        auto window = make_window();
        type_ebay_example(*window);
        CalculationTab* ebay = window->channel_tab(Channel::EBAY);
        QLabel* expected_card = ebay->expected_profit_summary;
        QVERIFY(!expected_card->isVisibleTo(ebay));  // no rate, no expected profit beside
        QVERIFY(!ebay->result_rows.at("return_loss").first->isVisibleTo(ebay));

        // The rate is what brings the expected profit into view; the unsellable share and the cost
        // per return then shape the loss.
        type_value(ebay->returns_box->rate_input, QStringLiteral("10,00"));
        type_value(ebay->returns_box->unsellable_input, QStringLiteral("50,00"));
        type_value(ebay->returns_box->cost_input, QStringLiteral("4,50"));
        // Taken after the third value is typed, so the checks and the calculation see the complete
        // box.
        const CalculationInput& input = *ebay->current_input();
        QVERIFY(input.return_rate_percent.identical(D("10.00")));
        QVERIFY(input.unsellable_return_percent.identical(D("50.00")));
        QVERIFY(input.return_cost.identical(D("4.50")));

        const CalculationResult result = calculator_.calculate(input);
        // Strictly less: with 10 % returns at 4,50 € each, the expected profit must lie below the
        // profit of a sale that is kept.
        QVERIFY(result.expected_profit_eur < result.profit_eur);
        QCOMPARE(ebay->result_labels.at("return_loss")->text(), money(result.return_loss));
        QCOMPARE(ebay->result_labels.at("expected_profit_eur")->text(), money(result.expected_profit_eur));
        QCOMPARE(ebay->result_labels.at("expected_margin")->text(),
                 QString::fromStdString(format_percent(result.expected_margin_percent)));
        QCOMPARE(ebay->result_rows.at("expected_profit_eur").first->text(),
                 QStringLiteral("Erwarteter Gewinn je Bestellung"));
        QVERIFY(expected_card->isVisibleTo(ebay));
        QVERIFY(ebay->result_rows.at("return_loss").first->isVisibleTo(ebay));
        QCOMPARE(expected_card->text(), QStringLiteral("Erwartet: ") + money(result.expected_profit_eur));
        // The main card goes on showing the profit without returns; the expected one stands beside
        // it and does not replace it.
        QCOMPARE(ebay->summary_labels.at("profit_eur")->text(), money(result.profit_eur));

        QTableWidget* table = window->comparison()->table;
        // The caption is checked first, so that a moved row is noticed as such and not as a wrong
        // amount.
        QCOMPARE(cell_text(table, EXPECTED_PROFIT_ROW, 0), QStringLiteral("Erwarteter Gewinn"));
        QCOMPARE(cell_text(table, EXPECTED_PROFIT_ROW, 2), money(result.expected_profit_eur));

        // Part of the last input: a new start fills the box again.
        const std::optional<CalculationInput> stored = repository_->load_last_input(Channel::EBAY);
        QVERIFY(stored && stored->return_cost.identical(D("4.50")));
        // The result is a copy and stays valid for the last check, whereas ebay, table and
        // expected_card go with the window.
        window.reset();
        auto again = make_window();
        ReturnsBox* box = again->channel_tab(Channel::EBAY)->returns_box;
        QCOMPARE(box->rate_input->text(), QStringLiteral("10,00 %"));
        QCOMPARE(box->unsellable_input->text(), QStringLiteral("50,00 %"));
        QCOMPARE(box->cost_input->text(), QStringLiteral("4,50 €"));
        // The new window arrives at the same expected profit from the stored input alone, with
        // nothing typed again.
        QCOMPARE(cell_text(again->comparison()->table, EXPECTED_PROFIT_ROW, 2),
                 money(result.expected_profit_eur));
    }

    void returns_box_is_placed_on_every_channel() {
        auto window = make_window();
        for (Channel channel : {Channel::SHOP, Channel::EBAY, Channel::AMAZON}) {
            CalculationTab* tab = window->channel_tab(channel);
            // Brings the tab to the front first, because isVisible() is false for the pages of a
            // tab widget that are not in front.
            window->tab_widget->setCurrentWidget(tab);
            QVERIFY(tab->returns_box->isVisible());
            QCOMPARE(tab->returns_box->title(), QStringLiteral("Retouren"));
        }
    }

    void loaded_calculation_keeps_its_tax_settings_until_the_toolbar_changes() {
        auto window = make_window();
        // Status and fee VAT rate both differ from the toolbar's standard taxation and 19 %, so
        // the checks can tell which side a value came from.
        const CalculationInput input{
            .channel = Channel::EBAY, .purchase_net = D("10.00"), .shipping_cost = D("5.49"),
            .sales_gross = D("29.90"), .vat_rate_percent = D("19.00"),
            .platform_percent_fee = D("12.00"), .platform_fixed_fee = D("0.45"),
            .ad_percent_fee = D("3.00"), .tax_status = TaxStatus::SMALL_BUSINESS,
            .fee_vat_rate_percent = D("7.00"), .return_rate_percent = D("5.00"),
            .unsellable_return_percent = D("20.00"), .return_cost = D("2.00")};
        const SavedCalculation saved =
            repository_->save_calculation(input, calculator_.calculate(input));
        // Sends the signal of the history panel directly instead of clicking through its list.
        emit window->history_panel->load_requested(saved);

        CalculationTab* ebay = window->channel_tab(Channel::EBAY);
        QCOMPARE(ebay->current_input()->tax_status, TaxStatus::SMALL_BUSINESS);
        QVERIFY(ebay->current_input()->fee_vat_rate_percent.identical(D("7.00")));
        QVERIFY(ebay->current_input()->return_rate_percent.identical(D("5.00")));
        QCOMPARE(ebay->returns_box->cost_input->text(), QStringLiteral("2,00 €"));
        QVERIFY(!ebay->vat_input->isEnabled());
        // The toolbar and the store keep their setting, and the message line says so.
        QCOMPARE(window->tax_settings_bar->status_combo->currentText(), QStringLiteral("Regelbesteuerung"));
        QCOMPARE(repository_->get_tax_status(), TaxStatus::STANDARD);
        // The message names both differing settings, the status and the rate, and says that the
        // toolbar was left as it is.
        QCOMPARE(window->statusBar()->currentMessage(),
                 QStringLiteral("Berechnung in eBay mit Kleinunternehmer-Besteuerung und 7,00 % USt auf "
                                "Gebühren geladen; die Einstellung oben bleibt unverändert."));
        // Another tab keeps the toolbar's settings.
        QCOMPARE(window->channel_tab(Channel::SHOP)->current_input()->tax_status, TaxStatus::STANDARD);

        // A change in the toolbar applies to the loaded calculation too.
        type_value(window->tax_settings_bar->fee_vat_input, QStringLiteral("19,50"));
        QCOMPARE(ebay->current_input()->tax_status, TaxStatus::STANDARD);
        QVERIFY(ebay->current_input()->fee_vat_rate_percent.identical(D("19.50")));
        QVERIFY(ebay->vat_input->isEnabled());
    }

    // The message line names the tax settings the reload brought, and
    // Ctrl+Z puts the tab back to the toolbar's settings and the old inputs.
    void undoing_a_reload_restores_the_tax_settings_too() {
        // The undo has to cover more than the input fields: the tab held settings of its own after
        // the load and must follow the toolbar again afterwards.
        auto window = make_window();
        CalculationTab* ebay = window->channel_tab(Channel::EBAY);
        window->tab_widget->setCurrentWidget(ebay);
        type_value(ebay->sales_gross_input, QStringLiteral("19,90"));
        // A copy and not a reference, because the load below changes the input of the tab.
        const CalculationInput before = *ebay->current_input();
        // Same sales price as typed above, but another status, return rate and purchase price, so
        // each check on the undo has a real difference to go by.
        const CalculationInput loaded{
            .channel = Channel::EBAY, .purchase_net = D("8.93"), .shipping_cost = D("0.00"),
            .sales_gross = D("19.90"),
            .vat_rate_percent = D("19.00"), .tax_status = TaxStatus::SMALL_BUSINESS,
            .return_rate_percent = D("5.00")};
        emit window->history_panel->load_requested(
            repository_->save_calculation(loaded, calculator_.calculate(loaded)));
        QCOMPARE(ebay->current_input()->tax_status, TaxStatus::SMALL_BUSINESS);
        // The line under the inputs lists a change as old value, arrow, new value; the return rate
        // goes from 0,00 % to 5,00 % because the box was left untouched before.
        const QString line = ebay->validation_label->text();
        QVERIFY2(line.contains(QStringLiteral("Besteuerung: Regelbesteuerung → Kleinunternehmer (§ 19 UStG)")),
                 qPrintable(line));
        QVERIFY2(line.contains(QStringLiteral("Retourenquote: 0,00 % → 5,00 %")), qPrintable(line));

        QVERIFY(ebay->load_undo->offered());
        window->activateWindow();
        // Shortcuts act in the active window only, so the key must wait until the window has
        // become active.
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        // Sent to a button and not to an input field: a text field claims Ctrl+Z for undoing its
        // own typing, and the load would stay.
        QTest::keyClick(ebay->load_preset_button, Qt::Key_Z, Qt::ControlModifier);
        // The offer is used up by one undo.
        QVERIFY(!ebay->load_undo->offered());
        const CalculationInput after = *ebay->current_input();
        QCOMPARE(after.tax_status, TaxStatus::STANDARD);
        QVERIFY(after.return_rate_percent.identical(before.return_rate_percent));
        QVERIFY(after.purchase_net.identical(before.purchase_net));
        QVERIFY(ebay->vat_input->isEnabled());
        // With the loaded settings dropped, the tab counts as following the toolbar again and its
        // VAT field can be edited.
        QVERIFY(!ebay->has_loaded_tax_settings());
    }

    // The article list calculates with the toolbar's settings, also when
    // they change after the list was opened.
    void article_list_follows_the_toolbar() {
        Article article;
        article.sku = "K-1";
        article.purchase_price = D("8.93");
        article.shipping_cost = D("5.00");
        article.vat_rate_percent = D("19.00");
        // Only the eBay offer gets a price, and so only this channel is looked at below.
        article.offer(Channel::EBAY).price_gross = D("19.90");
        // Stored before the window is made, so that the list finds the article when it is opened.
        ArticleStore(*repository_).save_article(article);
        auto window = make_window();
        ArticleTab* list = window->articles();
        window->tab_widget->setCurrentWidget(list);
        // A function and not a value, because the figure must be read anew after each switch.
        // Index 0 is the one article stored above.
        const auto ebay_profit = [&] { return list->list().figures(0).channel(Channel::EBAY).profit_eur; };
        // Keeps the profit under standard taxation for the comparison after the switch.
        const Decimal standard = ebay_profit();

        window->tax_settings_bar->status_combo->setFocus();
        QTest::keyClick(window->tax_settings_bar->status_combo, Qt::Key_Down);
        QCOMPARE(list->list().settings().tax_status, TaxStatus::SMALL_BUSINESS);
        QVERIFY(ebay_profit() != standard);
        // A list opened after the switch starts with it too.
        auto reopened = make_window();
        QCOMPARE(reopened->articles()->list().settings().tax_status, TaxStatus::SMALL_BUSINESS);
        QVERIFY(reopened->articles()->list().figures(0).channel(Channel::EBAY).profit_eur.identical(ebay_profit()));
    }
};

// Creates the application object and runs the slots above. The moc file is included at the end
// because the class with Q_OBJECT stands in this source file and not in a header.
QTEST_MAIN(TaxSettingsTest)
#include "tax_settings_test.moc"
