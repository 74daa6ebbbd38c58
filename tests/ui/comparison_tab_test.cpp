// The comparison tab: captions and headers, "-" for channels without
// figures, the figures of each channel in its own column, how each channel
// counted them, the goal of the target price, columns as wide as their
// contents, and a read-only table.

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QtTest>
#include <algorithm>
#include <array>
#include <optional>

#include "domain/decimal.h"
#include "domain/models.h"
#include "ui/comparison/comparison_tab.h"
#include "ui/target_price/target_goal_editor.h"

using namespace gewinnrechner;

namespace {

// Drives a ComparisonTab the way the program and its user do, by reports through update_channel,
// by set_goal and by keys and clicks, and reads the outcome back from the table, its header and
// its labels. The helpers build the inputs and ready-made results from decimal texts, so the
// figures under test are handed in and only their place and format are checked. The prices in the
// two rows below the figures are different: they appear for a channel with inputs even when it
// reports no result. Each test creates its own tab, so the order of the tests does not matter,
// while within a test the reports build on each other.
Decimal d(const char* text) { return Decimal::parse(text); }

// Sales price and VAT rate are fixed here, and fields not named keep their defaults from
// CalculationInput. The header test depends on those defaults for its "PayPal" and "FBM ·
// Betriebsgewinn netto" lines. Designated initialisers must follow the order in which the struct
// declares its fields.
CalculationInput make_input(Channel channel, const char* purchase_net, const char* shipping_cost) {
    return CalculationInput{
        .channel = channel,
        .purchase_net = d(purchase_net),
        .shipping_cost = d(shipping_cost),
        .sales_gross = d("29.99"),
        .vat_rate_percent = d("19.00"),
    };
}

// Every figure differs, so a value in the wrong row shows.
struct Figures {
    // The tests fill this struct by position, and all fields have the same type. A changed order
    // would still compile and silently move the figures to other rows.
    const char* sales_gross_total;
    const char* sales_net;
    const char* platform_total_fee;
    const char* ad_total_cost;
    const char* total_cost;
    const char* profit_eur;
    const char* profit_margin_percent;
    const char* markup_on_total_cost_percent;
    // Rows that give only eight values get this one, which is why the last row of the Amazon
    // column is expected to read "0,00 €".
    const char* expected_profit_eur = "0.00";
};

// The three partial fees 0.11, 0.22 and 0.33 are set here and appear in no expected column. They
// do not add up to the totals either, so a table row that took a part instead of
// platform_total_fee or ad_total_cost would fail the comparison.
CalculationResult make_result(const Figures& f) {
    return CalculationResult{
        .sales_gross_total = d(f.sales_gross_total),
        .sales_net = d(f.sales_net),
        .platform_percent_fee_value = d("0.11"),
        .platform_fixed_fee_value = d("0.22"),
        .platform_total_fee = d(f.platform_total_fee),
        .ad_percent_fee_value = d("0.33"),
        .ad_total_cost = d(f.ad_total_cost),
        .total_cost = d(f.total_cost),
        .profit_eur = d(f.profit_eur),
        .profit_margin_percent = d(f.profit_margin_percent),
        .markup_on_total_cost_percent = d(f.markup_on_total_cost_percent),
        .expected_profit_eur = d(f.expected_profit_eur),
    };
}

// The index is the table row, and the tests use the same numbers directly: 2 is the purchase
// price, 3 the shipping cost, 8 the profit. The length has to match ComparisonTab::METRIC_COUNT,
// because the captions are looked up by row up to that count.
const std::array<QString, 12> CAPTIONS{
    "Gesamtverkauf brutto", "Gesamtverkauf netto", "Einkauf netto",
    "Versandkosten netto",  "FBA-Kosten",          "Gebühren gesamt",
    "Werbekosten gesamt",   "Gesamtkosten",        "Gewinn in €",
    "Gewinnmarge",          "Aufschlag auf Kosten", "Erwarteter Gewinn",
};

// Reads only the METRIC_COUNT rows of figures from top to bottom. The target price and break-even
// rows below them are left out and have to be read separately.
QStringList column_texts(const QTableWidget* table, int column) {
    QStringList texts;
    for (int row = 0; row < ComparisonTab::METRIC_COUNT; ++row) {
        const QTableWidgetItem* item = table->item(row, column);
        // A cell without an item gets a text of its own, so it fails the comparison visibly
        // instead of crashing or passing for a "-".
        texts << (item ? item->text() : QStringLiteral("<none>"));
    }
    return texts;
}

// A real double click: press, release, double click, release.
void double_click(QWidget* widget, QPoint position) {
    QTest::mousePress(widget, Qt::LeftButton, {}, position);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, position);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, position);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, position);
}

