// The "Zielpreis" box inside a real channel tab, driven by key and mouse
// events: the goal typed key by key, the prices following every change, the
// button that takes the price over into the sales price field.

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "domain/calculator.h"
#include "domain/formatting.h"
#include "domain/target_price.h"
#include "ui/channel/channel_tab.h"
#include "ui/target_price/target_goal_editor.h"
#include "ui/target_price/target_price_box.h"

using namespace gewinnrechner;

namespace {

// Drives a CalculationTab filled with a fixed input per channel and compares what its target price
// box shows with literal prices or with solve_target_price() run on the same input. A key press in
// the goal editor leads to a new price in the box and to the tab's target_goal_changed signal; the
// button sends the price back into the sales price field, from which the tab calculates its
// result. Tests that need a tab build their own through make_tab() and share just the calculator
// and the locale. A kind has to be chosen before a goal is typed, because switching the kind
// overwrites the value.
Decimal dec(const char* text) { return Decimal::parse(text); }

// The input make_tab() loads and from which expected prices are solved. A changed figure here also
// shifts the literal prices in the tests, such as 23.29 and 18.83 for eBay. Members that are not
// named keep the defaults of CalculationInput: the shop sets PayPal fees but no platform fees, the
// other two the reverse.
CalculationInput example(Channel channel) {
    switch (channel) {
        case Channel::SHOP:
            return {.channel = Channel::SHOP, .purchase_net = dec("7.50"),
                    .shipping_cost = dec("4.20"), .sales_gross = dec("19.90"),
                    .vat_rate_percent = dec("19.00"), .shipping_charge_gross = dec("4.90"),
                    .paypal_percent_fee = dec("2.99"), .paypal_fixed_fee = dec("0.39")};
        case Channel::EBAY:
            return {.channel = Channel::EBAY, .purchase_net = dec("10.00"),
                    .shipping_cost = dec("5.49"), .sales_gross = dec("29.90"),
                    .vat_rate_percent = dec("19.00"), .shipping_charge_gross = dec("5.00"),
                    .platform_percent_fee = dec("12.00"), .platform_fixed_fee = dec("0.45"),
                    .ad_percent_fee = dec("3.00"), .ad_fixed_cost = dec("0.00"),
                    .ebay_profit_mode = ProfitMode::CONSERVATIVE_CASH};
        case Channel::AMAZON:
            // Leaves for the return below the switch, so the function ends in a return whatever
            // value comes in. A channel without a case of its own would therefore get the Amazon
            // input.
            break;
    }
    return {.channel = Channel::AMAZON, .purchase_net = dec("8.00"), .shipping_cost = dec("4.90"),
            .sales_gross = dec("24.99"), .vat_rate_percent = dec("19.00"),
            .shipping_charge_gross = dec("0.00"), .platform_percent_fee = dec("15.00"),
            .platform_fixed_fee = dec("0.99"), .ad_percent_fee = dec("5.00"),
            .ad_fixed_cost = dec("0.00")};
}

// Expected amounts go through format_currency(), so a test fixes the amount and not the way it is
// written.
QString euros(const char* value) { return QString::fromStdString(format_currency(dec(value))); }

// Selecting the old value first makes the first key replace it instead of adding to it. The
// characters arrive as separate events, so "100,01" passes through shorter goals such as 1 and 10
// before it is complete.
void type_goal(TargetGoalEditor* editor, const QString& text) {
    editor->value_input->setFocus();
    editor->value_input->selectAll();
    QTest::keyClicks(editor->value_input, text);
}

// Picks a choice the way a user does: focus, then arrow keys from the top.
void choose(QComboBox* combo, int index) {
    combo->setFocus();
    while (combo->currentIndex() > 0) QTest::keyClick(combo, Qt::Key_Up);
    // Starting from the top makes the outcome independent of the entry chosen before. Entries in
    // between are really selected on the way: index 2 passes through index 1, with the signals
    // that brings.
    for (int i = 0; i < index; ++i) QTest::keyClick(combo, Qt::Key_Down);
    QCOMPARE(combo->currentIndex(), index);
}

}  // namespace

