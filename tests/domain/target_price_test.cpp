/*
 * Checks solve_target_price, which finds the smallest gross sales price in whole cents that brings
 * profit, margin or markup up to a goal, optionally with a fixed price ending. Worked examples
 * with known prices come first, then rounding edges, goals without an answer and price endings.
 * The hard cases read each input's figures at every cent up to 300 € once, and compare the
 * solver's answers with that table. Many tests pass in a counting calculation, so that they also
 * limit how many prices the solver may try. The last parts cover the memo that repeats an
 * unchanged answer and seeded random inputs held against an independent bound.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <optional>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "domain/target_price.h"
#include "domain/target_price_memo.h"

namespace gewinnrechner {
namespace {

// A goal within the rounding room above the highest figure the fees allow.
const std::string TOO_CLOSE_UNREACHABLE =
    "Das Ziel liegt so knapp über dem, was mit diesen Gebühren höchstens erreichbar ist, dass es "
    "kein Preis erreicht.";

Decimal D(const char* text) { return Decimal::parse(text); }
// Fits only values of zero or more, since the sign is fixed. The exponent of -2 turns 2904 into
// 29,04.
Decimal cents(std::int64_t value) {
    return Decimal::from_parts(false, static_cast<DecimalCoefficient>(value), -2);
}
// Takes the coefficient as it stands, so the price must have exactly two places. The random test
// checks that scale on the answers it reads.
std::int64_t cents_of(const Decimal& price) { return static_cast<std::int64_t>(price.coefficient()); }

const ProfitCalculator CALCULATOR;

// The price replaces the one in the input, which is why the sales prices written in the examples
// below have no effect on the figures.
CalculationResult at(const CalculationInput& input, const Decimal& price) {
    return CALCULATOR.calculate(with_sales_gross(input, price));
}

// The goal checked directly on the result's rounded figures.
bool reaches(const CalculationInput& input, std::int64_t price_cents, const PriceTarget& target) {
    const CalculationResult result = at(input, cents(price_cents));
    // A figure equal to the goal is enough. The result's figures are already rounded to two
    // places, and the goal is compared with those and not with the exact ratio behind them.
    switch (target.kind) {
        case TargetKind::PROFIT_EUR:
            return !(result.profit_eur < target.value);
        case TargetKind::MARGIN_PERCENT:
            return !(result.profit_margin_percent < target.value);
        case TargetKind::MARKUP_PERCENT:
            return !(result.markup_on_total_cost_percent < target.value);
    }
    return false;
}

// Break-even is at 10,02 €: with 4,90 € shipping the gross is 14,92 €, the net 12,54 €, the PayPal
// fee 0,84 €, and 7,50 + 4,20 + 0,84 is 12,54 € as well. At 10,01 € the net is one cent lower and
// the fee is the same, which leaves a loss of a cent.
CalculationInput shop_example() {
    return {.channel = Channel::SHOP, .purchase_net = D("7.50"), .shipping_cost = D("4.20"),
            .sales_gross = D("19.90"), .vat_rate_percent = D("19.00"),
            .shipping_charge_gross = D("4.90"), .paypal_percent_fee = D("2.99"),
            .paypal_fixed_fee = D("0.39")};
}

// The two profit modes share all other fields, so the difference between their prices in
// example_cases comes only from how the platform fee is counted.
CalculationInput ebay_example(ProfitMode mode) {
    return {.channel = Channel::EBAY, .purchase_net = D("10.00"), .shipping_cost = D("5.49"),
            .sales_gross = D("29.90"), .vat_rate_percent = D("19.00"),
            .shipping_charge_gross = D("5.00"), .platform_percent_fee = D("12.00"),
            .platform_fixed_fee = D("0.45"), .ad_percent_fee = D("3.00"),
            .ad_fixed_cost = D("0.00"), .ebay_profit_mode = mode};
}

CalculationInput amazon_fbm_example() {
    return {.channel = Channel::AMAZON, .purchase_net = D("8.00"), .shipping_cost = D("4.90"),
            .sales_gross = D("24.99"), .vat_rate_percent = D("19.00"),
            .shipping_charge_gross = D("0.00"), .platform_percent_fee = D("15.00"),
            .platform_fixed_fee = D("0.99"), .ad_percent_fee = D("5.00"),
            .ad_fixed_cost = D("0.00")};
}

// Has the same purchase, platform fee and advertising values as the FBM example. Under FBA the
// 4,90 € shipping cost drops out and the FBA fees and the preparation cost take its place, and
// here the percentage fee is taken from the net sales.
CalculationInput amazon_fba_example() {
    return {.channel = Channel::AMAZON, .purchase_net = D("8.00"), .shipping_cost = D("4.90"),
            .sales_gross = D("24.99"), .vat_rate_percent = D("19.00"),
            .shipping_charge_gross = D("0.00"), .platform_percent_fee = D("15.00"),
            .platform_fixed_fee = D("0.99"), .ad_percent_fee = D("5.00"),
            .ad_fixed_cost = D("0.00"), .amazon_profit_mode = ProfitMode::CONSERVATIVE_CASH,
            .amazon_fulfillment_mode = AmazonFulfillmentMode::FBA,
            .amazon_fee_basis_mode = AmazonFeeBasisMode::NET_SALES,
            .amazon_fba_fulfillment_fee_net = D("3.20"), .amazon_fba_storage_cost_net = D("0.15"),
            .amazon_fba_additional_cost_net = D("0.00"), .amazon_preparation_cost_net = D("0.25")};
}

// Every cent from 0,01 € up to the answer: the answer reaches the goal, and no
// smaller price does.
void expect_smallest_from_one_cent(const CalculationInput& input, const PriceTarget& target,
                                   const Decimal& answer) {
    ASSERT_TRUE(reaches(input, cents_of(answer), target)) << answer.to_string();
    // Starts at one cent and leaves out nothing, because a figure can reach the goal, dip and
    // reach it again. Only a full scan shows that the answer is the first such price. An answer of
    // 0,01 € has nothing below it to check.
    for (std::int64_t price = 1; price < cents_of(answer); ++price) {
        ASSERT_FALSE(reaches(input, price, target))
            << cents(price).to_string() << " already reaches the goal, answer " << answer.to_string();
    }
}

// --- The worked examples ----------------------------------------------------

struct ExampleCase {
    const char* name;
    CalculationInput input;
    // Break-even, profit 3,00 €, margin 25,00 %, markup 30,00 %.
    std::vector<const char*> prices;
};

void PrintTo(const ExampleCase& example, std::ostream* out) { *out << example.name; }

// Returns fresh copies, so tests outside the parameterised suite can walk through the same
// examples. Every list of prices has to follow the order of example_targets.
std::vector<ExampleCase> example_cases() {
    return {
        {"Shop", shop_example(), {"10.02", "13.72", "15.23", "14.72"}},
        {"EbayNetBusiness", ebay_example(ProfitMode::NET_BUSINESS), {"17.93", "22.25", "27.87", "26.81"}},
        {"EbayConservativeCash", ebay_example(ProfitMode::CONSERVATIVE_CASH),
         {"18.83", "23.29", "29.68", "28.50"}},
        {"AmazonFbmGrossBasis", amazon_fbm_example(), {"21.42", "26.05", "31.69", "30.56"}},
        {"AmazonFbaNetSalesBasis", amazon_fba_example(), {"19.71", "24.33", "29.18", "28.12"}},
    };
}

// The position matters: entry i belongs to prices[i] of each ExampleCase. A goal added or moved
// here needs the same change in every list of prices.
const std::vector<PriceTarget>& example_targets() {
    static const std::vector<PriceTarget> targets{
        {TargetKind::PROFIT_EUR, D("0.00")},
        {TargetKind::PROFIT_EUR, D("3.00")},
        {TargetKind::MARGIN_PERCENT, D("25.00")},
        {TargetKind::MARKUP_PERCENT, D("30.00")},
    };
    return targets;
}

class WorkedExampleTarget : public ::testing::TestWithParam<ExampleCase> {};

TEST_P(WorkedExampleTarget, EachGoalKindGivesTheSmallestPrice) {
    const ExampleCase& example = GetParam();
    // Runs all four goals on one example. The expected text price and the cent-by-cent scan check
    // the same answer in two ways, so a wrong figure in the table shows up as well.
    for (std::size_t i = 0; i < example_targets().size(); ++i) {
        const PriceTarget& target = example_targets()[i];
        const TargetPriceResult result = solve_target_price(CALCULATOR, example.input, target);
        ASSERT_TRUE(result.sales_gross) << result.message;
        EXPECT_TRUE(result.sales_gross->identical(D(example.prices[i])))
            << "goal " << i << ": " << result.sales_gross->to_string() << ", expected "
            << example.prices[i];
        // The message is kept for the case without a price, so it has to be empty when there is
        // one.
        EXPECT_TRUE(result.message.empty());
        expect_smallest_from_one_cent(example.input, target, *result.sales_gross);
    }
}

TEST_P(WorkedExampleTarget, SalesPriceAndTextsOfTheInputDoNotMatter) {
    const ExampleCase& example = GetParam();
    const CalculationInput& in = example.input;
    // Even a sales price of zero must not disturb the solve, since the solver puts in its own
    // prices. Index 1 of the prices is the goal of 3,00 € profit used here.
    const CalculationInput other = with_sales_gross(in, D("0.00"));
    const PriceTarget target{TargetKind::PROFIT_EUR, D("3.00")};
    EXPECT_TRUE(solve_target_price(CALCULATOR, other, target).sales_gross->identical(D(example.prices[1])));
}

// Test names end in the example's name, which is why those names hold only letters: GoogleTest
// accepts letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(Channels, WorkedExampleTarget, ::testing::ValuesIn(example_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Rounding at the edge ---------------------------------------------------

TEST(TargetPrice, MarginGoalMetExactlyAtAHalfCentTie) {
    // Without VAT and fees: at 200,00 € the margin is 49,99 / 200 = 24,995 %,
    // which the result panel rounds up to 25,00 %; at 199,99 € it is 24,99 %.
    const CalculationInput input{.channel = Channel::SHOP, .purchase_net = D("150.01"),
                                 .shipping_cost = D("0.00"), .sales_gross = D("1.00"),
                                 .vat_rate_percent = D("0.00")};
    const PriceTarget target{TargetKind::MARGIN_PERCENT, D("25.00")};
    const TargetPriceResult result = solve_target_price(CALCULATOR, input, target);
    ASSERT_TRUE(result.sales_gross);
    // At 199,99 € the margin is 49,98 / 199,99 = 24,991 %, which rounds down. Comparing the exact
    // ratio with 25 % would give 200,02 € instead, so this pins the rule that the rounded figure
    // counts.
    EXPECT_TRUE(result.sales_gross->identical(D("200.00")));
    EXPECT_TRUE(at(input, D("200.00")).profit_margin_percent.identical(D("25.00")));
    EXPECT_TRUE(at(input, D("199.99")).profit_margin_percent.identical(D("24.99")));
}

TEST(TargetPrice, MarginOfExactly100PercentWhereTheRoundedMarginShowsIt) {
    // 7,50 € of cost disappear in the rounding once the net sales reach
    // 150.000 €: 149.992,50 / 150.000 = 99,995 % shows as 100,00 %.
    const CalculationInput input{.channel = Channel::SHOP, .purchase_net = D("7.50"),
                                 .shipping_cost = D("0.00"), .sales_gross = D("1.00"),
                                 .vat_rate_percent = D("19.00")};
    const PriceTarget target{TargetKind::MARGIN_PERCENT, D("100.00")};
    const TargetPriceResult result = solve_target_price(CALCULATOR, input, target);
    ASSERT_TRUE(result.sales_gross) << result.message;
    // 178.500 / 1,19 is exactly 150.000 € net. One cent less gives 149.999,99 €, where 7,50 € of
    // cost is a hair more than 0,005 % and the margin rounds down to 99,99 %.
    EXPECT_TRUE(result.sales_gross->identical(D("178500.00")));
    EXPECT_TRUE(at(input, D("178500.00")).profit_margin_percent.identical(D("100.00")));
    EXPECT_TRUE(at(input, D("178499.99")).profit_margin_percent.identical(D("99.99")));

    // Without any cost every price shows 100,00 %.
    const CalculationInput free{.channel = Channel::SHOP, .purchase_net = D("0.00"),
                                .shipping_cost = D("0.00"), .sales_gross = D("1.00"),
                                .vat_rate_percent = D("19.00")};
    // 0,01 € gross is 0,0084 € net and rounds up to one cent, so there is a net price to divide
    // by. With no cost the profit equals it and the margin is full from the first cent.
    EXPECT_TRUE(solve_target_price(CALCULATOR, free, target).sales_gross->identical(D("0.01")));
}

TEST(TargetPrice, GoalWithMorePlacesIsReachedByTheRoundedFigure) {
    // The figures have two places: 25,001 % needs a shown 25,01 %.
    const CalculationInput input = ebay_example(ProfitMode::NET_BUSINESS);
    const auto price = [&](const char* goal) {
        return *solve_target_price(CALCULATOR, input, {TargetKind::MARGIN_PERCENT, D(goal)}).sales_gross;
    };
    EXPECT_TRUE(price("25.001").identical(price("25.01")));
    // The other direction: a shown 24,99 % is below 24,999 %, so the goal needs a shown 25,00 %
    // and ends at the same price as that goal.
    EXPECT_TRUE(price("24.999").identical(price("25.00")));
    EXPECT_TRUE(price("25.00").identical(D("27.87")));
}

TEST(TargetPrice, ProfitThatDipsAsThePriceRisesKeepsTheSmallestPrice) {
    // eBay, conservative cash: 29,04 € earns 6,87 €, 29,05 € only 6,86 €.
    const CalculationInput input = ebay_example(ProfitMode::CONSERVATIVE_CASH);
    // The net is 28,61 € at both prices, since 34,04 and 34,05 € divided by 1,19 round alike. The
    // fee, however, moves from 4,53 to 4,54 €, so the extra cent of price costs a cent of profit.
    ASSERT_TRUE(at(input, D("29.04")).profit_eur.identical(D("6.87")));
    ASSERT_TRUE(at(input, D("29.05")).profit_eur.identical(D("6.86")));
    const PriceTarget target{TargetKind::PROFIT_EUR, D("6.87")};
    const TargetPriceResult result = solve_target_price(CALCULATOR, input, target);
    ASSERT_TRUE(result.sales_gross);
    EXPECT_TRUE(result.sales_gross->identical(D("29.04")));
    expect_smallest_from_one_cent(input, target, *result.sales_gross);
    // A profit of 7,54 € is first reached before a dip of two cents.
    ASSERT_TRUE(at(input, D("30.05")).profit_eur.identical(D("7.53")));
    // At 30,04 € the fee is 4,65 €, with VAT 5,53 €; one cent later it is 4,66 €, with VAT 5,55 €.
    // Net and advertising do not move, so the profit falls from 7,55 to 7,53 €. The solver has to
    // stop before that drop and not at the later price where the figure recovers.
    const TargetPriceResult before_dip =
        solve_target_price(CALCULATOR, input, {TargetKind::PROFIT_EUR, D("7.55")});
    EXPECT_TRUE(before_dip.sales_gross->identical(D("30.04")));
}

// --- Goals no price reaches -------------------------------------------------

TEST(TargetPrice, UnreachableGoalsSayWhy) {
    const CalculationInput ebay = ebay_example(ProfitMode::NET_BUSINESS);
    // The fee takes 90 % of the gross price, which at 19 % VAT is already 107 % of the net, and
    // advertising takes 10 % more. Each higher price therefore loses more, apart from rounding.
    const CalculationInput all_fees{.channel = Channel::EBAY, .purchase_net = D("10.00"),
                                    .shipping_cost = D("5.49"), .sales_gross = D("29.90"),
                                    .vat_rate_percent = D("19.00"),
                                    .platform_percent_fee = D("90.00"),
                                    .ad_percent_fee = D("10.00")};
    // Breaks two rules at once, so that the expected message shows both reasons joined in one
    // text.
    const CalculationInput rejected{.channel = Channel::SHOP, .purchase_net = D("-1.00"),
                                    .shipping_cost = D("0.00"), .sales_gross = D("19.90"),
                                    .vat_rate_percent = D("100.00")};
    const CalculationInput no_cost{.channel = Channel::SHOP, .purchase_net = D("0.00"),
                                   .shipping_cost = D("0.00"), .sales_gross = D("19.90"),
                                   .vat_rate_percent = D("19.00")};
    // Without VAT, a fee of 100 % takes exactly what the price brings in. The profit is -1,00 € at
    // any price, neither rising nor falling.
    const CalculationInput whole_price_fee{.channel = Channel::SHOP, .purchase_net = D("1.00"),
                                           .shipping_cost = D("0.00"), .sales_gross = D("19.90"),
                                           .vat_rate_percent = D("0.00"),
                                           .paypal_percent_fee = D("100.00")};
    // The name appears only in failure output, so that a failing row can be told from the others
    // in the loop below.
    struct Case {
        const char* name;
        CalculationInput input;
        PriceTarget target;
        std::string message;
    };
    // One row for each reason the solver can give here. The texts are compared in full, so a
    // change of wording in the solver has to be repeated in this table.
    const std::vector<Case> cases{
        {"percentages eat the net price", all_fees, {TargetKind::PROFIT_EUR, D("0.00")},
         "Kein Preis erreicht das Ziel: Gebühren und Werbekosten in Prozent zehren den ganzen "
         "Nettopreis auf."},
        {"margin above 100 %", ebay, {TargetKind::MARGIN_PERCENT, D("100.01")},
         "Eine Gewinnmarge über 100 % erreicht kein Preis, denn der Gewinn ist nie größer als "
         "der Nettoumsatz."},
        {"margin beyond what the fees leave", ebay, {TargetKind::MARGIN_PERCENT, D("90.00")},
         "Diese Gewinnmarge erreicht kein Preis: Gebühren und Werbekosten in Prozent lassen keine "
         "so hohe Marge zu."},
        {"markup beyond what the fees leave", ebay, {TargetKind::MARKUP_PERCENT, D("600.00")},
         "Diesen Aufschlag erreicht kein Preis: Gebühren und Werbekosten in Prozent lassen keinen "
         "so hohen Aufschlag zu."},
        {"markup without cost", no_cost, {TargetKind::MARKUP_PERCENT, D("10.00")},
         "Ohne Kosten gibt es keinen Aufschlag auf Kosten, daher erreicht kein Preis dieses Ziel."},
        {"profit above the highest price", ebay, {TargetKind::PROFIT_EUR, D("90000000.00")},
         "Das Ziel wird erst über dem höchsten Verkaufspreis von 99.999.999,99 € erreicht."},
        // The fee takes the whole price, so the profit stays at -1,00 €; the
        // bound leaves a cent of room, which the exact search closes.
        {"goal within the rounding room above what the fees allow", whole_price_fee,
         {TargetKind::PROFIT_EUR, D("-0.99")}, TOO_CLOSE_UNREACHABLE},
        {"rejected input", rejected, {TargetKind::PROFIT_EUR, D("3.00")},
         "Kein Zielpreis, weil die Eingaben ungültig sind: Das Feld 'Einkauf netto' darf nicht "
         "negativ sein. Die Umsatzsteuer muss zwischen 0 und 99,99 Prozent liegen."},
    };
    for (const Case& c : cases) {
        const TargetPriceResult result = solve_target_price(CALCULATOR, c.input, c.target);
        // EXPECT lets the remaining rows run after a failure. The price in the message is read
        // only when the check fails, which is just when there is a price to read.
        EXPECT_FALSE(result.sales_gross) << c.name << ": " << result.sales_gross->to_string();
        EXPECT_EQ(result.message, c.message) << c.name;
    }
    // The lower bound refuses a rejected input too, and does so with an empty result instead of an
    // exception.
    EXPECT_FALSE(target_price_lower_bound(rejected, {TargetKind::PROFIT_EUR, D("3.00")}));
    // A markup of zero needs no cost: 0,01 € shows 0,00 %.
    EXPECT_TRUE(solve_target_price(CALCULATOR, no_cost, {TargetKind::MARKUP_PERCENT, D("0.00")})
                    .sales_gross->identical(D("0.01")));
    // The goal equals the constant profit, so the first cent reaches it. One cent more, -0,99 €,
    // is the row above that no price reaches.
    EXPECT_TRUE(solve_target_price(CALCULATOR, whole_price_fee, {TargetKind::PROFIT_EUR, D("-1.00")})
                    .sales_gross->identical(D("0.01")));
    // A goal the first cent already reaches, with percentages that eat everything.
    EXPECT_TRUE(solve_target_price(CALCULATOR, all_fees, {TargetKind::PROFIT_EUR, D("-20.00")})
                    .sales_gross->identical(D("0.01")));
    // The profit only falls from there: no price ending in ,99 reaches what
    // 0,50 € earns, which a few calculations show.
    const PriceTarget half_euro{TargetKind::PROFIT_EUR, at(all_fees, D("0.50")).profit_eur};
    std::int64_t calculations = 0;
    // Wraps the real calculation and counts its calls. The solver takes any calculation with this
    // signature, so the number of prices it tries can be measured without changing it.
    const PriceCalculation counted = [&](const CalculationInput& priced) {
        ++calculations;
        return CALCULATOR.calculate(priced);
    };
    const TargetPriceResult with_ending =
        solve_target_price(counted, all_fees, half_euro, PriceEnding::CENTS_99);
    EXPECT_FALSE(with_ending.sales_gross);
    EXPECT_EQ(with_ending.message,
              "Mit der Preisendung ,99 erreicht kein Preis bis 99.999.999,99 € das Ziel.");
    // There are 100 million prices ending in ,99 up to the highest price. A limit of ten
    // calculations proves that the solver concludes from the falling profit that none will do and
    // does not try them one after another.
    EXPECT_LE(calculations, 10);
}

// --- Price endings -----------------------------------------------------------

TEST(TargetPrice, PriceEndingGivesTheSmallestSuchPriceAtOrAboveTheTarget) {
    // eBay, conservative cash: a profit of 3,00 € needs 23,29 €.
    const CalculationInput input = ebay_example(ProfitMode::CONSERVATIVE_CASH);
    const PriceTarget target{TargetKind::PROFIT_EUR, D("3.00")};
    // 23,29 € is the plain answer, and every ending moves up within the same euro: ,90 gives 23,90
    // €, ,95 gives 23,95 € and ,99 gives 23,99 €.
    const std::vector<std::pair<PriceEnding, const char*>> cases{
        {PriceEnding::NONE, "23.29"},
        {PriceEnding::CENTS_99, "23.99"},
        {PriceEnding::CENTS_95, "23.95"},
        {PriceEnding::CENTS_90, "23.90"},
    };
    for (const auto& [ending, price] : cases) {
        const TargetPriceResult result = solve_target_price(CALCULATOR, input, target, ending);
        ASSERT_TRUE(result.sales_gross) << result.message;
        EXPECT_TRUE(result.sales_gross->identical(D(price)))
            << PRICE_ENDING_LABELS[ending] << ": " << result.sales_gross->to_string();
        // The profit can dip above the plain answer, so a price moved up to an ending has to be
        // judged again and may not be taken as good because it is higher.
        EXPECT_TRUE(reaches(input, cents_of(*result.sales_gross), target));
    }
    // A target price that already has the ending stays.
    const PriceTarget at_ending{TargetKind::PROFIT_EUR, at(input, D("23.90")).profit_eur};
    // Makes sure that 23,90 € is itself the smallest price for its own profit. If a cheaper price
    // earned as much, the next check would no longer show that a fitting price is left alone.
    ASSERT_TRUE(solve_target_price(CALCULATOR, input, at_ending).sales_gross->identical(D("23.90")));
    EXPECT_TRUE(solve_target_price(CALCULATOR, input, at_ending, PriceEnding::CENTS_90)
                    .sales_gross->identical(D("23.90")));
    // The same goal with another ending has to move on from 23,90 €, by five cents to the next
    // price ending in ,95.
    EXPECT_TRUE(solve_target_price(CALCULATOR, input, at_ending, PriceEnding::CENTS_95)
                    .sales_gross->identical(D("23.95")));
}

TEST(TargetPrice, PriceEndingSkipsAnEndingWhereTheProfitDips) {
    // Amazon FBM: a profit of 0,96 € needs 22,89 €, but 22,90 € earns less
    // than 22,89 €; the next price ending in ,90 that reaches it is 23,90 €.
    const CalculationInput input = amazon_fbm_example();
    const PriceTarget target{TargetKind::PROFIT_EUR, D("0.96")};
    ASSERT_TRUE(solve_target_price(CALCULATOR, input, target).sales_gross->identical(D("22.89")));
    // Net sales are 19,24 € at 22,89 and at 22,90 €, but the fee goes from 4,42 to 4,43 € and the
    // profit drops to 0,95 €. The nearest price with the ending therefore misses the goal, and the
    // search has to go on by whole euros.
    ASSERT_FALSE(reaches(input, 2290, target));
    const TargetPriceResult result =
        solve_target_price(CALCULATOR, input, target, PriceEnding::CENTS_90);
    ASSERT_TRUE(result.sales_gross);
    EXPECT_TRUE(result.sales_gross->identical(D("23.90")));
}

TEST(TargetPrice, StoredTextsOfKindsAndEndings) {
    EXPECT_EQ(enum_text(TargetKind::MARGIN_PERCENT), "margin_percent");
    EXPECT_EQ(enum_from_text<TargetKind>("markup_percent"), TargetKind::MARKUP_PERCENT);
    // The stored form of an ending is its bare digits. The scan test below turns that text into a
    // number with std::stoll, so a comma in it would break that test.
    EXPECT_EQ(enum_text(PriceEnding::CENTS_95), "95");
    EXPECT_EQ(enum_from_text<PriceEnding>("none"), PriceEnding::NONE);
    // The text with a comma is how an ending is shown, not how it is stored. It has to be refused
    // instead of being read leniently.
    EXPECT_THROW(enum_from_text<PriceEnding>(",99"), EnumValueError);
    EXPECT_EQ(TARGET_KIND_LABELS[TargetKind::PROFIT_EUR], "Gewinn in €");
    EXPECT_EQ(PRICE_ENDING_LABELS[PriceEnding::NONE], "keine");
}

// --- Hard cases against a scan of every cent --------------------------------

// One input with every channel's judged figures at each cent from 0,01 € up
// to the scanned limit, read once.
struct ScannedInput {
    // Only the pointer is kept. The names passed in are string literals, which live as long as the
    // program.
    const char* name;
    CalculationInput input;
    std::vector<Decimal> profit;  // index: price in cents; 0 unused
    // Margin and markup use the same index as profit, the price in cents, so the three vectors
    // always have to grow together.
    std::vector<Decimal> margin;
    std::vector<Decimal> markup;

    // Gives the same verdict as reaches, but from the table, without a calculation. The price is
    // not checked against the range, so it has to lie between 1 and limit().
    bool meets(std::int64_t price, const PriceTarget& target) const {
        const auto index = static_cast<std::size_t>(price);
        switch (target.kind) {
            case TargetKind::PROFIT_EUR:
                return !(profit[index] < target.value);
            case TargetKind::MARGIN_PERCENT:
                return !(margin[index] < target.value);
            case TargetKind::MARKUP_PERCENT:
                return !(markup[index] < target.value);
        }
        return false;
    }
    // The first cent from `from` up to the limit that reaches the goal, ending
    // in `ending` cents where given.
    std::optional<std::int64_t> first_meeting(const PriceTarget& target, std::int64_t from,
                                              std::optional<std::int64_t> ending) const {
        // An empty result means only that no price up to the limit reaches the goal. The solver
        // may still find one beyond it, and callers have to treat that case separately.
        for (std::int64_t price = from; price < static_cast<std::int64_t>(profit.size()); ++price) {
            if (ending && price % 100 != *ending) continue;
            if (meets(price, target)) return price;
        }
        return std::nullopt;
    }
    // One less than the size, because entry 0 is a filler: 30.000 scanned prices make 30.001
    // entries.
    std::int64_t limit() const { return static_cast<std::int64_t>(profit.size()) - 1; }
    // The highest figure of a kind within the scanned prices.
    Decimal highest(TargetKind kind) const {
        // Meant for margin and markup only, as any other kind would be answered from the markup
        // values.
        const std::vector<Decimal>& values = kind == TargetKind::MARGIN_PERCENT ? margin : markup;
        // Skips the filler at index 0. Its zero would otherwise win wherever all scanned figures
        // are negative. At least one price must have been scanned, or there is no element to
        // return.
        return *std::max_element(values.begin() + 1, values.end());
    }
};

ScannedInput scanned(const char* name, const CalculationInput& input, std::int64_t limit) {
    // Each vector starts with one filler, so that the figures of price 1 land at index 1 and a
    // price can be used as an index without a shift.
    ScannedInput scan{name, input, {D("0")}, {D("0")}, {D("0")}};
    for (std::int64_t price = 1; price <= limit; ++price) {
        const CalculationResult result = at(input, cents(price));
        scan.profit.push_back(result.profit_eur);
        scan.margin.push_back(result.profit_margin_percent);
        scan.markup.push_back(result.markup_on_total_cost_percent);
    }
    return scan;
}

// Small fixed costs, so that margin and markup come close to their highest
// values within a few hundred euros, where every cent can be scanned: every
// channel, fulfilment, profit view and fee basis, VAT of 19, 7 and 0 %, and a
// customer shipping charge with and without more than two places.
const std::vector<ScannedInput>& hard_inputs() {
    // A local static, so the scan runs once and is shared by the tests that ask for it. Its 14
    // inputs at 30.000 prices each take 420.000 calculations, too many to repeat in each test.
    static const std::vector<ScannedInput> inputs = [] {
        // 30.000 cents are 300 €. With fixed costs of well under two euros per input, the
        // percentages are close to their final level by then.
        constexpr std::int64_t LIMIT = 30'000;
        std::vector<ScannedInput> list;
        list.push_back(scanned("shop", {.channel = Channel::SHOP, .purchase_net = D("0.40"),
                                        .shipping_cost = D("0.10"), .sales_gross = D("1.00"),
                                        .vat_rate_percent = D("19.00"),
                                        .shipping_charge_gross = D("0.00"),
                                        .paypal_percent_fee = D("2.49"),
                                        .paypal_fixed_fee = D("0.35")},
                               LIMIT));
        list.push_back(scanned("shop without VAT, charge of three places",
                               {.channel = Channel::SHOP, .purchase_net = D("0.25"),
                                .shipping_cost = D("0.00"), .sales_gross = D("1.00"),
                                .vat_rate_percent = D("0.00"), .shipping_charge_gross = D("0.495"),
                                .paypal_percent_fee = D("3.49"), .paypal_fixed_fee = D("0.49")},
                               LIMIT));
        // Only percentages: margin and markup are as high as they get from
        // the first cents on, up to the rounding, and the markup stays zero
        // while the fee rounds to nothing.
        list.push_back(scanned("shop, percentages only",
                               {.channel = Channel::SHOP, .purchase_net = D("0.00"),
                                .shipping_cost = D("0.00"), .sales_gross = D("1.00"),
                                .vat_rate_percent = D("19.00"), .paypal_percent_fee = D("2.49"),
                                .paypal_fixed_fee = D("0.00")},
                               LIMIT));
        list.push_back(scanned("ebay cash, percentages only",
                               {.channel = Channel::EBAY, .purchase_net = D("0.00"),
                                .shipping_cost = D("0.00"), .sales_gross = D("1.00"),
                                .vat_rate_percent = D("19.00"), .platform_percent_fee = D("12.00"),
                                .ad_percent_fee = D("3.00"),
                                .ebay_profit_mode = ProfitMode::CONSERVATIVE_CASH},
                               LIMIT));
        // The same article in both profit views, with a customer shipping charge that even at a
        // price of one cent brings in money.
        for (const ProfitMode mode : {ProfitMode::NET_BUSINESS, ProfitMode::CONSERVATIVE_CASH}) {
            list.push_back(scanned(mode == ProfitMode::NET_BUSINESS ? "ebay net" : "ebay cash",
                                   {.channel = Channel::EBAY, .purchase_net = D("0.30"),
                                    .shipping_cost = D("0.20"), .sales_gross = D("1.00"),
                                    .vat_rate_percent = D("7.00"),
                                    .shipping_charge_gross = D("1.95"),
                                    .platform_percent_fee = D("11.00"),
                                    .platform_fixed_fee = D("0.35"), .ad_percent_fee = D("2.50"),
                                    .ad_fixed_cost = D("0.05"), .ebay_profit_mode = mode},
                                   LIMIT));
        }
        // Three nested loops give all eight combinations of fulfilment, fee basis and profit view
        // for one Amazon article, so a fault in a single combination cannot hide behind the
        // others.
        for (const AmazonFulfillmentMode fulfilment :
             {AmazonFulfillmentMode::FBM, AmazonFulfillmentMode::FBA}) {
            for (const AmazonFeeBasisMode basis :
                 {AmazonFeeBasisMode::GROSS_TRANSACTION, AmazonFeeBasisMode::NET_SALES}) {
                for (const ProfitMode mode :
                     {ProfitMode::NET_BUSINESS, ProfitMode::CONSERVATIVE_CASH}) {
                    // Indexed by fulfilment, basis and mode in that order, where each comparison
                    // below gives 0 or 1. For example [1][0][1] is FBA, gross basis, cash view.
                    static const char* names[2][2][2] = {
                        {{"amazon fbm gross net", "amazon fbm gross cash"},
                         {"amazon fbm net-sales net", "amazon fbm net-sales cash"}},
                        {{"amazon fba gross net", "amazon fba gross cash"},
                         {"amazon fba net-sales net", "amazon fba net-sales cash"}}};
                    list.push_back(scanned(
                        names[fulfilment == AmazonFulfillmentMode::FBA]
                             [basis == AmazonFeeBasisMode::NET_SALES]
                             [mode == ProfitMode::CONSERVATIVE_CASH],
                        {.channel = Channel::AMAZON, .purchase_net = D("0.35"),
                         .shipping_cost = D("0.15"), .sales_gross = D("1.00"),
                         .vat_rate_percent = D("19.00"), .shipping_charge_gross = D("0.00"),
                         .platform_percent_fee = D("15.00"), .platform_fixed_fee = D("0.30"),
                         .ad_percent_fee = D("4.00"), .ad_fixed_cost = D("0.00"),
                         .amazon_profit_mode = mode, .amazon_fulfillment_mode = fulfilment,
                         .amazon_fee_basis_mode = basis,
                         .amazon_fba_fulfillment_fee_net = D("0.10"),
                         .amazon_fba_storage_cost_net = D("0.05"),
                         .amazon_fba_additional_cost_net = D("0.00"),
                         .amazon_preparation_cost_net = D("0.05")},
                        LIMIT));
                }
            }
        }
        return list;
    }();
    return inputs;
}

// Goals for one input: break-even and profits met only far up the scanned
// prices; margins and markups at the highest value the scanned prices reach
// and a few hundredths below it, where the rounding decides, and one in the
// middle.
std::vector<PriceTarget> hard_goals(const ScannedInput& scan) {
    // The profit goals are taken from the scan itself, at 150,00 € and at 299,97 €, so they are
    // known to be reached inside the table. A guessed goal might have its price beyond it.
    std::vector<PriceTarget> goals{
        {TargetKind::PROFIT_EUR, D("0.00")},
        {TargetKind::PROFIT_EUR, scan.profit[static_cast<std::size_t>(scan.limit() / 2)]},
        {TargetKind::PROFIT_EUR, scan.profit[static_cast<std::size_t>(scan.limit() - 3)]},
    };
    for (const TargetKind kind : {TargetKind::MARGIN_PERCENT, TargetKind::MARKUP_PERCENT}) {
        const Decimal top = scan.highest(kind);
        for (const char* below : {"0.00", "0.01", "0.02", "0.05", "0.20", "1.00"}) {
            // Near the top the figure hardly rises with the price, so a goal 0,01 lower can have
            // its first price many euros earlier. These steps put the goals where a rounding
            // decides.
            goals.push_back({kind, top - D(below)});
        }
        // Half the top value lies where the figure still climbs steeply, the easy counterpart to
        // the goals above. It brings the list to 17 goals per input.
        goals.push_back({kind, round_percent(top / Decimal(2))});
    }
    return goals;
}

std::string describe(const ScannedInput& scan, const PriceTarget& target, PriceEnding ending) {
    return std::string(scan.name) + ", " + std::string(enum_text(target.kind)) + " " +
           target.value.to_string() + ", ending " + std::string(enum_text(ending));
}

TEST(TargetPriceHardCases, AnswersEqualAScanOfEveryCentAndStayWithinTheBudget) {
    int answered = 0;
    int unanswered = 0;
    std::int64_t most_calculations = 0;
    for (const ScannedInput& scan : hard_inputs()) {
        for (const PriceTarget& target : hard_goals(scan)) {
            for (const PriceEnding ending : enum_members<PriceEnding>()) {
                SCOPED_TRACE(describe(scan, target, ending));
                std::int64_t calculations = 0;
                const PriceCalculation counted = [&](const CalculationInput& priced) {
                    ++calculations;
                    return CALCULATOR.calculate(priced);
                };
                const TargetPriceResult result =
                    solve_target_price(counted, scan.input, target, ending);
                most_calculations = std::max(most_calculations, calculations);
                // The table needed 30.000 calculations per input. This limit, checked for each
                // single solve, keeps the solver from falling back on a scan.
                EXPECT_LE(calculations, 200);

                const std::optional<std::int64_t> plain = scan.first_meeting(target, 1, std::nullopt);
                std::optional<std::int64_t> expected = plain;
                // No price below the plain answer reaches the goal, with or without an ending, so
                // the scan for the ending can begin there. The ending "none" must not get this
                // far, because std::stoll throws on text without digits.
                if (plain && ending != PriceEnding::NONE) {
                    const std::int64_t ending_cents = std::stoll(std::string(enum_text(ending)));
                    expected = scan.first_meeting(target, *plain, ending_cents);
                }
                // Finding no price is right only if the table has none either. The reverse is not
                // an error: the solver looks far beyond 300 € and may answer where the table is
                // silent.
                if (!result.sales_gross) {
                    // No price: no scanned price reaches the goal either.
                    EXPECT_FALSE(expected) << result.message;
                    ++unanswered;
                    continue;
                }
                ++answered;
                const std::int64_t answer = cents_of(*result.sales_gross);
                if (expected) {
                    EXPECT_EQ(answer, *expected);
                } else {
                    // Beyond the scanned prices: the solver's answer still
                    // reaches the goal.
                    EXPECT_GT(answer, scan.limit());
                    // Outside the table only the answer itself is checked. That it is also the
                    // smallest is known just up to the limit, where no scanned price reached the
                    // goal.
                    EXPECT_TRUE(reaches(scan.input, answer, target));
                }
            }
        }
    }
    // Writes the highest count into GoogleTest's report, so that a slow rise towards the limit can
    // be seen before the check fails.
    RecordProperty("most_calculations", std::to_string(most_calculations));
    std::cout << "answered " << answered << ", no price " << unanswered << ", most calculations "
              << most_calculations << "\n";
    // Most combinations must have an answer. Without this the test would also pass if the solver
    // refused nearly everything.
    EXPECT_GT(answered, 800);
}

// The worked examples with margin and markup goals at and just below the
// figure of the highest price, where the line of the figure is nearly flat
// and a scan of cents would run for millions of them.
TEST(TargetPriceHardCases, GoalsAtTheHighestFiguresStayWithinTheBudget) {
    std::int64_t most_calculations = 0;
    for (const ExampleCase& example : example_cases()) {
        // The figures at the highest allowed price serve as goals, so every goal made from them is
        // reached by at least that one price.
        const CalculationResult top = at(example.input, TARGET_PRICE_MAXIMUM);
        for (const TargetKind kind : {TargetKind::MARGIN_PERCENT, TargetKind::MARKUP_PERCENT}) {
            // Both branches are members of top, so this binds to the member itself without a copy
            // and stays valid as long as top does.
            const Decimal& highest = kind == TargetKind::MARGIN_PERCENT
                                         ? top.profit_margin_percent
                                         : top.markup_on_total_cost_percent;
            for (const char* below : {"0.00", "0.01", "0.02", "0.03", "0.10"}) {
                const PriceTarget target{kind, highest - D(below)};
                for (const PriceEnding ending : enum_members<PriceEnding>()) {
                    SCOPED_TRACE(std::string(example.name) + ", " + std::string(enum_text(kind)) +
                                 " " + target.value.to_string() + ", ending " +
                                 std::string(enum_text(ending)));
                    std::int64_t calculations = 0;
                    const PriceCalculation counted = [&](const CalculationInput& priced) {
                        ++calculations;
                        return CALCULATOR.calculate(priced);
                    };
                    const TargetPriceResult result =
                        solve_target_price(counted, example.input, target, ending);
                    most_calculations = std::max(most_calculations, calculations);
                    EXPECT_LE(calculations, 200);
                    // The highest price reaches the goal: every goal has its
                    // price, but maybe none with the ending below it.
                    if (!result.sales_gross) {
                        // Without an ending there is always an answer, namely the highest price at
                        // the latest. Only a required ending can leave a goal without a price,
                        // when the last prices with that ending fall short.
                        EXPECT_NE(ending, PriceEnding::NONE);
                        EXPECT_EQ(result.message, "Mit der Preisendung " +
                                                      std::string(PRICE_ENDING_LABELS[ending]) +
                                                      " erreicht kein Preis bis 99.999.999,99 € das Ziel.");
                        continue;
                    }
                    // A price found reaches the goal, and so does no price
                    // just below it (with the same ending).
                    const std::int64_t answer = cents_of(*result.sales_gross);
                    EXPECT_TRUE(reaches(example.input, answer, target));
                    // With an ending the neighbour to compare is a whole euro away. Going down
                    // cent by cent would test prices that the solver was not allowed to offer.
                    const std::int64_t step = ending == PriceEnding::NONE ? 1 : 100;
                    // Looks at the 299 candidates just below the answer. A scan from one cent is
                    // too long at these heights, so this shows that the answer is the first in its
                    // neighbourhood and not in the whole range.
                    for (std::int64_t price = answer - step; price > answer - 300 * step;
                         price -= step) {
                        ASSERT_FALSE(reaches(example.input, price, target)) << price;
                    }
                }
            }
        }
    }
    std::cout << "most calculations " << most_calculations << "\n";
}

TEST(TargetPriceHardCases, TheCalculatorsOwnSolveAnswersAsACalculationPassedIn) {
    // The solve with the calculator validates once and calculates each price
    // from the prepared input; one with a calculation passed in calculates
    // each whole input. Both give the same price or the same reason.
    for (const ScannedInput& scan : hard_inputs()) {
        for (const PriceTarget& target : hard_goals(scan)) {
            for (const PriceEnding ending : enum_members<PriceEnding>()) {
                SCOPED_TRACE(describe(scan, target, ending));
                // Typed as PriceCalculation, so the first solve below takes the path with a
                // calculation passed in, while CALCULATOR in the second one takes its own.
                const PriceCalculation whole = [](const CalculationInput& priced) {
                    return CALCULATOR.calculate(priced);
                };
                const TargetPriceResult passed_in = solve_target_price(whole, scan.input, target, ending);
                const TargetPriceResult own = solve_target_price(CALCULATOR, scan.input, target, ending);
                // Two empty results count as equal here, and the message check then makes sure
                // that both paths also refuse for the same reason.
                EXPECT_EQ(own.sales_gross, passed_in.sales_gross);
                EXPECT_EQ(own.message, passed_in.message);
            }
        }
    }
}

TEST(TargetPriceHardCases, EverydayGoalsNeedAFewCalculations) {
    // The worked examples' goals: the search starts a few cents below the
    // price and skips to it in a handful of calculations, one more for an
    // ending.
    for (const ExampleCase& example : example_cases()) {
        for (const PriceTarget& target : example_targets()) {
            for (const PriceEnding ending : enum_members<PriceEnding>()) {
                std::int64_t calculations = 0;
                const PriceCalculation counted = [&](const CalculationInput& priced) {
                    ++calculations;
                    return CALCULATOR.calculate(priced);
                };
                // Every worked goal has a price with each ending, so a missing one is an error and
                // its low count must not pass as a good result.
                ASSERT_TRUE(solve_target_price(counted, example.input, target, ending).sales_gross);
                // Much tighter than the 200 allowed in the hard cases: the usual goals have to
                // stay cheap, even if a change to the search still keeps the general limit.
                EXPECT_LE(calculations, ending == PriceEnding::NONE ? 10 : 11)
                    << example.name << ", " << enum_text(target.kind) << ", ending "
                    << enum_text(ending);
            }
        }
    }
}

// --- Asking again ------------------------------------------------------------

TEST(TargetPriceMemo, SolvesAgainOnlyWhenInputGoalOrEndingChange) {
    std::int64_t calculations = 0;
    const PriceCalculation counted = [&](const CalculationInput& priced) {
        ++calculations;
        return CALCULATOR.calculate(priced);
    };
    const CalculationInput input = ebay_example(ProfitMode::CONSERVATIVE_CASH);
    const PriceTarget goal{TargetKind::PROFIT_EUR, D("3.00")};
    // One memo for the whole test. Each question below depends on the one asked before it, so the
    // order of the checks cannot be changed freely.
    TargetPriceMemo memo;
    // Tells from the counter whether the memo had to calculate. The comparison solve uses
    // CALCULATOR directly and leaves the counter alone, so it shows that a remembered answer
    // equals a new one without spoiling the count.
    const auto solved_again = [&](const CalculationInput& asked, const PriceTarget& target,
                                  PriceEnding ending) {
        const std::int64_t before = calculations;
        const TargetPriceResult result = memo.solve(counted, asked, target, ending);
        const TargetPriceResult fresh = solve_target_price(CALCULATOR, asked, target, ending);
        EXPECT_EQ(result.sales_gross.has_value(), fresh.sales_gross.has_value());
        if (result.sales_gross && fresh.sales_gross) {
            EXPECT_TRUE(result.sales_gross->identical(*fresh.sales_gross));
        }
        EXPECT_EQ(result.message, fresh.message);
        return calculations > before;
    };
    // Equal to input in every field that enters the price, but with another sales price and with a
    // name and a note. The memo has to recognise it as the same question.
    const CalculationInput named{.channel = input.channel, .purchase_net = input.purchase_net,
                                 .shipping_cost = input.shipping_cost, .sales_gross = D("99.99"),
                                 .vat_rate_percent = input.vat_rate_percent,
                                 .shipping_charge_gross = input.shipping_charge_gross,
                                 .platform_percent_fee = input.platform_percent_fee,
                                 .platform_fixed_fee = input.platform_fixed_fee,
                                 .ad_percent_fee = input.ad_percent_fee,
                                 .ad_fixed_cost = input.ad_fixed_cost,
                                 .ebay_profit_mode = input.ebay_profit_mode,
                                 .product_name = "Katzenbaum", .note = "Sommer"};
    // Differs from input by a single cent of purchase cost, the smallest change that must lead to
    // a new solve.
    const CalculationInput dearer = with_sales_gross(
        CalculationInput{.channel = input.channel, .purchase_net = D("10.01"),
                         .shipping_cost = input.shipping_cost, .sales_gross = input.sales_gross,
                         .vat_rate_percent = input.vat_rate_percent,
                         .shipping_charge_gross = input.shipping_charge_gross,
                         .platform_percent_fee = input.platform_percent_fee,
                         .platform_fixed_fee = input.platform_fixed_fee,
                         .ad_percent_fee = input.ad_percent_fee,
                         .ad_fixed_cost = input.ad_fixed_cost,
                         .ebay_profit_mode = input.ebay_profit_mode},
        input.sales_gross);

    EXPECT_TRUE(solved_again(input, goal, PriceEnding::NONE));
    // Sales price, name and note do not count.
    EXPECT_FALSE(solved_again(with_sales_gross(input, D("12.34")), goal, PriceEnding::NONE));
    EXPECT_FALSE(solved_again(named, goal, PriceEnding::NONE));
    // Goal, ending and every other field do.
    EXPECT_TRUE(solved_again(input, {TargetKind::PROFIT_EUR, D("3.01")}, PriceEnding::NONE));
    // From here on each question changes one thing against the one before: first the kind of goal,
    // then the ending, then nothing, then the purchase cost. A solve can thus be put down to that
    // one change.
    EXPECT_TRUE(solved_again(input, {TargetKind::MARGIN_PERCENT, D("3.01")}, PriceEnding::NONE));
    EXPECT_TRUE(solved_again(input, {TargetKind::MARGIN_PERCENT, D("3.01")}, PriceEnding::CENTS_95));
    EXPECT_FALSE(solved_again(input, {TargetKind::MARGIN_PERCENT, D("3.01")}, PriceEnding::CENTS_95));
    EXPECT_TRUE(solved_again(dearer, {TargetKind::MARGIN_PERCENT, D("3.01")}, PriceEnding::CENTS_95));
    // A rejected input costs no calculation; its reason comes back as a
    // fresh solve gives it, and the next valid input is solved anew.
    const CalculationInput rejected{.channel = Channel::SHOP, .purchase_net = D("-1.00"),
                                    .shipping_cost = D("0.00"), .sales_gross = D("19.90"),
                                    .vat_rate_percent = D("19.00")};
    // False here does not mean that an answer was remembered. The input fails its validation
    // before any price is calculated, so the counter stands still.
    EXPECT_FALSE(solved_again(rejected, goal, PriceEnding::NONE));
    EXPECT_FALSE(memo.solve(counted, rejected, goal).sales_gross);
    // The very first question again, after others have been asked. It has to be solved anew, so
    // neither its old answer nor the rejected result may be handed out.
    EXPECT_TRUE(solved_again(input, goal, PriceEnding::NONE));
}

// --- Random inputs -----------------------------------------------------------

// An upper bound of the goal's slack from the unrounded chain of the
// calculation, worked out here on its own and more loosely than the search
// does: no rounded line is more than half a cent off, the net sales are at
// most 1 cent off their line, the total cost at most 4 cents, the profit at
// most 5 cents. Below the price where this bound turns negative no price can
// reach the goal, as long as the bound grows with the price.
long double loose_goal_bound(const CalculationInput& in, std::int64_t price_cents,
                             const PriceTarget& target) {
    // Goes through the decimal text into long double. The bound thus uses none of the decimal
    // arithmetic under test, and its allowances are far wider than the floating-point error.
    auto real = [](const Decimal& value) { return std::stold(value.to_string()); };
    const bool shop = in.channel == Channel::SHOP;
    const bool amazon = in.channel == Channel::AMAZON;
    const bool fba = amazon && in.amazon_fulfillment_mode == AmazonFulfillmentMode::FBA;
    const long double vat = real(in.vat_rate_percent) / 100;
    const long double gross = static_cast<long double>(price_cents) / 100 + real(in.shipping_charge_gross);
    const long double net = gross / (1 + vat);
    // Only Amazon can take its percentage from the net sales. Every other case uses the gross
    // amount including the shipping charged to the customer.
    const long double basis =
        amazon && in.amazon_fee_basis_mode == AmazonFeeBasisMode::NET_SALES ? net : gross;
    const long double fee =
        basis * real(shop ? in.paypal_percent_fee : in.platform_percent_fee) / 100 +
        real(shop ? in.paypal_fixed_fee : in.platform_fixed_fee);
    // The cash view counts the platform fee with its VAT, and eBay and Amazon each have their own
    // setting for it. The shop is left out whatever the modes say.
    const bool gross_fee = !shop && (in.channel == Channel::EBAY ? in.ebay_profit_mode
                                                                 : in.amazon_profit_mode) ==
                                        ProfitMode::CONSERVATIVE_CASH;
    const long double fee_cost = gross_fee ? fee * (1 + real(in.fee_vat_rate_percent) / 100) : fee;
    const long double ads = shop ? 0 : net * real(in.ad_percent_fee) / 100 + real(in.ad_fixed_cost);
    // The part of the cost that does not change with the price. Own shipping and the FBA costs
    // exclude each other, so just one of the two is added to the purchase price.
    const long double fixed =
        real(in.purchase_net) + (fba ? 0 : real(in.shipping_cost)) +
        (fba ? real(in.amazon_fba_fulfillment_fee_net) + real(in.amazon_fba_storage_cost_net) +
                   real(in.amazon_fba_additional_cost_net) + real(in.amazon_preparation_cost_net)
             : 0);
    const long double cost = fixed + fee_cost + ads;
    const long double profit = net - cost;
    const long double goal = real(target.value);
    // A figure rounds up to the goal from half a hundredth below it, so a goal of 25,00 % is
    // tested as 0.24995. The 1e-15 keeps floating-point error from making the bound too strict.
    const long double ratio = (goal - 0.005L) / 100 - 1e-15L;
    switch (target.kind) {
        case TargetKind::PROFIT_EUR:
            return profit + 0.05L - goal;
        case TargetKind::MARGIN_PERCENT:
            // The margin condition multiplied out: profit less ratio times net must not be
            // negative. A net one cent off its line shifts this by at most the ratio times 0,01,
            // which is added as room.
            return profit + 0.05L + std::fabs(ratio) * 0.01L - ratio * net;
        case TargetKind::MARKUP_PERCENT:
            // The same form with the total cost as the base. Its room is four times as large,
            // since several rounded lines add up in the cost.
            return profit + 0.05L + std::fabs(ratio) * 0.04L - ratio * cost;
    }
    return 0;
}

class RandomInputs : public ::testing::TestWithParam<Channel> {};

TEST_P(RandomInputs, AnswerReachesTheGoalAndNoSmallerPriceDoes) {
    const Channel channel = GetParam();
    // Each channel has its own fixed seed, so a failure can be repeated from the round number in
    // the trace. Inserting a draw shifts all the inputs that follow.
    std::mt19937_64 random(20261215u + static_cast<unsigned>(channel));
    auto amount = [&](std::int64_t max_cents) {
        return cents(std::uniform_int_distribution<std::int64_t>(0, max_cents)(random));
    };
    auto pick = [&](int choices) { return static_cast<int>(random() % static_cast<unsigned>(choices)); };
    const bool shop = channel == Channel::SHOP;
    int answered = 0;
    for (int round = 0; round < 300; ++round) {
        const Decimal vat_choices[] = {D("19.00"), D("7.00"), D("0.00"), amount(9999)};
        const ProfitMode mode = pick(2) == 0 ? ProfitMode::NET_BUSINESS : ProfitMode::CONSERVATIVE_CASH;
        // Fields that do not belong to the channel are set to zero, the PayPal fees on the
        // platforms and the platform and advertising fees in the shop. Modes and FBA costs are
        // filled in for all channels, so the shop also shows that they do not affect it.
        const CalculationInput input{
            .channel = channel,
            .purchase_net = amount(20000),
            .shipping_cost = amount(900),
            .sales_gross = amount(5000),
            .vat_rate_percent = vat_choices[pick(4)],
            .shipping_charge_gross = pick(2) == 0 ? D("0.00") : amount(900),
            .paypal_percent_fee = shop ? amount(1000) : D("0.00"),
            .paypal_fixed_fee = shop ? amount(100) : D("0.00"),
            .platform_percent_fee = shop ? D("0.00") : amount(3000),
            .platform_fixed_fee = shop ? D("0.00") : amount(200),
            .ad_percent_fee = shop ? D("0.00") : amount(1500),
            .ad_fixed_cost = shop ? D("0.00") : amount(100),
            .ebay_profit_mode = mode,
            .amazon_profit_mode = mode,
            .amazon_fulfillment_mode = pick(2) == 0 ? AmazonFulfillmentMode::FBM : AmazonFulfillmentMode::FBA,
            .amazon_fee_basis_mode =
                pick(2) == 0 ? AmazonFeeBasisMode::GROSS_TRANSACTION : AmazonFeeBasisMode::NET_SALES,
            .amazon_fba_fulfillment_fee_net = amount(600),
            .amazon_fba_storage_cost_net = amount(100),
            .amazon_fba_additional_cost_net = amount(100),
            .amazon_preparation_cost_net = amount(100),
        };
        const TargetKind kind = static_cast<TargetKind>(pick(3));
        // Goals go up to 50,00 € of profit or 80,00 % and are drawn without regard to the input.
        // Some of them therefore have no price, which the next branch needs.
        const PriceTarget target{kind, kind == TargetKind::PROFIT_EUR ? amount(5000) : amount(8000)};
        SCOPED_TRACE("round " + std::to_string(round) + ", goal " + target.value.to_string() +
                     " of kind " + std::string(enum_text(kind)));

        const TargetPriceResult result = solve_target_price(CALCULATOR, input, target);
        if (!result.sales_gross) {
            EXPECT_FALSE(result.message.empty());
            // Spot checks: the first cents and a spread over the range.
            for (std::int64_t price = 1; price <= 200; ++price) ASSERT_FALSE(reaches(input, price, target));
            // The factor of 3 covers the range up to the highest price in about 15 steps. It gives
            // spot checks, not a proof that no price exists.
            for (std::int64_t price = 1000; price <= 9'999'999'999; price *= 3) {
                ASSERT_FALSE(reaches(input, price, target)) << price;
            }
            continue;
        }
        ++answered;
        const std::int64_t answer = cents_of(*result.sales_gross);
        // A price has to come back with two places, and cents_of relies on it: it reads the
        // coefficient as cents without looking at the scale.
        EXPECT_EQ(result.sales_gross->scale(), 2);
        EXPECT_TRUE(result.message.empty());
        ASSERT_TRUE(reaches(input, answer, target));
        const std::optional<Decimal> bound = target_price_lower_bound(input, target);
        ASSERT_TRUE(bound);
        // The library's own lower bound may touch the answer but not pass it, or it would exclude
        // the very price that was found.
        EXPECT_LE(cents_of(*bound), answer);

        // Down from the answer to the independent bound: no smaller cent
        // reaches the goal. The bound grows with the price, checked on the way.
        const bool growing = loose_goal_bound(input, answer, target) >
                             loose_goal_bound(input, answer - 1, target);
        for (std::int64_t price = answer - 1; price >= 1; --price) {
            // Below this point the independent bound rules out every lower price, which cuts the
            // scan to a short stretch. If the bound does not grow with the price, the scan runs
            // down to one cent instead.
            if (growing && loose_goal_bound(input, price, target) < 0) break;
            ASSERT_FALSE(reaches(input, price, target))
                << cents(price).to_string() << " reaches the goal before " << answer;
        }
    }
    // At least 201 of the 300 rounds need an answer, so that the scan below the answer, the main
    // check of this test, really runs often.
    EXPECT_GT(answered, 200);
}

INSTANTIATE_TEST_SUITE_P(Channels, RandomInputs,
                         ::testing::Values(Channel::SHOP, Channel::EBAY, Channel::AMAZON),
                         [](const auto& info) { return std::string(enum_text(info.param)); });

}  // namespace
}  // namespace gewinnrechner
