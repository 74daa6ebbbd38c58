// The history panel: cell texts of saved calculations, the load button's
// state, loading by button and double click, the refresh and export
// requests, and refilling while a calculation is selected.

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QtTest>
#include <vector>

#include "domain/decimal.h"
#include "domain/models.h"
#include "ui/common/theme.h"
#include "ui/history/history_panel.h"

using namespace gewinnrechner;

namespace {

// Amounts are written as text, so a value such as 10.705 reaches Decimal without passing through a
// binary floating-point number.
Decimal d(const char* text) { return Decimal::parse(text); }

// Builds a record whose results are set, not calculated. The default totals 35.94 and 22.65 may
// stand beside a profit of 7.55, so a panel that worked out the profit itself would show another
// amount than the tests expect.
SavedCalculation make_saved(std::int64_t id, Channel channel, std::string product_name,
                            LocalDateTime created_at, const char* profit, const char* margin,
                            const char* sales_gross_total = "35.94", const char* total_cost = "22.65",
                            ProfitMode view = ProfitMode::NET_BUSINESS) {
    // Designated initializers must follow the order in which the fields are declared, so a field
    // added here has to go in at its declared place.
    return SavedCalculation{
        .created_at = created_at,
        .calculation_input =
            CalculationInput{
                .channel = channel,
                .purchase_net = d("12.50"),
                .shipping_cost = d("4.10"),
                .sales_gross = d("29.99"),
                .vat_rate_percent = d("19.00"),
                .ebay_profit_mode = view,
                .product_name = std::move(product_name),
            },
        .calculation_result =
            CalculationResult{
                .sales_gross_total = d(sales_gross_total),
                .sales_net = d("30.20"),
                .platform_percent_fee_value = d("1.00"),
                .platform_fixed_fee_value = d("0.35"),
                .platform_total_fee = d("1.35"),
                .ad_percent_fee_value = d("0.00"),
                .ad_total_cost = d("0.00"),
                .total_cost = d(total_cost),
                .profit_eur = d(profit),
                .profit_margin_percent = d(margin),
                .markup_on_total_cost_percent = d("10.00"),
            },
        .calculation_id = id,
    };
}

// Takes the day first, as the panel prints it, and reorders for LocalDateTime: at(5, 3, 2026, 9,
// 5) becomes {2026, 3, 5, 9, 5, 0}.
LocalDateTime at(int day, int month, int year, int hour, int minute, int second = 0) {
    return LocalDateTime{year, month, day, hour, minute, second};
}

// Needs an item in every cell of the row, because item() returns null for a cell that was never
// filled. A calculation without a product name must therefore still get an item with an empty
// text.
QStringList row_texts(const QTableWidget* table, int row) {
    QStringList texts;
    for (int column = 0; column < table->columnCount(); ++column) texts << table->item(row, column)->text();
    return texts;
}

// Row 0 holds id 2 and row 1 holds id 1. The refill test below relies on this order when it turns
// a clicked row into an expected one.
std::vector<SavedCalculation> two_calculations() {
    std::vector<SavedCalculation> list;
    // The margin -10.705 lies exactly between two values of two decimals. The cell test expects
    // -10,70, so rounding half away from zero, which gives -10,71, would fail there.
    list.push_back(make_saved(2, Channel::EBAY, "", at(5, 3, 2026, 9, 5, 41), "-3.21", "-10.705",
                              "1234.56", "1237.77", ProfitMode::CONSERVATIVE_CASH));
    list.push_back(make_saved(1, Channel::SHOP, "Futternapf Edelstahl", at(28, 12, 2025, 17, 30), "7.55",
                              "25.00"));
    return list;
}

// A real double click: press, release, double click, release. (QTest's
// mouseDClick on a widget sends the double-click event alone.)
void double_click(QWidget* widget, QPoint position) {
    // The first press has to hit the same cell: an item view treats a double-click event on a cell
    // that was not pressed before as a plain press and reports no double click.
    QTest::mousePress(widget, Qt::LeftButton, {}, position);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, position);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, position);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, position);
}

}  // namespace