// One dash for each row that column_texts reads. QCOMPARE on lists also compares their lengths, so
// the 12 has to follow METRIC_COUNT.
const QStringList DASHES = QStringList(12, QStringLiteral("-"));

}  // namespace

// Qt Test finds the private slots through the meta-object and runs each as a test of its own, so a
// new test has to be declared here under private slots to be run.
class ComparisonTabTest : public QObject {
    Q_OBJECT

private slots:
    void construction_shows_captions_headers_and_dashes();
    void update_fills_only_its_own_column();
    void report_without_result_turns_whole_column_to_dashes();
    void negative_and_thousands_amounts_render_german_and_right_aligned();
    void cells_can_be_neither_selected_nor_edited();
    void target_rows_follow_the_shared_goal();
    void headers_say_how_each_channel_counted();
    void columns_are_as_wide_as_their_contents();
};

// Nothing is reported before the checks, so this pins down the state in which a fresh tab meets
// the user.
void ComparisonTabTest::construction_shows_captions_headers_and_dashes() {
    ComparisonTab tab;
    QCOMPARE(tab.info_label->text(),
             QStringLiteral("Der Vergleich basiert auf den aktuell eingegebenen Werten in den drei "
                            "Kanal-Tabs."));
    QVERIFY(tab.info_label->wordWrap());
    QCOMPARE(tab.info_label->objectName(), QStringLiteral("sectionHint"));

    QTableWidget* table = tab.table;
    // The 12 rows of figures plus one for the target price and one for the break-even price.
    QCOMPARE(table->rowCount(), 14);
    QCOMPARE(table->columnCount(), 4);
    const QStringList headers{"Kennzahl", "Eigener Shop", "eBay", "Amazon"};
    for (int column = 0; column < 4; ++column) {
        QCOMPARE(table->horizontalHeaderItem(column)->text(), headers[column]);
    }
    QVERIFY(table->verticalHeader()->isHidden());
    QVERIFY(table->alternatingRowColors());
    // QCOMPARE needs the same type on both sides, and editTriggers() returns a flag set, so the
    // single enum value is wrapped.
    QCOMPARE(table->editTriggers(), QAbstractItemView::EditTriggers(QAbstractItemView::NoEditTriggers));
    QCOMPARE(table->selectionMode(), QAbstractItemView::NoSelection);
    // The captions as wide as the longest, the channels as wide as the widest.
    QCOMPARE(table->horizontalHeader()->sectionResizeMode(0), QHeaderView::ResizeToContents);
    // A Fixed section is resized neither by the user nor by the header itself. The tab has to set
    // these widths, which columns_are_as_wide_as_their_contents checks.
    for (int column = 1; column < 4; ++column) {
        QCOMPARE(table->horizontalHeader()->sectionResizeMode(column), QHeaderView::Fixed);
    }

    for (int row = 0; row < ComparisonTab::METRIC_COUNT; ++row) {
        QCOMPARE(table->item(row, 0)->text(), CAPTIONS[row]);
        // textAlignment() returns a plain int, hence the cast of the combined flags.
        QCOMPARE(table->item(row, 0)->textAlignment(), int(Qt::AlignLeft | Qt::AlignVCenter));
    }
    for (int column = 1; column < 4; ++column) {
        QCOMPARE(column_texts(table, column), DASHES);
        for (int row = 0; row < ComparisonTab::METRIC_COUNT; ++row) {
            QCOMPARE(table->item(row, column)->textAlignment(), int(Qt::AlignRight | Qt::AlignVCenter));
        }
    }
}

