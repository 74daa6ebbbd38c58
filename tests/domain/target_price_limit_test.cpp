#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "domain/target_price.h"
#include "example_inputs.h"

// Goals at the limit of what the fees allow: near the highest margin or
// markup a price can reach, the judged figure lies within its rounding room
// of the goal over a long stretch of prices. Each goal is checked against a
// scan of every cent over the prices the test can afford.

namespace gewinnrechner {
namespace {

const ProfitCalculator CALCULATOR;

const std::string TOO_CLOSE_UNREACHABLE =
    "Das Ziel liegt so knapp über dem, was mit diesen Gebühren höchstens erreichbar ist, dass es "
    "kein Preis erreicht.";
const std::string TOO_CLOSE_ABOVE_MAXIMUM =
    "Das Ziel liegt so knapp unter dem, was mit diesen Gebühren höchstens erreichbar ist, dass es "
    "erst ein Preis über dem höchsten Verkaufspreis von 99.999.999,99 € erreicht.";

Decimal D(const char* text) { return Decimal::parse(text); }
Decimal price(std::int64_t cents) {
    return Decimal::from_parts(false, static_cast<DecimalCoefficient>(cents), -2);
}
std::int64_t cents_of(const Decimal& amount) { return static_cast<std::int64_t>(amount.coefficient()); }

bool reaches(const CalculationInput& input, std::int64_t cents, const PriceTarget& goal) {
    return meets_target(CALCULATOR.calculate(with_sales_gross(input, price(cents))), goal);
}

// The judged figures of every cent from 0,01 € up to `last`.
struct Scan {
    std::vector<Decimal> profit;
    std::vector<Decimal> margin;
    std::vector<Decimal> markup;