// Qt Test runs the private slots as test functions; initTestCase() runs once before them, and the
// slot ending in _data supplies the rows for its namesake. A helper such as make_tab() must stay
// outside that section, or it would count as a slot too.
class TargetPriceBoxTest : public QObject {
    Q_OBJECT

private:
    // Used by the tabs and for the expected values alike. As a member it outlives the tabs, which
    // are local to the test functions.
    ProfitCalculator calculator;

    // Builds a fresh tab with the channel's example input and the goal the box starts with. The
    // caller owns it, so it goes away at the end of the test and no typed goal reaches the next
    // one.
    std::unique_ptr<CalculationTab> make_tab(Channel channel) {
        auto tab = std::make_unique<CalculationTab>(channel, calculator, dec("19.00"));
        tab->restore_calculation_input(example(channel));
        // Needed for the isVisible() checks, which are false for a widget whose window was not
        // shown; an active window is what lets setFocus() take effect.
        tab->show();
        tab->activateWindow();
        return tab;
    }

private slots:
    // Widgets take the default locale when they are created, so this has to come before the first
    // tab. The tests type and expect a decimal comma, as in "3,00".
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    void box_sits_in_the_result_column_and_shows_prices_at_once() {
        auto tab = make_tab(Channel::EBAY);
        TargetPriceBox* box = tab->target_price_box;
        QVERIFY(box->isVisible());
        QVERIFY(tab->result_scroll_area->isAncestorOf(box));
        QCOMPARE(box->caption->text(), QStringLiteral("Zielpreis"));
        // The order counts as much as the wording, because other tests pick entries by index
        // through choose(): kind 1 is the margin and 2 the markup, ending 1 is ",99".
        const QStringList kinds{"Gewinn in €", "Gewinnmarge in %", "Aufschlag in %"};
        const QStringList endings{"keine", ",99", ",95", ",90"};
        for (int i = 0; i < kinds.size(); ++i) QCOMPARE(box->goal_editor->kind_combo->itemText(i), kinds[i]);
        for (int i = 0; i < endings.size(); ++i) {
            QCOMPARE(box->goal_editor->ending_combo->itemText(i), endings[i]);
        }
        QCOMPARE(box->apply_button->text(), QStringLiteral("Preis übernehmen"));
        // Default goal: a profit of 3,00 €.
        QCOMPARE(box->goal_editor->value_input->text(), QStringLiteral("3,00 €"));
        QCOMPARE(box->target_price_label->text(), euros("23.29"));
        QCOMPARE(box->break_even_label->text(), euros("18.83"));
        QVERIFY(box->apply_button->isEnabled());
        // Asks whether the label itself is hidden inside the box, whatever the state of the window
        // around it.
        QVERIFY(!box->message_label->isVisibleTo(box));
    }