// Reports for two channels in turn, then a second one for the first channel. After each step the
// columns that were not addressed are compared too, so a report that spills over is noticed.
void ComparisonTabTest::update_fills_only_its_own_column() {
    ComparisonTab tab;
    const Figures shop{"35.94", "30.20", "1.45", "0.00", "22.65", "7.55", "25.00", "33.33", "6.90"};
    tab.update_channel(Channel::SHOP, make_input(Channel::SHOP, "12.50", "4.10"), make_result(shop));
    // Rows 2 and 3 come from the input (12.50 and 4.10), the rest of the amounts from the result.
    // The FBA row reads "0,00 €" because neither helper sets such a cost.
    const QStringList shop_texts{"35,94 €", "30,20 €", "12,50 €", "4,10 €",  "0,00 €",  "1,45 €",
                                 "0,00 €",  "22,65 €", "7,55 €",  "25,00 %", "33,33 %", "6,90 €"};
    QCOMPARE(column_texts(tab.table, 1), shop_texts);
    QCOMPARE(column_texts(tab.table, 2), DASHES);
    QCOMPARE(column_texts(tab.table, 3), DASHES);

    const Figures amazon{"29.99", "25.20", "4.54", "1.20", "21.34", "3.86", "15.32", "18.09"};
    tab.update_channel(Channel::AMAZON, make_input(Channel::AMAZON, "11.00", "4.60"),
                       make_result(amazon));
    const QStringList amazon_texts{"29,99 €", "25,20 €", "11,00 €", "4,60 €",  "0,00 €",  "4,54 €",
                                   "1,20 €",  "21,34 €", "3,86 €",  "15,32 %", "18,09 %", "0,00 €"};
    // The shop's column is read again after the Amazon report, to show that its figures survived
    // it.
    QCOMPARE(column_texts(tab.table, 1), shop_texts);
    QCOMPARE(column_texts(tab.table, 2), DASHES);
    QCOMPARE(column_texts(tab.table, 3), amazon_texts);

    // A later report of the same channel replaces its figures.
    const Figures shop_again{"40.00", "33.61", "1.60", "0.50", "25.00", "8.61", "25.62", "34.44"};
    tab.update_channel(Channel::SHOP, make_input(Channel::SHOP, "14.00", "4.10"),
                       make_result(shop_again));
    // One cell fed by the input and one fed by the result are enough to show that both halves of
    // the report were replaced.
    QCOMPARE(column_texts(tab.table, 1).at(2), QStringLiteral("14,00 €"));
    QCOMPARE(column_texts(tab.table, 1).at(8), QStringLiteral("8,61 €"));
    QCOMPARE(column_texts(tab.table, 3), amazon_texts);
    // The tab also keeps the reported input itself, and value() hands out the latest one, not the
    // first.
    QVERIFY(tab.value(Channel::SHOP).calculation_input->purchase_net.identical(d("14.00")));
}