// Every slot builds its own panel, so no selection or row carries over from one test to the next.
// The slot ending in _data fills the table of cases for the slot of the same name without that
// ending.
class HistoryPanelTest : public QObject {
    Q_OBJECT

private slots:
    void construction_builds_an_empty_list_with_its_controls();
    void cells_show_time_product_channel_and_german_amounts();
    void load_button_follows_the_selection();
    void double_click_loads_the_row_under_the_pointer();
    void load_button_emits_the_selected_row_and_nothing_without_one();
    void refresh_and_export_emit_with_and_without_rows();
    void refill_keeps_the_selected_calculation_data();
    void refill_keeps_the_selected_calculation();
    void columns_fit_the_rows_in_view();
    void columns_fit_rows_that_a_taller_table_shows_after_it_stood_empty();
    void header_sizes_follow_texts_font_and_look();
    void tab_leaves_the_table_and_arrows_walk_the_rows();
};

void HistoryPanelTest::construction_builds_an_empty_list_with_its_controls() {
    HistoryPanel panel;
    QCOMPARE(panel.title(), QStringLiteral("Gespeicherte Berechnungen"));
    QCOMPARE(panel.info_label->text(),
             QStringLiteral("Doppelklick oder 'In Kanal laden' übernimmt eine gespeicherte Berechnung "
                            "in den passenden Tab."));
    QCOMPARE(panel.info_label->objectName(), QStringLiteral("sectionHint"));
    QVERIFY(panel.info_label->wordWrap());

    QTableWidget* table = panel.table;
    QCOMPARE(table->rowCount(), 0);
    const QStringList headers{"Zeitpunkt", "Produkt",      "Kanal",  "Rechenweise",
                              "Gesamtverkauf", "Gesamtkosten", "Gewinn", "Marge"};
    QCOMPARE(table->columnCount(), headers.size());
    for (int column = 0; column < headers.size(); ++column) {
        QCOMPARE(table->horizontalHeaderItem(column)->text(), headers[column]);
        // Only the product column stretches and so absorbs the spare width; the others follow
        // their contents. The layout tests below skip column 1 for this reason.
        QCOMPARE(table->horizontalHeader()->sectionResizeMode(column),
                 column == 1 ? QHeaderView::Stretch : QHeaderView::ResizeToContents);
        // The headers of the amounts stand over them, at the right.
        const bool right = table->horizontalHeaderItem(column)->textAlignment() & Qt::AlignRight;
        QCOMPARE(right, column >= 4);
    }
    QVERIFY(table->alternatingRowColors());
    QCOMPARE(table->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(table->selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(table->editTriggers(), QAbstractItemView::EditTriggers(QAbstractItemView::NoEditTriggers));
    // Asks isHidden() because the panel is not shown here: isVisible() would be false for any
    // child of a window that is not on screen.
    QVERIFY(!table->verticalHeader()->isHidden());

    // Buttons left to right: load, refresh, stretch, export.
    QCOMPARE(panel.load_button->text(), QStringLiteral("In Kanal laden"));
    QCOMPARE(panel.refresh_button->text(), QStringLiteral("Aktualisieren"));
    QCOMPARE(panel.export_button->text(), QStringLiteral("CSV exportieren"));
    QVERIFY(!panel.load_button->isEnabled());
    QCOMPARE(panel.load_button->property("buttonStyle").toString(), QStringLiteral("secondary"));
    QCOMPARE(panel.refresh_button->property("buttonStyle").toString(), QStringLiteral("secondary"));
    // A property that was never set reads as an invalid QVariant, which tells "no style given"
    // apart from an empty style name.
    QVERIFY(!panel.export_button->property("buttonStyle").isValid());

    auto* layout = qobject_cast<QVBoxLayout*>(panel.layout());
    QVERIFY(layout);
    QCOMPARE(layout->itemAt(0)->widget(), panel.info_label);
    QCOMPARE(layout->itemAt(1)->widget(), panel.table);
    // The buttons sit in a nested layout, so the third item has a layout and no widget.
    auto* buttons = qobject_cast<QHBoxLayout*>(layout->itemAt(2)->layout());
    QVERIFY(buttons);
    // The stretch counts as an item of its own: three buttons and one spacer make 4.
    QCOMPARE(buttons->count(), 4);
    QCOMPARE(buttons->itemAt(0)->widget(), panel.load_button);
    QCOMPARE(buttons->itemAt(1)->widget(), panel.refresh_button);
    QVERIFY(buttons->itemAt(2)->spacerItem());
    QCOMPARE(buttons->stretch(2), 1);
    QCOMPARE(buttons->itemAt(3)->widget(), panel.export_button);
}

// Compares whole rows as displayed. The time 09:05:41 is expected as 09:05, and 1234.56 as
// "1.234,56 €", so dropped seconds, the grouping dot and the decimal comma are all covered.
void HistoryPanelTest::cells_show_time_product_channel_and_german_amounts() {
    HistoryPanel panel;
    panel.set_calculations(two_calculations());
    QCOMPARE(panel.table->rowCount(), 2);
    // eBay without a product name, in the cash view, with a loss and
    // thousands; the shop names its fee where the others name their view.
    QCOMPARE(row_texts(panel.table, 0),
             (QStringList{"05.03.2026 09:05", "", "eBay", "Konservative Cash-Sicht", "1.234,56 €",
                          "1.237,77 €", "-3,21 €", "-10,70 %"}));
    QCOMPARE(row_texts(panel.table, 1), (QStringList{"28.12.2025 17:30", "Futternapf Edelstahl",
                                                     "Eigener Shop", "PayPal", "35,94 €", "22,65 €",
                                                     "7,55 €", "25,00 %"}));
    // The amounts right-aligned, the texts left-aligned.
    for (int column = 0; column < panel.table->columnCount(); ++column) {
        const bool right = panel.table->item(0, column)->textAlignment() & Qt::AlignRight;
        QCOMPARE(right, column >= 4);
    }
    // Without a header item of its own, a row is numbered by the table's model, which counts from
    // 1. The number is the position in the list and not the id: the first row shows 1 while its
    // calculation has id 2.
    QCOMPARE(panel.table->verticalHeaderItem(0), nullptr);
    QCOMPARE(panel.table->model()->headerData(0, Qt::Vertical).toString(), QStringLiteral("1"));

    // Emptying a filled panel must clear both the table rows and the stored list, as the two are
    // read separately.
    panel.set_calculations({});
    QCOMPARE(panel.table->rowCount(), 0);
    QVERIFY(panel.calculations().empty());
}

// The selection is changed by code and not by clicks, so the button has to react to the selection
// itself and not to mouse or key input.
void HistoryPanelTest::load_button_follows_the_selection() {
    HistoryPanel panel;
    panel.set_calculations({});
    QVERIFY(!panel.load_button->isEnabled());

    panel.set_calculations(two_calculations());
    // Filling the list must not select a row by itself; the button stays off until something is
    // chosen.
    QVERIFY(!panel.load_button->isEnabled());
    panel.table->selectRow(1);
    QVERIFY(panel.load_button->isEnabled());
    panel.table->clearSelection();
    QVERIFY(!panel.load_button->isEnabled());

    // An empty refill removes the selected row with its selection.
    panel.table->selectRow(0);
    QVERIFY(panel.load_button->isEnabled());
    panel.set_calculations({});
    QVERIFY(!panel.load_button->isEnabled());
}

void HistoryPanelTest::double_click_loads_the_row_under_the_pointer() {
    HistoryPanel panel;
    panel.resize(900, 420);
    panel.show();
    // The rows need real positions on screen, since the clicks below are aimed with
    // visualItemRect().
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    const std::vector<SavedCalculation> list = two_calculations();
    panel.set_calculations(list);
    // Attached after the list is filled, so the counts below come from the clicks alone.
    QSignalSpy spy(&panel, &HistoryPanel::load_requested);

    // Row 0 selected first; the double click on row 1 selects and loads it.
    panel.table->selectRow(0);
    // Mouse events go to the viewport, because item positions are given in its coordinates and not
    // in those of the table with its headers.
    double_click(panel.table->viewport(),
                 panel.table->visualItemRect(panel.table->item(1, 1)).center());
    QCOMPARE(spy.count(), 1);
    // Compares the complete calculation, so a signal carrying the right id with other stale fields
    // would fail too.
    QCOMPARE(spy.at(0).at(0).value<SavedCalculation>(), list[1]);

    // The empty area below the last row loads nothing, whatever is selected.
    spy.clear();
    const QRect last = panel.table->visualItemRect(panel.table->item(1, 1));
    const QPoint below(last.center().x(), last.bottom() + 40);
    // These two checks guard the aim: a point outside the viewport or on a row would make the
    // count of 0 below prove nothing about the empty area.
    QVERIFY(panel.table->viewport()->rect().contains(below));
    QVERIFY(!panel.table->itemAt(below));
    double_click(panel.table->viewport(), below);
    QCOMPARE(spy.count(), 0);
}

void HistoryPanelTest::load_button_emits_the_selected_row_and_nothing_without_one() {
    HistoryPanel panel;
    const std::vector<SavedCalculation> list = two_calculations();
    panel.set_calculations(list);
    QSignalSpy spy(&panel, &HistoryPanel::load_requested);

    panel.table->selectRow(0);
    QTest::mouseClick(panel.load_button, Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).value<SavedCalculation>(), list[0]);

    // A click that arrives without a selection emits nothing.
    spy.clear();
    panel.table->clearSelection();
    // Clearing the selection has disabled the button, and click() does nothing on a disabled one.
    // Enabling it by hand lets the click reach the panel's handler, which must find out for itself
    // that no row is selected.
    panel.load_button->setEnabled(true);
    panel.load_button->click();
    QCOMPARE(spy.count(), 0);
}

// Clicks both buttons in three states: no rows, rows without a selection, and row 1 selected. That
// gives the 3 signals each, and none of the clicks may count as a load request.
void HistoryPanelTest::refresh_and_export_emit_with_and_without_rows() {
    HistoryPanel panel;
    QSignalSpy refresh(&panel, &HistoryPanel::refresh_requested);
    QSignalSpy exported(&panel, &HistoryPanel::export_requested);
    QSignalSpy load(&panel, &HistoryPanel::load_requested);

    QTest::mouseClick(panel.refresh_button, Qt::LeftButton);
    QTest::mouseClick(panel.export_button, Qt::LeftButton);
    panel.set_calculations(two_calculations());
    QTest::mouseClick(panel.refresh_button, Qt::LeftButton);
    QTest::mouseClick(panel.export_button, Qt::LeftButton);
    panel.table->selectRow(1);
    QTest::mouseClick(panel.refresh_button, Qt::LeftButton);
    QTest::mouseClick(panel.export_button, Qt::LeftButton);

    QCOMPARE(refresh.count(), 3);
    QCOMPARE(exported.count(), 3);
    QCOMPARE(load.count(), 0);
}

// The expected row is where the clicked calculation lands after the refill. In the first case, a
// click on row 1 picks id 1, and the list 3, 2, 1 has that id in row 2.
void HistoryPanelTest::refill_keeps_the_selected_calculation_data() {
    QTest::addColumn<int>("clicked_row");  // -1: none; rows show ids 2, 1
    QTest::addColumn<QList<int>>("refilled_ids");
    QTest::addColumn<int>("selected_row");  // -1: none
    QTest::newRow("a new one first") << 1 << QList<int>{3, 2, 1} << 2;
    QTest::newRow("the same list") << 0 << QList<int>{2, 1} << 0;
    QTest::newRow("order reversed") << 0 << QList<int>{1, 2} << 1;
    QTest::newRow("selected one gone") << 1 << QList<int>{3, 2} << -1;
    // The number of rows stays at 2 while id 2 disappears. A panel that only kept the row number
    // would now have id 3 selected, so this case tells the two behaviours apart.
    QTest::newRow("selected one gone, same length") << 0 << QList<int>{3, 1} << -1;
    QTest::newRow("emptied") << 0 << QList<int>{} << -1;
    QTest::newRow("nothing selected") << -1 << QList<int>{3, 2, 1} << -1;
}

// Runs once for each case above: click a row, refill, then compare the selection and what the load
// button sends.
void HistoryPanelTest::refill_keeps_the_selected_calculation() {
    QFETCH(int, clicked_row);
    QFETCH(QList<int>, refilled_ids);
    QFETCH(int, selected_row);
    HistoryPanel panel;
    panel.resize(900, 400);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    panel.set_calculations(two_calculations());
    if (clicked_row >= 0) {
        QTest::mouseClick(panel.table->viewport(), Qt::LeftButton, {},
                          panel.table->visualItemRect(panel.table->item(clicked_row, 1)).center());
        // selectedItems() counts cells and not rows, so one selected row of eight columns gives 8.
        QCOMPARE(panel.table->selectedItems().size(), 8);
    }

    std::vector<SavedCalculation> refilled;
    // The new calculations share only their ids with the first list; name, time and profit differ.
    // The selection can thus be found again by id, but not by comparing whole calculations.
    for (const int id : refilled_ids) {
        refilled.push_back(make_saved(id, id == 3 ? Channel::AMAZON : Channel::EBAY,
                                      "Nr. " + std::to_string(id), at(6, 3, 2026, 10, id), "4.00",
                                      "12.00"));
    }
    panel.set_calculations(refilled);

    QCOMPARE(panel.table->rowCount(), static_cast<int>(refilled.size()));
    // Read before the load button is clicked, so it shows what the refill alone left selected.
    const QList<QTableWidgetItem*> selected = panel.table->selectedItems();
    QSignalSpy loads(&panel, &HistoryPanel::load_requested);
    // Clicked in every case: with no selection the button is disabled and the click must send
    // nothing.
    QTest::mouseClick(panel.load_button, Qt::LeftButton);
    if (selected_row < 0) {
        QVERIFY(selected.isEmpty());
        QVERIFY(!panel.load_button->isEnabled());
        QCOMPARE(loads.count(), 0);
        return;
    }
    QCOMPARE(selected.size(), 8);
    for (const QTableWidgetItem* item : selected) QCOMPARE(item->row(), selected_row);
    QVERIFY(panel.load_button->isEnabled());
    QCOMPARE(loads.count(), 1);
    // The signal must carry the refilled calculation, not the one that was stored when the row was
    // clicked.
    QCOMPARE(loads.at(0).at(0).value<SavedCalculation>(), refilled[static_cast<std::size_t>(selected_row)]);
}

// A long history is laid out from the rows in view: an amount far below
// widens its column only once it is scrolled into view.
void HistoryPanelTest::columns_fit_the_rows_in_view() {
    std::vector<SavedCalculation> list;
    // Ids 200 down to 2 give 199 rows with short amounts, so the calculation added after the loop
    // is in row 199.
    for (int id = 200; id > 1; --id) {
        list.push_back(make_saved(id, Channel::SHOP, "Napf", at(5, 3, 2026, 9, 5), "7.55", "25.00"));
    }
    list.push_back(make_saved(1, Channel::EBAY, "Kratzbaum", at(4, 3, 2026, 9, 5), "-1234567.89",
                              "-10.70"));
    HistoryPanel panel;
    panel.resize(900, 320);
    panel.show();
    panel.set_calculations(list);
    // Lets pending layout work finish, so that the widths read below are settled ones.
    QCoreApplication::processEvents();
    QTableWidget* table = panel.table;
    const int profit = 6;
    // The width the long amount asks for, measured from the cell itself, so the test depends on no
    // fixed font or pixel size.
    const int wide = table->sizeHintForIndex(table->model()->index(199, profit)).width();
    // Must hold before scrolling; were the column already wide enough, the check at the end would
    // prove nothing.
    QVERIFY(table->columnWidth(profit) < wide);

    table->setFocus();
    QTest::keyClick(table, Qt::Key_End, Qt::ControlModifier);  // the last row
    QCoreApplication::processEvents();
    // Confirms that the key press really brought the whole cell into view before its effect on the
    // width is judged.
    QVERIFY(table->viewport()->rect().contains(table->visualRect(table->model()->index(199, profit))));
    QVERIFY2(table->columnWidth(profit) >= wide,
             qPrintable(QStringLiteral("%1 < %2").arg(table->columnWidth(profit)).arg(wide)));
    QCOMPARE(table->item(199, profit)->text(), QStringLiteral("-1.234.567,89 €"));
}

// A table that grows while it has no rows keeps its columns as wide as their
// headers; rows that come later, and those that a taller table then shows,
// still widen their columns.
void HistoryPanelTest::columns_fit_rows_that_a_taller_table_shows_after_it_stood_empty() {
    HistoryPanel panel;
    panel.resize(900, 260);
    panel.show();
    QCoreApplication::processEvents();
    QTableWidget* table = panel.table;
    QHeaderView* header = table->horizontalHeader();
    const int profit = 6;
    panel.resize(900, 420);  // grown while empty
    QCoreApplication::processEvents();
    for (int column = 0; column < table->columnCount(); ++column) {
        if (column == 1) continue;  // the product column takes what is left
        // With no cells to measure, each of these columns is exactly as wide as its header asks
        // for.
        QCOMPARE(table->columnWidth(column), header->sectionSizeHint(column));
    }

    std::vector<SavedCalculation> list;
    // Ids 30 down to 2 make 29 rows; with the long amount added behind them, `last` is 29.
    for (int id = 30; id > 1; --id) {
        list.push_back(make_saved(id, Channel::SHOP, "Napf", at(5, 3, 2026, 9, 5), "7.55", "25.00"));
    }
    list.push_back(make_saved(1, Channel::EBAY, "Kratzbaum", at(4, 3, 2026, 9, 5), "-1234567.89", "-10.70"));
    // Made low again before the rows arrive, so the last one starts out of sight, as the check
    // with intersects() confirms.
    panel.resize(900, 260);
    QCoreApplication::processEvents();
    panel.set_calculations(list);
    QCoreApplication::processEvents();
    const int last = static_cast<int>(list.size()) - 1;
    const int wide = table->sizeHintForIndex(table->model()->index(last, profit)).width();
    QVERIFY(!table->viewport()->rect().intersects(table->visualRect(table->model()->index(last, profit))));
    QVERIFY(table->columnWidth(profit) < wide);

    // Tall enough for every row: the last one comes into view and its
    // column widens.
    panel.resize(900, table->verticalHeader()->length() + 400);
    // The height set above is the sum of all row heights plus 400 pixels for the header, the hint
    // text and the buttons, so no scrolling is needed.
    QCoreApplication::processEvents();
    QVERIFY(table->viewport()->rect().contains(table->visualRect(table->model()->index(last, profit))));
    QVERIFY2(table->columnWidth(profit) >= wide,
             qPrintable(QStringLiteral("%1 < %2").arg(table->columnWidth(profit)).arg(wide)));
}

// The header keeps the sizes of its sections' contents: they are the sizes a
// table's own header works out, before and after a header text, the font and
// the look change.
void HistoryPanelTest::header_sizes_follow_texts_font_and_look() {
    // Both tables live in one window, so the style sheet and any later change of it reach them
    // alike.
    QWidget window;
    window.setStyleSheet(build_stylesheet(QStringLiteral("light")));
    auto* layout = new QVBoxLayout(&window);
    auto* panel = new HistoryPanel(&window);
    QTableWidget* table = panel->table;
    // An ordinary table with the same header texts, alignments and resize modes. It has no rows,
    // like the panel, so its columns are sized by the headers alone.
    auto* reference = new QTableWidget(0, table->columnCount(), &window);
    layout->addWidget(panel);
    layout->addWidget(reference);
    for (int column = 0; column < table->columnCount(); ++column) {
        const QTableWidgetItem* item = table->horizontalHeaderItem(column);
        auto* copy = new QTableWidgetItem(item->text());
        copy->setTextAlignment(Qt::Alignment(item->textAlignment()));
        reference->setHorizontalHeaderItem(column, copy);
        reference->horizontalHeader()->setSectionResizeMode(column,
                                                            table->horizontalHeader()->sectionResizeMode(column));
    }
    window.resize(1100, 700);
    window.show();
    QCoreApplication::processEvents();

    // A failed check returns from this lambda only: the failure is recorded under the step named
    // by `when`, and the test goes on with the next change.
    const auto same_sizes = [&](const char* when) {
        QCOMPARE(table->horizontalHeader()->height(), reference->horizontalHeader()->height());
        for (int column = 0; column < table->columnCount(); ++column) {
            if (column == 1) continue;  // the product column takes what is left
            QVERIFY2(table->columnWidth(column) == reference->columnWidth(column),
                     qPrintable(QStringLiteral("%1, column %2: %3 != %4")
                                    .arg(QLatin1String(when))
                                    .arg(column)
                                    .arg(table->columnWidth(column))
                                    .arg(reference->columnWidth(column))));
        }
    };
    same_sizes("shown");

    const int sales = 4;
    const int narrow = table->columnWidth(sales);
    const QString longer = QStringLiteral("Gesamtverkauf brutto mit Versand");
    table->horizontalHeaderItem(sales)->setText(longer);
    reference->horizontalHeaderItem(sales)->setText(longer);
    QCoreApplication::processEvents();
    // Shows that the longer text did widen the column. Otherwise two headers that both ignored the
    // change would still pass as equal.
    QVERIFY(table->columnWidth(sales) > narrow);
    same_sizes("longer text");

    const int height = table->horizontalHeader()->height();
    QFont larger = table->horizontalHeader()->font();
    larger.setPixelSize(22);
    // The font is set on both headers directly, since the comparison holds only while they get the
    // same changes.
    table->horizontalHeader()->setFont(larger);
    reference->horizontalHeader()->setFont(larger);
    QCoreApplication::processEvents();
    // As with the text, the change must have an effect before equal sizes mean anything.
    QVERIFY(table->horizontalHeader()->height() > height);
    same_sizes("larger font");

    // A new style sheet restyles all widgets of the window, so sizes remembered from the light
    // look must not outlive it unless they still fit.
    window.setStyleSheet(build_stylesheet(QStringLiteral("dark")));
    QCoreApplication::processEvents();
    same_sizes("dark look");
}

// Creates the application object and runs the slots. The moc file included next is needed because
// the Q_OBJECT class is defined in a .cpp file; it has to follow the class definition but needs
// only the declarations, so a slot may be defined after it.
QTEST_MAIN(HistoryPanelTest)
#include "history_panel_test.moc"

void HistoryPanelTest::tab_leaves_the_table_and_arrows_walk_the_rows() {
    HistoryPanel panel;
    panel.resize(900, 420);
    panel.show();
    panel.activateWindow();
    // Keyboard focus is reported only for the active window, so the focus checks below have to
    // wait for activation.
    QVERIFY(QTest::qWaitForWindowActive(&panel));
    panel.set_calculations(two_calculations());
    QTableWidget* table = panel.table;
    table->setFocus();
    QVERIFY(table->hasFocus());
    // Gives -1 when nothing is selected, so a lost selection shows up as a wrong row number.
    const auto selected_row = [table] {
        const QList<QTableWidgetItem*> items = table->selectedItems();
        return items.isEmpty() ? -1 : items.first()->row();
    };

    // The arrow keys move the selection from row to row.
    QTest::keyClick(table, Qt::Key_Down);
    // Wherever the first Down lands, the second ends on row 1, because the list has only two rows.
    QTest::keyClick(table, Qt::Key_Down);
    QCOMPARE(selected_row(), 1);
    QTest::keyClick(table, Qt::Key_Up);
    QCOMPARE(selected_row(), 0);
    QTest::keyClick(table, Qt::Key_Down);
    QCOMPARE(selected_row(), 1);

    // Tab goes on to the buttons and leaves the selection as it is.
    QTest::keyClick(table, Qt::Key_Tab);
    // By default, Tab in a QTableWidget moves to the next cell. Focus on the load button shows
    // that the panel's table hands the key on instead.
    QCOMPARE(QApplication::focusWidget(), panel.load_button);
    QCOMPARE(selected_row(), 1);
    QTest::keyClick(panel.load_button, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), panel.refresh_button);
    QTest::keyClick(panel.refresh_button, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), panel.export_button);

    // Shift+Tab walks back into the table, again without a new selection.
    QTest::keyClick(panel.export_button, Qt::Key_Backtab);
    // Keys are sent to the named widget, whichever has the focus, so each press is addressed to
    // the button that the one before should have reached.
    QTest::keyClick(panel.refresh_button, Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), panel.load_button);
    QTest::keyClick(panel.load_button, Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), table);
    QCOMPARE(selected_row(), 1);
    QTest::keyClick(table, Qt::Key_Backtab);
    // Only leaving the table is required here; which widget receives the focus is left open.
    QVERIFY(QApplication::focusWidget() != table);
    QCOMPARE(selected_row(), 1);
}