    void typing_a_goal_updates_the_box_with_every_key() {
        auto tab = make_tab(Channel::EBAY);
        TargetPriceBox* box = tab->target_price_box;
        // Listening starts before the kind is chosen, so that switch is counted along with the
        // typed keys.
        QSignalSpy goals(tab.get(), &CalculationTab::target_goal_changed);
        choose(box->goal_editor->kind_combo, 1);  // Gewinnmarge in %
        QCOMPARE(box->goal_editor->value_input->suffix(), QStringLiteral(" %"));

        box->goal_editor->value_input->setFocus();
        box->goal_editor->value_input->selectAll();
        QTest::keyClick(box->goal_editor->value_input, Qt::Key_2);
        // Solves the expected price from the same example input the tab was filled with. The
        // result is dereferenced unchecked, so it suits goals within reach only.
        const auto price_for = [&](const char* margin) {
            const TargetPriceResult result = solve_target_price(
                calculator, example(Channel::EBAY), {TargetKind::MARGIN_PERCENT, dec(margin)});
            return QString::fromStdString(format_currency(*result.sales_gross));
        };
        // One key is enough: "2" has replaced the whole number, the goal is 2 %, and the price for
        // it must be there before the "5" makes it 25 %.
        QCOMPARE(box->target_price_label->text(), price_for("2.00"));
        QTest::keyClick(box->goal_editor->value_input, Qt::Key_5);
        QCOMPARE(box->target_price_label->text(), euros("29.68"));
        // Still the 18.83 of the default goal: the break-even price depends on the input and not
        // on the goal.
        QCOMPARE(box->break_even_label->text(), euros("18.83"));

        // One signal for the kind and one for each of the two keys. The exact number per switch is
        // checked in switching_the_kind_starts_at_its_usual_goal().
        QVERIFY(goals.count() >= 3);
        const QList<QVariant> last = goals.last();
        QCOMPARE(qvariant_cast<Channel>(last.at(0)), Channel::EBAY);
        const TargetGoal goal = qvariant_cast<TargetGoal>(last.at(1));
        QCOMPARE(goal.kind, TargetKind::MARGIN_PERCENT);
        QVERIFY(goal.value.identical(dec("25.00")));

        // A price ending moves the price up to the next such price.
        choose(box->goal_editor->ending_combo, 1);  // ,99
        QCOMPARE(box->target_price_label->text(), euros("29.99"));
        QCOMPARE(qvariant_cast<TargetGoal>(goals.last().at(1)).ending, PriceEnding::CENTS_99);
    }

    void changed_input_updates_the_box_like_the_result_panel() {
        auto tab = make_tab(Channel::EBAY);
        TargetPriceBox* box = tab->target_price_box;
        tab->purchase_input->setFocus();
        tab->purchase_input->selectAll();
        QTest::keyClicks(tab->purchase_input, QStringLiteral("11"));
        // Read back after typing, so the expected price rests on what the tab made of the keys.
        // The goal was not touched and is still the default profit of 3.00.
        const CalculationInput input = tab->current_calculation_input();
        const TargetPriceResult expected =
            solve_target_price(calculator, input, {TargetKind::PROFIT_EUR, dec("3.00")});
        QCOMPARE(box->target_price_label->text(),
                 QString::fromStdString(format_currency(*expected.sales_gross)));
        // Without a sales price the box still knows what to charge.
        tab->sales_gross_input->setFocus();
        tab->sales_gross_input->selectAll();
        // A price of 0 leaves the tab without a result. The target price must stay as it was,
        // since the solver looks for a sales price of its own; that is why the expected value from
        // before can be used again.
        QTest::keyClick(tab->sales_gross_input, Qt::Key_0);
        QVERIFY(!tab->current_result());
        QCOMPARE(box->target_price_label->text(),
                 QString::fromStdString(format_currency(*expected.sales_gross)));
    }

    void taking_the_price_over_reaches_the_goal_in_the_result_panel_data() {
        // Column names and types must match the QFETCH lines of the test exactly, or fetching
        // fails at run time.
        QTest::addColumn<Channel>("channel");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("goal");
        QTest::addColumn<QString>("result_key");
        // Gives three rows per channel, one for each kind of goal. The number is the index in the
        // kind list and the last column the key of the matching result label, so the two must be
        // kept in step.
        for (Channel channel : enum_members<Channel>()) {
            const QString name = QString::fromUtf8(enum_text(channel).data());
            QTest::newRow(qPrintable(name + " profit")) << channel << 0 << "3,00" << "profit_eur";
            QTest::newRow(qPrintable(name + " margin")) << channel << 1 << "25,00" << "profit_margin";
            QTest::newRow(qPrintable(name + " markup")) << channel << 2 << "30,00" << "markup";
        }
    }