// Goes through the ways a channel can lose its figures: a full report, then inputs without a
// result, then inputs whose amounts are all zero, then nothing at all.
void ComparisonTabTest::report_without_result_turns_whole_column_to_dashes() {
    ComparisonTab tab;
    const Figures ebay{"29.99", "25.20", "3.91", "0.00", "19.51", "5.69", "22.58", "29.16"};
    tab.update_channel(Channel::EBAY, make_input(Channel::EBAY, "10.00", "4.50"), make_result(ebay));
    QCOMPARE(column_texts(tab.table, 2).at(2), QStringLiteral("10,00 €"));

    // Selling price 0,00 or a validation error: inputs, but no result. The
    // amounts as entered stay, every figure of the calculation goes back to "-".
    tab.update_channel(Channel::EBAY, make_input(Channel::EBAY, "10.00", "4.50"), std::nullopt);
    // The FBA row stays "-" here, although the same row shows "0,00 €" once there is a result.
    // Only the purchase price and the shipping cost are shown from the input alone.
    QStringList entered = DASHES;
    entered[2] = QStringLiteral("10,00 €");
    entered[3] = QStringLiteral("4,50 €");
    QCOMPARE(column_texts(tab.table, 2), entered);
    QVERIFY(tab.value(Channel::EBAY).calculation_input.has_value());
    // The result of the first report must not linger beside the new input.
    QVERIFY(!tab.value(Channel::EBAY).calculation_result.has_value());

    // An input without any amount of an article, as a fresh tab holds it:
    // no figures, no prices.
    const CalculationInput untouched{.channel = Channel::EBAY, .purchase_net = d("0.00"),
                                     .shipping_cost = d("0.00"), .sales_gross = d("0.00"),
                                     .vat_rate_percent = d("19.00"),
                                     .platform_percent_fee = d("12.00"),
                                     .platform_fixed_fee = d("0.45")};
    // A purchase price of 0.00 shows as "-" here and not as "0,00 €", even though the VAT rate and
    // the fees are filled in.
    tab.update_channel(Channel::EBAY, untouched, std::nullopt);
    QCOMPARE(column_texts(tab.table, 2), DASHES);
    // METRIC_COUNT is the first row after the figures, the target price, and the next one is the
    // break-even price. column_texts does not reach them.
    QCOMPARE(tab.table->item(ComparisonTab::METRIC_COUNT, 2)->text(), QStringLiteral("-"));
    QCOMPARE(tab.table->item(ComparisonTab::METRIC_COUNT + 1, 2)->text(), QStringLiteral("-"));

    tab.update_channel(Channel::EBAY, std::nullopt, std::nullopt);
    QCOMPARE(column_texts(tab.table, 2), DASHES);
}

void ComparisonTabTest::negative_and_thousands_amounts_render_german_and_right_aligned() {
    ComparisonTab tab;
    // Three values lie exactly between two cents, to tell the rounding apart. 150.125 becomes
    // 150,12 and -62.565 becomes -62,56, where rounding half away from zero would give 150,13 and
    // -62,57. -6.035 becomes -6,04, where cutting off would give -6,03.
    const Figures loss{"1234.56", "1037.44", "150.125", "12.00", "1100.00", "-62.565", "-6.035", "-5.69"};
    tab.update_channel(Channel::EBAY, make_input(Channel::EBAY, "1000.00", "5.00"), make_result(loss));
    const QStringList texts = column_texts(tab.table, 2);
    QCOMPARE(texts[2], QStringLiteral("1.000,00 €"));
    QCOMPARE(texts[0], QStringLiteral("1.234,56 €"));
    QCOMPARE(texts[5], QStringLiteral("150,12 €"));  // displayed text rounds ties to even
    QCOMPARE(texts[7], QStringLiteral("1.100,00 €"));
    QCOMPARE(texts[8], QStringLiteral("-62,56 €"));
    QCOMPARE(texts[9], QStringLiteral("-6,04 %"));
    QCOMPARE(texts[10], QStringLiteral("-5,69 %"));
    // Rows 8 and 9 hold the negative profit and margin, the places where a red text would be most
    // likely.
    for (const int row : {8, 9}) {
        const QTableWidgetItem* item = tab.table->item(row, 2);
        QCOMPARE(item->textAlignment(), int(Qt::AlignRight | Qt::AlignVCenter));
        QVERIFY(!item->data(Qt::ForegroundRole).isValid());  // not coloured
    }
}

void ComparisonTabTest::cells_can_be_neither_selected_nor_edited() {
    ComparisonTab tab;
    const Figures shop{"35.94", "30.20", "1.45", "0.00", "22.65", "7.55", "25.00", "33.33", "6.90"};
    tab.update_channel(Channel::SHOP, make_input(Channel::SHOP, "12.50", "4.10"), make_result(shop));
    tab.resize(700, 500);
    tab.show();
    // The clicks below need cells that are laid out on a shown window, otherwise their rectangles
    // say nothing about where to click.
    QVERIFY(QTest::qWaitForWindowExposed(&tab));

    QTableWidget* table = tab.table;
    // One cell with a value and one with a caption, since both kinds must refuse input.
    for (const auto& [row, column] : {std::pair{0, 1}, std::pair{8, 0}}) {
        // visualItemRect() answers in coordinates of the viewport, so the mouse events go to the
        // viewport, while the keys go to the table.
        const QPoint centre = table->visualItemRect(table->item(row, column)).center();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, centre);
        double_click(table->viewport(), centre);
        // F2, typing and a double click are the usual ways to open a cell editor, and Return would
        // commit what was typed. The two final checks would then find "99" in a cell.
        QTest::keyClick(table, Qt::Key_F2);
        QTest::keyClicks(table, "99");
        QTest::keyClick(table, Qt::Key_Return);
        QVERIFY(table->selectedItems().isEmpty());
        QVERIFY(!table->selectionModel()->hasSelection());
        // Qt's standard delegate edits text in a QLineEdit below the viewport, so an open editor
        // would turn up in this search.
        QVERIFY(table->findChildren<QLineEdit*>().isEmpty());
    }
    QCOMPARE(column_texts(table, 1).at(0), QStringLiteral("35,94 €"));
    QCOMPARE(table->item(8, 0)->text(), QStringLiteral("Gewinn in €"));
}

