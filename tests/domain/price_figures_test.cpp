/*
 * Checks the price figures, programs that work out sales, cost, profit and goals for a price in
 * whole cents, against the decimal ProfitCalculator. Random inputs are calculated at prices across
 * the whole range, and the figures have to agree to the cent or, for goals, in the sign. Further
 * tests look at where goal_intervals splits a price range and at which inputs calculation_figures
 * declines. Helpers convert between cents and Decimal, and at runs the calculator for one price.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "domain/calculator.h"
#include "domain/price_figures.h"
#include "domain/returns.h"
#include "domain/target_price.h"
#include "random_inputs.h"

namespace gewinnrechner {
namespace {

const ProfitCalculator CALCULATOR;

Decimal D(const char* text) { return Decimal::parse(text); }
// The cents become the coefficient with exponent -2, so 1234 stands for 12.34. The sign is fixed
// to plus, so the argument must not be negative.
Decimal price(std::int64_t cents) {
    return Decimal::from_parts(false, static_cast<DecimalCoefficient>(cents), -2);
}
// A two-place amount in cents.
WholeNumber cents_of(const Decimal& amount) {
    // Brings the amount to exactly two places so that its coefficient is the number of cents: 8
    // becomes 8.00 and then 800. The check that follows fails if rounding changed the value, so an
    // amount with fractions of a cent is not hidden.
    const Decimal rounded = amount.quantize(MONEY_QUANTIZER, Rounding::HALF_UP);
    EXPECT_TRUE(rounded == amount) << amount.to_string();
    const auto magnitude = static_cast<WholeNumber>(rounded.coefficient());
    // The coefficient has no sign of its own: -0.08 has coefficient 8 and becomes -8.
    return rounded.is_negative() ? -magnitude : magnitude;
}

// Replaces the sales price of the input, so whatever price the input came with plays no part.
CalculationResult at(const CalculationInput& input, std::int64_t cents) {
    return CALCULATOR.calculate(with_sales_gross(input, price(cents)));
}

// Where Amazon keeps the capped share of its fee on a return.
KeptFeeCap cap_at(const CalculationInput& input, const CalculationResult& result) {
    if (input.channel != Channel::AMAZON) return KeptFeeCap::BELOW;
    // The share is rounded before the strict comparison. A fifth of 25.02 is 5.004, rounded 5.00
    // and still BELOW; a fifth of 25.03 is 5.006, rounded 5.01 and REACHED.
    return round_money(result.platform_total_fee * AMAZON_KEPT_FEE_SHARE) > AMAZON_KEPT_FEE_CAP
               ? KeptFeeCap::REACHED
               : KeptFeeCap::BELOW;
}

// Prices from the first cents to the highest, where the figures of every
// size round.
std::vector<std::int64_t> prices(testing_inputs::RandomInputs& random) {
    // Each call takes three draws from the shared generator and so moves the inputs that follow. A
    // braced list evaluates them from left to right, which keeps their order fixed.
    return {1,
            2,
            99,
            random.number(100, 10'000),
            random.number(10'000, 1'000'000),
            random.number(1'000'000, 9'999'999'999),
            9'999'999'999};
}

std::string describe(const CalculationInput& input, std::int64_t cents) {
    return std::string(enum_text(input.channel)) + " at " + price(cents).to_string() + ", VAT " +
           input.vat_rate_percent.to_string() + ", returns " + input.return_rate_percent.to_string();
}

TEST(PriceFigures, NetSalesTotalCostAndJudgedProfitAreTheCalculatorsToTheCent) {
    testing_inputs::RandomInputs random(3301);
    for (int round = 0; round < 400; ++round) {
        const CalculationInput input = random.next();
        for (const std::int64_t cents : prices(random)) {
            SCOPED_TRACE(describe(input, cents));
            const CalculationResult result = at(input, cents);
            // The program is built for one state of the cap, so the state has to be taken from the
            // calculator's result at this very price.
            const std::optional<CalculationFigures> figures = calculation_figures(input, cap_at(input, result));
            // ASSERT leaves the test here, because the optional is dereferenced next.
            ASSERT_TRUE(figures);
            const FigureProgram& program = figures->program;
            // One program holds all three figures; the second argument selects which of its values
            // to return at this price.
            EXPECT_EQ(program.value(cents, figures->sales_net), cents_of(result.sales_net));
            EXPECT_EQ(program.value(cents, figures->total_cost), cents_of(result.total_cost));
            EXPECT_EQ(program.value(cents, figures->judged_profit), cents_of(result.expected_profit_eur));
        }
    }
}

// The goal's value is 0 or more exactly where meets_target says the goal is
// reached: at random goals, at the figures themselves (where the rounding of
// the ratios decides) and a hundredth or a thousandth either side.
TEST(PriceFigures, GoalValueIsZeroOrMoreExactlyWhereTheGoalIsReached) {
    testing_inputs::RandomInputs random(3302);
    for (int round = 0; round < 150; ++round) {
        const CalculationInput input = random.next();
        for (const std::int64_t cents : prices(random)) {
            const CalculationResult result = at(input, cents);
            std::vector<PriceTarget> goals;
            for (const char* shift : {"0", "0.01", "-0.01", "0.001", "-0.001"}) {
                // With an expected profit of 3.20 the goals are 3.20, 3.21, 3.19, 3.201 and 3.199.
                // The last two have three places, so a goal must not be cut to whole cents before
                // it is compared.
                goals.push_back({TargetKind::PROFIT_EUR, result.expected_profit_eur + D(shift)});
                goals.push_back({TargetKind::MARGIN_PERCENT, result.expected_margin_percent + D(shift)});
                goals.push_back(
                    {TargetKind::MARKUP_PERCENT, result.expected_markup_on_total_cost_percent + D(shift)});
            }
            // Taking off 100.00 turns drawn amounts below that into negative goals, so accepted
            // losses are covered too.
            goals.push_back({TargetKind::PROFIT_EUR, random.amount(50000) - D("100.00")});
            goals.push_back({TargetKind::MARGIN_PERCENT, random.amount(20000) - D("100.00")});
            goals.push_back({TargetKind::MARKUP_PERCENT, random.amount(50000) - D("100.00")});
            goals.push_back({TargetKind::MARKUP_PERCENT, D("0.00")});
            for (const PriceTarget& goal : goals) {
                SCOPED_TRACE(describe(input, cents) + ", " + std::string(enum_text(goal.kind)) + " " +
                             goal.value.to_string());
                // The range starts and ends at the same cent, so exactly one interval must come
                // back, whichever rule applies there.
                const std::optional<std::vector<PriceInterval>> intervals =
                    goal_intervals(input, goal, cents, cents);
                ASSERT_TRUE(intervals);
                ASSERT_EQ(intervals->size(), 1u);
                const FigureProgram& program = intervals->front().program;
                // The program's last value is the goal's. Only its sign is compared, and in both
                // directions: it must be negative wherever the goal is missed.
                EXPECT_EQ(program.value(cents, program.last()) >= 0, meets_target(result, goal));
            }
        }
    }
}

// The intervals follow one another without a gap, and each edge lies where
// the calculation changes its rule: the first cent with a cost, the first
// at which Amazon keeps its capped fee.
TEST(PriceFigures, IntervalsMeetWhereTheFirstCostAppearsAndWhereTheKeptFeeIsCapped) {
    // A 15 % fee and nothing else: 0,01 € to 0,03 € cost nothing, 0,04 €
    // costs 0,01 €; the kept fifth of the fee reaches 5,00 € at a fee of
    // 25,03 €.
    const CalculationInput input{.channel = Channel::AMAZON, .purchase_net = D("0.00"),
                                 .shipping_cost = D("0.00"), .sales_gross = D("1.00"),
                                 .vat_rate_percent = D("0.00"), .platform_percent_fee = D("15.00"),
                                 .platform_fixed_fee = D("0.00"), .ad_percent_fee = D("0.00"),
                                 .ad_fixed_cost = D("0.00"), .return_rate_percent = D("10.00")};
    // A markup relates profit to total cost, so prices without cost need a rule of their own,
    // which gives the first interval.
    const PriceTarget markup{TargetKind::MARKUP_PERCENT, D("-20.00")};
    const std::optional<std::vector<PriceInterval>> intervals = goal_intervals(input, markup, 1, 100'000);
    ASSERT_TRUE(intervals);
    ASSERT_EQ(intervals->size(), 3u);
    EXPECT_EQ((*intervals)[0].first, 1);
    // 15 % of 0.03 is 0.0045 and rounds to nothing, while 15 % of 0.04 is 0.006 and rounds to
    // 0.01.
    EXPECT_EQ((*intervals)[0].last, 3);
    EXPECT_TRUE(at(input, 3).total_cost.is_zero());
    EXPECT_FALSE(at(input, 4).total_cost.is_zero());
    EXPECT_EQ((*intervals)[1].first, 4);
    // The edge is read from the result and then confirmed through the calculator on both sides. In
    // numbers, 15 % of 166.83 is 25.0245, rounded 25.02, and 15 % of 166.84 is 25.026, rounded
    // 25.03.
    const std::int64_t capped = (*intervals)[2].first;
    EXPECT_EQ((*intervals)[1].last, capped - 1);
    EXPECT_EQ((*intervals)[2].last, 100'000);
    EXPECT_EQ(cap_at(input, at(input, capped - 1)), KeptFeeCap::BELOW);
    EXPECT_EQ(cap_at(input, at(input, capped)), KeptFeeCap::REACHED);
    for (const PriceInterval& interval : *intervals) {
        // Both ends of each interval are tried, since a program reaching one cent too far would go
        // wrong there first.
        for (const std::int64_t cents : {interval.first, interval.last}) {
            EXPECT_EQ(interval.program.value(cents, interval.program.last()) >= 0,
                      meets_target(at(input, cents), markup))
                << cents;
        }
    }
}

TEST(PriceFigures, ValuesWithMoreThanNinePlacesAreLeftToTheCalculator) {
    const CalculationInput input{.channel = Channel::SHOP, .purchase_net = D("1.00"),
                                 .shipping_cost = D("0.00"), .sales_gross = D("1.00"),
                                 .vat_rate_percent = D("19.0000000001")};
    // The rate has ten decimal places. The empty optional is an ordinary answer telling the caller
    // to use the calculator, not an error.
    EXPECT_FALSE(calculation_figures(input));
    // Trailing zeros are no places of their own.
    const CalculationInput zeros{.channel = Channel::SHOP, .purchase_net = D("1.00"),
                                 .shipping_cost = D("0.00"), .sales_gross = D("1.00"),
                                 .vat_rate_percent = D("19.000000000000")};
    EXPECT_TRUE(calculation_figures(zeros));
}

}  // namespace
}  // namespace gewinnrechner