    std::int64_t last() const { return static_cast<std::int64_t>(profit.size()); }
    std::optional<std::int64_t> first_meeting(const PriceTarget& goal) const {
        const std::vector<Decimal>& figures = goal.kind == TargetKind::PROFIT_EUR       ? profit
                                              : goal.kind == TargetKind::MARGIN_PERCENT ? margin
                                                                                        : markup;
        for (std::size_t i = 0; i < figures.size(); ++i) {
            if (!(figures[i] < goal.value)) return static_cast<std::int64_t>(i) + 1;
        }
        return std::nullopt;
    }
    // The highest figure of a kind, a hundredth (or a cent) below it and above it.
    std::vector<PriceTarget> around_the_top(TargetKind kind) const {
        const std::vector<Decimal>& figures = kind == TargetKind::PROFIT_EUR       ? profit
                                              : kind == TargetKind::MARGIN_PERCENT ? margin
                                                                                   : markup;
        const Decimal top = *std::max_element(figures.begin(), figures.end());
        return {{kind, top - D("0.01")}, {kind, top}, {kind, top + D("0.01")}};
    }
};

Scan scan(const CalculationInput& input, std::int64_t last) {
    const CalculationInput bare = target_price_input(input);
    const PreparedCalculation prepared = CALCULATOR.prepare(bare);
    Scan figures;
    for (std::int64_t cents = 1; cents <= last; ++cents) {
        const CalculationResult result = prepared.at(price(cents));
        figures.profit.push_back(result.expected_profit_eur);
        figures.margin.push_back(result.expected_margin_percent);
        figures.markup.push_back(result.expected_markup_on_total_cost_percent);
    }
    return figures;
}

// eBay, net view, at 63,82 % VAT: shipping 1,71 €, shipping charged 5,72 €,
// fee 4,91 % + 0,87 €, advertising 7,49 % + 2,35 €. The margin approaches
// 84,47 %; 83,91 % needs 1.431,35 €.
CalculationInput ebay_at_high_vat() {
    return {.channel = Channel::EBAY, .purchase_net = D("0.00"), .shipping_cost = D("1.71"),
            .sales_gross = D("6.55"), .vat_rate_percent = D("63.82"), .shipping_charge_gross = D("5.72"),
            .platform_percent_fee = D("4.91"), .platform_fixed_fee = D("0.87"), .ad_percent_fee = D("7.49"),
            .ad_fixed_cost = D("2.35"), .ebay_profit_mode = ProfitMode::NET_BUSINESS};
}

// Amazon at 25 % VAT, 40 % fee on the gross price and 0,99 € per order,
// 50 % advertising on net sales: fee and advertising take the whole net
// sales but for their roundings, so the profit stays between -1,00 € and
// -0,99 € at any price.
CalculationInput amazon_taking_all() {
    return {.channel = Channel::AMAZON, .purchase_net = D("0.00"), .shipping_cost = D("0.00"),
            .sales_gross = D("1.00"), .vat_rate_percent = D("25.00"), .platform_percent_fee = D("40.00"),
            .platform_fixed_fee = D("0.99"), .ad_percent_fee = D("50.00"), .ad_fixed_cost = D("0.00")};
}

// The shop with costs of a few cents: margin and markup come close to their
// highest values within a few hundred euros.
CalculationInput shop_with_small_costs() {
    return {.channel = Channel::SHOP, .purchase_net = D("0.40"), .shipping_cost = D("0.10"),
            .sales_gross = D("1.00"), .vat_rate_percent = D("19.00"), .shipping_charge_gross = D("0.00"),
            .paypal_percent_fee = D("2.49"), .paypal_fixed_fee = D("0.35")};
}

struct LimitCase {
    const char* name;
    CalculationInput input;
    std::int64_t scanned;
    // Goals, some with the answer the scan must give as well.
    std::vector<std::pair<PriceTarget, std::optional<std::string>>> goals;
};

void PrintTo(const LimitCase& limit, std::ostream* out) { *out << limit.name; }

std::vector<LimitCase> limit_cases() {
    std::vector<LimitCase> cases{
        {"EbayMarginGoalsOfHighVat", ebay_at_high_vat(), 150'000,
         {{{TargetKind::MARGIN_PERCENT, D("83.90")}, std::nullopt},
          {{TargetKind::MARGIN_PERCENT, D("83.91")}, "1431.35"},
          {{TargetKind::MARGIN_PERCENT, D("83.92")}, std::nullopt}}},
        {"EbayMarkupAtTheTopOfTheScan", ebay_at_high_vat(), 150'000, {}},
        {"AmazonProfitWhereFeesTakeAll", amazon_taking_all(), 30'000,
         {{{TargetKind::PROFIT_EUR, D("-1.00")}, "0.01"},
          {{TargetKind::PROFIT_EUR, D("-0.99")}, std::nullopt},
          {{TargetKind::PROFIT_EUR, D("-0.98")}, TOO_CLOSE_UNREACHABLE}}},
        {"ShopAtTheTopOfTheScan", shop_with_small_costs(), 30'000, {}},
        {"EbaySmallBusinessWithReturnsAtTheTopOfTheScan",
         examples::ebay_article(TaxStatus::SMALL_BUSINESS, "0.50", "0.20", {"8.00", "30.00", "1.00"}, "0.05"),
         30'000, {}},
    };
    return cases;
}

class GoalsAtTheLimit : public ::testing::TestWithParam<LimitCase> {};

// Each goal gets the first price of the scan that reaches it. Beyond the
// scan, the price found reaches the goal and the 2.000 cents below it do
// not; without a price, the message says why.
TEST_P(GoalsAtTheLimit, AnswerEqualsAScanOfEveryCent) {
    const LimitCase& limit = GetParam();
    const Scan figures = scan(limit.input, limit.scanned);
    auto goals = limit.goals;
    if (goals.empty()) {
        for (const TargetKind kind : {TargetKind::MARGIN_PERCENT, TargetKind::MARKUP_PERCENT}) {
            for (const PriceTarget& goal : figures.around_the_top(kind)) goals.push_back({goal, std::nullopt});
        }
    }
    for (const auto& [goal, told] : goals) {
        SCOPED_TRACE(std::string(enum_text(goal.kind)) + " " + goal.value.to_string());
        const TargetPriceResult result = solve_target_price(CALCULATOR, limit.input, goal);
        const std::optional<std::int64_t> scanned = figures.first_meeting(goal);
        if (told) {
            EXPECT_EQ(result.sales_gross ? result.sales_gross->to_string() : result.message, *told);
        }
        if (scanned) {
            ASSERT_TRUE(result.sales_gross) << result.message;
            EXPECT_EQ(cents_of(*result.sales_gross), *scanned);
            continue;
        }
        if (!result.sales_gross) {
            EXPECT_FALSE(result.message.empty());
            continue;
        }
        const std::int64_t answer = cents_of(*result.sales_gross);
        EXPECT_GT(answer, figures.last());
        EXPECT_TRUE(reaches(limit.input, answer, goal));
        for (std::int64_t cents = std::max(figures.last() + 1, answer - 2000); cents < answer; ++cents) {
            ASSERT_FALSE(reaches(limit.input, cents, goal)) << cents;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Inputs, GoalsAtTheLimit, ::testing::ValuesIn(limit_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A margin a hundredth below what the fees allow at all is reached only
// above the highest price: shop without VAT, 2,99 % PayPal fee, 5.000,01 €
// purchase, 99,00 € shipping charged; 97,01 % needs a price of about
// 100.000.002 €. A hundredth lower is reached far below it.
TEST(GoalsAtTheLimit, AGoalReachedOnlyAboveTheHighestPriceSaysSo) {
    const CalculationInput input{.channel = Channel::SHOP, .purchase_net = D("5000.01"),
                                 .shipping_cost = D("0.00"), .sales_gross = D("1.00"),
                                 .vat_rate_percent = D("0.00"), .shipping_charge_gross = D("99.00"),
                                 .paypal_percent_fee = D("2.99"), .paypal_fixed_fee = D("0.00")};
    const PriceTarget goal{TargetKind::MARGIN_PERCENT, D("97.01")};
    const TargetPriceResult result = solve_target_price(CALCULATOR, input, goal);
    EXPECT_FALSE(result.sales_gross);
    EXPECT_EQ(result.message, TOO_CLOSE_ABOVE_MAXIMUM);
    // The bound leaves the last cents below the highest price open; none of
    // them reaches the goal, but a price a few euros above it does.
    const std::optional<Decimal> bound = target_price_lower_bound(input, goal);
    ASSERT_TRUE(bound);
    const std::int64_t highest = cents_of(TARGET_PRICE_MAXIMUM);
    ASSERT_LE(cents_of(*bound), highest);
    for (std::int64_t cents = cents_of(*bound); cents <= highest; ++cents) {
        ASSERT_FALSE(reaches(input, cents, goal)) << cents;
    }
    std::int64_t above = highest + 1;
    while (!reaches(input, above, goal)) {
        ++above;
        ASSERT_LT(above, highest + 2000);
    }

    const PriceTarget lower{TargetKind::MARGIN_PERCENT, D("97.00")};
    const TargetPriceResult reached = solve_target_price(CALCULATOR, input, lower);
    ASSERT_TRUE(reached.sales_gross) << reached.message;
    const std::int64_t answer = cents_of(*reached.sales_gross);
    EXPECT_TRUE(reaches(input, answer, lower));
    for (std::int64_t cents = std::max(cents_of(*target_price_lower_bound(input, lower)), answer - 2000);
         cents < answer; ++cents) {
        ASSERT_FALSE(reaches(input, cents, lower)) << cents;
    }
}

}  // namespace
}  // namespace gewinnrechner