void ComparisonTabTest::target_rows_follow_the_shared_goal() {
    ComparisonTab tab;
    tab.show();
    QTableWidget* table = tab.table;
    // The target price's caption names the goal.
    QCOMPARE(table->item(12, 0)->text(), QStringLiteral("Zielpreis (Ziel: 3,00 € Gewinn)"));
    QCOMPARE(table->item(13, 0)->text(), QStringLiteral("Break-even-Preis"));
    QCOMPARE(tab.goal_caption->text(), QStringLiteral("Gemeinsames Ziel für den Zielpreis"));

    // The worked shop and eBay (net business) examples; Amazon reports nothing.
    const CalculationInput shop{.channel = Channel::SHOP, .purchase_net = d("7.50"),
                                .shipping_cost = d("4.20"), .sales_gross = d("0.00"),
                                .vat_rate_percent = d("19.00"), .shipping_charge_gross = d("4.90"),
                                .paypal_percent_fee = d("2.99"), .paypal_fixed_fee = d("0.39")};
    // With this input, 22,25 € is the price for 3,00 € profit. With the 5,00 € shipping charge
    // that is 27,25 €, or 22,90 € net. Taking off 3,72 € platform fee, 0,69 € advertising (3 % of
    // the net amount) and 15,49 € purchase and shipping leaves 3,00 €.
    const CalculationInput ebay{.channel = Channel::EBAY, .purchase_net = d("10.00"),
                                .shipping_cost = d("5.49"), .sales_gross = d("29.90"),
                                .vat_rate_percent = d("19.00"), .shipping_charge_gross = d("5.00"),
                                .platform_percent_fee = d("12.00"), .platform_fixed_fee = d("0.45"),
                                .ad_percent_fee = d("3.00"), .ad_fixed_cost = d("0.00")};
    // The shop reports no result (sales price 0,00): its figures are "-",
    // but what it must charge is known.
    tab.update_channel(Channel::SHOP, shop, std::nullopt);
    tab.update_channel(Channel::EBAY, ebay, make_result({"34.90", "29.33", "4.64", "0.88", "21.01",
                                                         "8.32", "28.37", "39.60"}));
    // Reads the cells anew at each call, so the same lambda serves before and after every change
    // of goal or report.
    auto target_rows = [&](int column) {
        return QStringList{table->item(12, column)->text(), table->item(13, column)->text()};
    };
    // Default goal: 3,00 € profit.
    QCOMPARE(target_rows(1), QStringList({"13,72 €", "10,02 €"}));
    QCOMPARE(target_rows(2), QStringList({"22,25 €", "17,93 €"}));
    QCOMPARE(target_rows(3), QStringList({"-", "-"}));
    QCOMPARE(table->item(12, 1)->textAlignment(), int(Qt::AlignRight | Qt::AlignVCenter));

    // The shared goal typed key by key: a margin of 25 %.
    QSignalSpy goals(&tab, &ComparisonTab::goal_changed);
    TargetGoalEditor* editor = tab.goal_editor;
    editor->kind_combo->setFocus();
    // One step down moves from profit to margin. The order of the entries in the combo box is part
    // of what this test relies on.
    QTest::keyClick(editor->kind_combo, Qt::Key_Down);
    editor->value_input->setFocus();
    // Selecting everything first makes the typed digits replace the old value instead of being
    // added to it.
    editor->value_input->selectAll();
    QTest::keyClicks(editor->value_input, QStringLiteral("25"));
    // At 15,23 € plus 4,90 € shipping charge the net amount is 16,92 €. After 0,99 € PayPal fee
    // and 11,70 € costs, 4,23 € remain, a quarter of it. The break-even price does not depend on
    // the goal and stays at 10,02 €.
    QCOMPARE(target_rows(1), QStringList({"15,23 €", "10,02 €"}));
    QCOMPARE(target_rows(2), QStringList({"27,87 €", "17,93 €"}));
    // Changing the kind and typing the digits may emit several signals, so only the last one is
    // read.
    QCOMPARE(qvariant_cast<TargetGoal>(goals.last().at(0)).kind, TargetKind::MARGIN_PERCENT);
    QCOMPARE(table->item(12, 0)->text(), QStringLiteral("Zielpreis (Ziel: 25,00 % Marge)"));

    // A goal no price reaches, with the reason as the cell's tool tip.
    QTest::keyClicks(editor->value_input, QStringLiteral("0"));  // 250 %
    // Only the target price is out of reach. The break-even price beside it is still shown.
    QCOMPARE(target_rows(2), QStringList({"nicht erreichbar", "17,93 €"}));
    QVERIFY(table->item(12, 2)->toolTip().startsWith(QStringLiteral("Eine Gewinnmarge über 100 %")));

    // A stored goal shown without a signal.
    const qsizetype signals_before = goals.count();
    // Setting a goal from the program updates editor, caption and prices but must not report back
    // as if the user had changed it, hence the signal count taken before.
    tab.set_goal(TargetGoal{TargetKind::PROFIT_EUR, d("3.00"), PriceEnding::CENTS_99});
    QCOMPARE(goals.count(), signals_before);
    // The plain target price of 13,72 € is raised to the next price ending in ,99. The break-even
    // price is not adjusted to the ending.
    QCOMPARE(target_rows(1), QStringList({"13,99 €", "10,02 €"}));
    QCOMPARE(table->item(12, 0)->text(),
             QStringLiteral("Zielpreis (Ziel: 3,00 € Gewinn, Preisendung ,99)"));
    // The markup, chosen by key: it starts at its usual 30 %.
    editor->kind_combo->setFocus();
    // Two steps down from profit lead past margin to markup. No value is typed, so the 30,00 % in
    // the caption come from the change of kind, and the price ending stays as it was.
    QTest::keyClick(editor->kind_combo, Qt::Key_Down);
    QTest::keyClick(editor->kind_combo, Qt::Key_Down);
    QCOMPARE(table->item(12, 0)->text(),
             QStringLiteral("Zielpreis (Ziel: 30,00 % Aufschlag, Preisendung ,99)"));
    tab.set_goal(TargetGoal{TargetKind::PROFIT_EUR, d("3.00"), PriceEnding::CENTS_99});

    // A channel that reports no input any more loses its prices.
    tab.update_channel(Channel::SHOP, std::nullopt, std::nullopt);
    QCOMPARE(target_rows(1), QStringList({"-", "-"}));
}