    // Follows the price all the way round: goal to box, button to sales price field, field to
    // result, and there the wanted figure must be reached.
    void taking_the_price_over_reaches_the_goal_in_the_result_panel() {
        QFETCH(Channel, channel);
        QFETCH(int, kind);
        QFETCH(QString, goal);
        QFETCH(QString, result_key);
        auto tab = make_tab(channel);
        TargetPriceBox* box = tab->target_price_box;
        choose(box->goal_editor->kind_combo, kind);
        type_goal(box->goal_editor, goal);
        // Kept before the click, as the text that both the input and the field must show
        // afterwards. A "-" would mean that the box found no price.
        const QString price = box->target_price_label->text();
        QVERIFY(price != QStringLiteral("-"));

        QTest::mouseClick(box->apply_button, Qt::LeftButton);
        QCOMPARE(QString::fromStdString(format_currency(tab->current_input()->sales_gross)), price);
        QCOMPARE(tab->sales_gross_input->text(), price);
        QVERIFY(tab->current_result());
        const CalculationResult& result = *tab->current_result();
        // The goal is written as typed, with a comma, while the parser is given a point: "25,00"
        // becomes "25.00".
        const Decimal wanted = Decimal::parse(QString(goal).replace(',', '.').toStdString());
        const Decimal& reached = result_key == "profit_eur"      ? result.profit_eur
                                 : result_key == "profit_margin" ? result.profit_margin_percent
                                                                 : result.markup_on_total_cost_percent;
        // At least and not equal, because prices move in whole cents and the first one that meets
        // the goal may overshoot it slightly.
        QVERIFY2(reached >= wanted, reached.to_string().c_str());
        // The panel shows that figure.
        const QString shown = result_key == "profit_eur"
                                  ? QString::fromStdString(format_currency(reached))
                                  : QString::fromStdString(format_percent(reached));
        QCOMPARE(tab->result_labels.at(result_key.toStdString())->text(), shown);
        // One cent less would miss the goal: the box's price is the smallest.
        const Decimal cent_less = tab->current_input()->sales_gross - dec("0.01");
        // This holds because no price ending is chosen here. With ",99" the eBay price for 25 %
        // rises from 29.68 to 29.99, and a cent less could still meet the goal.
        const CalculationResult below = calculator.calculate(with_sales_gross(*tab->current_input(), cent_less));
        QVERIFY(!meets_target(below, box->goal().target()));
    }

    void switching_the_kind_starts_at_its_usual_goal() {
        auto tab = make_tab(Channel::EBAY);
        TargetPriceBox* box = tab->target_price_box;
        QSignalSpy goals(tab.get(), &CalculationTab::target_goal_changed);
        // A value other than the usual 3,00, so the last step back to the profit proves that the
        // typed goal is not brought back.
        type_goal(box->goal_editor, QStringLiteral("7,00"));
        QComboBox* kind = box->goal_editor->kind_combo;
        kind->setFocus();
        const struct {
            Qt::Key key;
            TargetKind kind;
            const char* value;
            QString text;
        } steps[] = {
            {Qt::Key_Down, TargetKind::MARGIN_PERCENT, "25.00", QStringLiteral("25,00 %")},
            {Qt::Key_Down, TargetKind::MARKUP_PERCENT, "30.00", QStringLiteral("30,00 %")},
            {Qt::Key_Up, TargetKind::MARGIN_PERCENT, "25.00", QStringLiteral("25,00 %")},
            {Qt::Key_Up, TargetKind::PROFIT_EUR, "3.00", QStringLiteral("3,00 €")},
        };
        for (const auto& step : steps) {
            // Emptied before each step, so the count of one below belongs to this key press alone.
            goals.clear();
            QTest::keyClick(kind, step.key);
            QCOMPARE(box->goal_editor->value_input->text(), step.text);
            // One signal with the new goal, and the price follows it.
            QCOMPARE(goals.size(), 1);
            const TargetGoal goal = goals.front().at(1).value<TargetGoal>();
            QCOMPARE(goal.kind, step.kind);
            QCOMPARE(goal.value, dec(step.value));
            const TargetPriceResult result =
                solve_target_price(calculator, example(Channel::EBAY), {step.kind, dec(step.value)});
            QCOMPARE(box->target_price_label->text(),
                     QString::fromStdString(format_currency(*result.sales_gross)));
        }
    }

