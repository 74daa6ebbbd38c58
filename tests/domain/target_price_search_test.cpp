#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "domain/price_figures.h"
#include "domain/returns.h"
#include "domain/target_price_search.h"
#include "random_inputs.h"

namespace gewinnrechner {
namespace {

Decimal hundredths(WholeNumber value) {
    return Decimal::from_parts(value < 0, static_cast<DecimalCoefficient>(value < 0 ? -value : value), -2);
}

// value / divisor in hundredths, rounded half away from zero, as the
// calculator rounds a margin or a markup.
WholeNumber ratio(WholeNumber value, WholeNumber divisor) {
    const WholeNumber size = 10000 * (value < 0 ? -value : value);
    const WholeNumber rounded = (2 * size + divisor) / (2 * divisor);
    return value < 0 ? -rounded : rounded;
}

// The judged figures of one input over a window of prices, from its figure
// programs (whose agreement with the calculator price_figures_test checks).
struct Window {
    std::int64_t first;
    std::int64_t last;
    std::vector<WholeNumber> profit;
    std::vector<std::optional<WholeNumber>> margin;
    std::vector<std::optional<WholeNumber>> markup;
};

Window window_of(const CalculationInput& input, std::int64_t first, std::int64_t last) {
    const std::optional<CalculationFigures> below = calculation_figures(input, KeptFeeCap::BELOW);
    const std::optional<CalculationFigures> capped = calculation_figures(input, KeptFeeCap::REACHED);
    EXPECT_TRUE(below && capped);
    Window window{first, last, {}, {}, {}};
    const WholeNumber cap = 500;
    for (std::int64_t cents = first; cents <= last; ++cents) {
        const bool over = below->kept_fee >= 0 && below->program.value(cents, below->kept_fee) > cap;
        const CalculationFigures& figures = over ? *capped : *below;
        const WholeNumber profit = figures.program.value(cents, figures.judged_profit);
        const WholeNumber net = figures.program.value(cents, figures.sales_net);
        const WholeNumber cost = figures.program.value(cents, figures.total_cost);
        window.profit.push_back(profit);
        window.margin.push_back(net > 0 ? std::optional<WholeNumber>(ratio(profit, net)) : std::nullopt);
        window.markup.push_back(cost > 0 ? std::optional<WholeNumber>(ratio(profit, cost)) : std::nullopt);
    }
    return window;
}

WholeNumber highest(const std::vector<std::optional<WholeNumber>>& values) {
    WholeNumber top = -1'000'000'000;
    for (const auto& value : values) {
        if (value) top = std::max(top, *value);
    }
    return top;
}

// Goals at the highest figure of the window, a hundredth below it and a
// hundredth above it, which no price of the window reaches.
std::vector<PriceTarget> goals_at_the_top(const Window& window) {
    const WholeNumber profit = *std::max_element(window.profit.begin(), window.profit.end());
    const WholeNumber margin = highest(window.margin);
    const WholeNumber markup = highest(window.markup);
    std::vector<PriceTarget> goals;
    for (const WholeNumber shift : {0, -1, 1}) {
        goals.push_back({TargetKind::PROFIT_EUR, hundredths(profit + shift)});
        goals.push_back({TargetKind::MARGIN_PERCENT, hundredths(margin + shift)});
        goals.push_back({TargetKind::MARKUP_PERCENT, hundredths(markup + shift)});
    }
    return goals;
}

// The search against evaluating every price of the window, with and
// without a price ending, on random inputs and windows far up the prices,
// where the figures near their highest values need the search's classes.
TEST(TargetPriceSearch, FirstReachingCentIsTheFirstOfACentByCentScan) {
    testing_inputs::RandomInputs random(5501);
    int found = 0;
    int none = 0;
    for (int round = 0; round < 24; ++round) {
        const CalculationInput input = random.next();
        const std::int64_t first = random.pick(2) == 0 ? 1 : random.number(1, 5'000'000);
        const std::int64_t last = first + 19'999;
        const Window window = window_of(input, first, last);
        for (const PriceTarget& goal : goals_at_the_top(window)) {
            if (goal.kind == TargetKind::MARGIN_PERCENT && goal.value > Decimal(100)) continue;
            const std::optional<std::vector<PriceInterval>> intervals = goal_intervals(input, goal, first, last);
            ASSERT_TRUE(intervals);
            for (const auto& [modulus, residue] : std::vector<std::pair<std::int64_t, std::int64_t>>{
                     {1, 0}, {100, 99}, {100, 90}, {7, 3}}) {
                SCOPED_TRACE("round " + std::to_string(round) + ", " + std::string(enum_text(goal.kind)) + " " +
                             goal.value.to_string() + ", prices " + std::to_string(first) + " to " +
                             std::to_string(last) + " with remainder " + std::to_string(residue) + " of " +
                             std::to_string(modulus));
                std::optional<std::int64_t> scanned;
                std::optional<std::int64_t> searched;
                for (const PriceInterval& interval : *intervals) {
                    for (std::int64_t cents = interval.first; cents <= interval.last && !scanned; ++cents) {
                        if (cents % modulus != residue) continue;
                        if (interval.program.value(cents, interval.program.last()) >= 0) scanned = cents;
                    }
                    const ReachingCent result =
                        first_reaching_cent(interval.program, interval.first, interval.last, modulus, residue);
                    ASSERT_TRUE(result.decided);
                    if (!searched) searched = result.cents;
                }
                EXPECT_EQ(searched, scanned);
                ++(scanned ? found : none);
            }
        }
    }
    // Both kinds of answer come up often.
    EXPECT_GT(found, 300);
    EXPECT_GT(none, 200);
}

// Where Q does not grow with the price, a goal its rounding reaches only at
// some prices is told apart from one it never reaches, over ten billion
// cents.
TEST(TargetPriceSearch, FlatFiguresAreSearchedOverTheWholeRange) {
    // Profit = price - round(price / 8) - 1,00: Q = 8 * profit - 7 * price
    // + c = 8 * (price / 8 - round(price / 8)) - 800 + c, at most 3 - 800 +
    // c, where price / 8 has the remainder 3/8 and rounds down most.
    FigureProgram program;
    const int fee = program.add_rounded({{FigureProgram::PRICE, 1}}, 0, 8);
    const int profit = program.add_sum({{FigureProgram::PRICE, 1}, {fee, -1}}, -100);
    const auto goal = [&](WholeNumber constant) {
        FigureProgram with_goal = program;
        with_goal.add_sum({{profit, 8}, {FigureProgram::PRICE, -7}}, constant);
        return with_goal;
    };
    constexpr std::int64_t LAST = 9'999'999'999;
    EXPECT_EQ(first_reaching_cent(goal(797), 1, LAST).cents, std::optional<std::int64_t>(3));
    EXPECT_EQ(first_reaching_cent(goal(797), 4, LAST).cents, std::optional<std::int64_t>(11));
    const ReachingCent never = first_reaching_cent(goal(796), 1, LAST);
    EXPECT_TRUE(never.decided);
    EXPECT_EQ(never.cents, std::nullopt);
    // Prices ending in 11 cents: 11 itself; ending in 12 cents: all even,
    // never 3 modulo 8.
    EXPECT_EQ(first_reaching_cent(goal(797), 5, LAST, 100, 11).cents, std::optional<std::int64_t>(11));
    EXPECT_EQ(first_reaching_cent(goal(797), 5, LAST, 100, 12).cents, std::nullopt);
    EXPECT_EQ(first_reaching_cent(goal(797), 12, LAST, 100, 11).cents, std::optional<std::int64_t>(211));
}

// Far up the prices, where the steps from the first price do not reach, the
// answer is the price at which Q is exactly 0.
TEST(TargetPriceSearch, AnswerWhereTheGoalValueIsExactlyZero) {
    // Q = 8000 * profit - 6999 * price - 200003 = price - 8000 * e - 1000003,
    // with e = round(price / 8) - price / 8: at most 3000 - 1000003 + price,
    // where price / 8 has the remainder 3/8; first 0 at 997003.
    FigureProgram program;
    const int fee = program.add_rounded({{FigureProgram::PRICE, 1}}, 0, 8);
    const int profit = program.add_sum({{FigureProgram::PRICE, 1}, {fee, -1}}, -100);
    program.add_sum({{profit, 8000}, {FigureProgram::PRICE, -6999}}, -200003);
    ASSERT_EQ(program.value(997003, program.last()), 0);
    EXPECT_EQ(first_reaching_cent(program, 1, 9'999'999'999).cents, std::optional<std::int64_t>(997003));
    EXPECT_EQ(first_reaching_cent(program, 1, 997002).cents, std::nullopt);
    // With the ending 03 the same price; with 11 (remainder 3 modulo 8 as
    // well) the next such price.
    EXPECT_EQ(first_reaching_cent(program, 1, 9'999'999'999, 100, 3).cents, std::optional<std::int64_t>(997003));
    EXPECT_EQ(first_reaching_cent(program, 1, 9'999'999'999, 100, 11).cents, std::optional<std::int64_t>(997011));
}

}  // namespace
}  // namespace gewinnrechner