void ComparisonTabTest::headers_say_how_each_channel_counted() {
    ComparisonTab tab;
    const Figures figures{"29.99", "25.20", "3.91", "0.00", "19.51", "5.69", "22.58", "29.16"};
    // Leaves the Amazon modes and the tax status at their defaults. It is reported last, to show
    // that the header drops the FBA and small business wording again.
    const CalculationInput base = make_input(Channel::AMAZON, "10.00", "4.50");
    const auto header = [&](int column) { return tab.table->horizontalHeaderItem(column)->text(); };
    // Nothing reported: the name alone.
    QCOMPARE(header(3), QStringLiteral("Amazon"));

    const CalculationInput ebay_cash{.channel = Channel::EBAY, .purchase_net = d("10.00"),
                                     .shipping_cost = d("4.50"), .sales_gross = d("29.99"),
                                     .vat_rate_percent = d("19.00"),
                                     .ebay_profit_mode = ProfitMode::CONSERVATIVE_CASH};
    // The cash view is set here as well, yet the expected header reads "FBA · Kleinunternehmer":
    // for a small business the tax status takes the place of the profit mode.
    const CalculationInput amazon_fba_small{
        .channel = Channel::AMAZON, .purchase_net = base.purchase_net,
        .shipping_cost = base.shipping_cost, .sales_gross = base.sales_gross,
        .vat_rate_percent = base.vat_rate_percent,
        .amazon_profit_mode = ProfitMode::CONSERVATIVE_CASH,
        .amazon_fulfillment_mode = AmazonFulfillmentMode::FBA,
        .tax_status = TaxStatus::SMALL_BUSINESS};
    tab.update_channel(Channel::SHOP, make_input(Channel::SHOP, "10.00", "4.50"), make_result(figures));
    tab.update_channel(Channel::EBAY, ebay_cash, make_result(figures));
    tab.update_channel(Channel::AMAZON, amazon_fba_small, std::nullopt);
    QCOMPARE(header(0), QStringLiteral("Kennzahl"));
    QCOMPARE(header(1), QStringLiteral("Eigener Shop\nPayPal"));
    QCOMPARE(header(2), QStringLiteral("eBay\nKonservative Cash-Sicht"));
    // Also while the channel has no result yet.
    QCOMPARE(header(3), QStringLiteral("Amazon\nFBA · Kleinunternehmer"));
    // Over right-aligned amounts, right-aligned too.
    for (int column = 1; column < 4; ++column) {
        // Tests only the bit for the right edge, so the vertical alignment of the header is left
        // open.
        QVERIFY(tab.table->horizontalHeaderItem(column)->textAlignment() & Qt::AlignRight);
    }
    // The header follows the next report.
    tab.update_channel(Channel::AMAZON, base, make_result(figures));
    QCOMPARE(header(3), QStringLiteral("Amazon\nFBM · Betriebsgewinn netto"));
}