    void unreachable_goal_says_why_and_offers_no_price() {
        auto tab = make_tab(Channel::SHOP);
        TargetPriceBox* box = tab->target_price_box;
        choose(box->goal_editor->kind_combo, 1);
        // One hundredth above the limit of 100 %, the smallest step that two decimals allow.
        type_goal(box->goal_editor, QStringLiteral("100,01"));
        QCOMPARE(box->target_price_label->text(), QStringLiteral("-"));
        QVERIFY(!box->apply_button->isEnabled());
        QVERIFY(box->message_label->isVisible());
        QCOMPARE(box->message_label->text(),
                 QStringLiteral("Eine Gewinnmarge über 100 % erreicht kein Preis, denn der Gewinn "
                                "ist nie größer als der Nettoumsatz."));
        // Costs can be covered even if the goal cannot be met, so this price stays while the other
        // turns into "-".
        QCOMPARE(box->break_even_label->text(), euros("10.02"));
        // Back to a goal within reach: the message goes.
        type_goal(box->goal_editor, QStringLiteral("25"));
        QCOMPARE(box->target_price_label->text(), euros("15.23"));
        QVERIFY(!box->message_label->isVisible());
        QVERIFY(box->apply_button->isEnabled());
    }

    void a_stored_goal_is_shown_without_a_signal() {
        auto tab = make_tab(Channel::AMAZON);
        QSignalSpy goals(tab.get(), &CalculationTab::target_goal_changed);
        // The ending is part of the stored goal: the price below is the first one ending in ,90
        // that reaches a markup of 30 %.
        const TargetGoal goal{TargetKind::MARKUP_PERCENT, dec("30.00"), PriceEnding::CENTS_90};
        tab->target_price_box->set_goal(goal);
        QCOMPARE(goals.count(), 0);
        QVERIFY(tab->target_price_box->goal() == goal);
        QCOMPARE(tab->target_price_box->goal_editor->value_input->text(), QStringLiteral("30,00 %"));
        QCOMPARE(tab->target_price_box->target_price_label->text(), euros("30.90"));
    }

    void goal_setting_text_round_trip() {
        const TargetGoal goal{TargetKind::MARGIN_PERCENT, dec("25.50"), PriceEnding::CENTS_95};
        const QString text = target_goal_to_setting(goal);
        // The text is compared as a whole, so the order of the keys and the value as a string,
        // with its last zero, belong to the stored format.
        QCOMPARE(text, QStringLiteral(R"({"ending":"95","kind":"margin_percent","value":"25.50"})"));
        QVERIFY(target_goal_from_setting(text) == goal);
        // Unusable texts give no goal instead of a default one: among them an array, the unknown
        // kind "profit", a value that is no number, a value stored as a JSON number instead of a
        // string, and an object that is not closed.
        for (const char* bad : {"", "[]", "{\"kind\":\"profit\",\"value\":\"1.00\"}",
                                "{\"kind\":\"profit_eur\",\"value\":\"abc\"}",
                                "{\"kind\":\"profit_eur\",\"value\":1}", "{\"kind\":\"profit_eur\""}) {
            QVERIFY2(!target_goal_from_setting(QString::fromUtf8(bad)), bad);
        }
        // A goal stored without an ending has none.
        QVERIFY(target_goal_from_setting(R"({"kind":"profit_eur","value":"3.00"})")->ending ==
                PriceEnding::NONE);
    }
};

// Supplies a main() with the QApplication that widgets need. The moc include has to follow because
// the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TargetPriceBoxTest)
#include "target_price_box_test.moc"