void ComparisonTabTest::columns_are_as_wide_as_their_contents() {
    ComparisonTab tab;
    // Long amounts, so that the contents and not only the headers have a say in the column widths.
    const Figures figures{"1234.56", "1037.44", "150.12", "12.00", "1100.00", "-62.56", "-6.03", "-5.69"};
    tab.update_channel(Channel::SHOP, make_input(Channel::SHOP, "1000.00", "5.00"), make_result(figures));
    tab.update_channel(Channel::EBAY, make_input(Channel::EBAY, "10.00", "4.50"), make_result(figures));
    // A full-HD window's width.
    tab.resize(1900, 900);
    tab.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tab));
    QTableWidget* table = tab.table;
    QHeaderView* header = table->horizontalHeader();
    // The width a column needs is the larger of its widest cell and its header. The cast is needed
    // because QTableView makes sizeHintForColumn protected while QAbstractItemView has it public;
    // the virtual call still ends in the table's own version.
    const auto content_width = [&](int column) {
        return std::max(static_cast<QAbstractItemView*>(table)->sizeHintForColumn(column),
                        header->sectionSizeHint(column));
    };
    // The captions' column is as wide as its longest caption, not wider.
    QCOMPARE(table->columnWidth(0), content_width(0));
    // The three channels share one width, that of the widest.
    const int widest = std::max({content_width(1), content_width(2), content_width(3)});
    for (int column = 1; column < 4; ++column) QCOMPARE(table->columnWidth(column), widest);
    // The values stand next to their captions: the table ends with its last
    // column, far left of the window's edge.
    QCOMPARE(table->columnViewportPosition(1), table->columnWidth(0));
    // The 2 leaves a few pixels of tolerance. A stretched last column would go far beyond it in a
    // window of 1900 pixels.
    QVERIFY(table->viewport()->width() <= table->columnWidth(0) + 3 * widest + 2);
    QVERIFY2(table->width() < tab.width() / 2, qPrintable(QString::number(table->width())));
    // Both left edges are converted to the tab's coordinates, so the table has to start flush with
    // the hint above it and may not be centred.
    QCOMPARE(table->mapTo(&tab, QPoint(0, 0)).x(), tab.info_label->mapTo(&tab, QPoint(0, 0)).x());
}

// Supplies main() with the application object that widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(ComparisonTabTest)
#include "comparison_tab_test.moc"
