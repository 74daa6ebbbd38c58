/*
 * Checks the points of a profit curve and its marked prices against the calculator and the price
 * solver they must agree with. The parameterised cases take an input through curve_marker_prices,
 * curve_price_end and profit_curve in that order, since the marked prices set the axis end and
 * both then go into the curve. The plain tests hand these functions their own marks, axis ends and
 * limits to reach empty, short and crowded axes. The calculator and the goals are constants shared
 * by the tests, while inputs are built anew by the example functions.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "domain/profit_curve.h"

namespace gewinnrechner {
namespace {

Decimal D(const char* text) { return Decimal::parse(text); }

const ProfitCalculator CALCULATOR;
const PriceTarget PROFIT_3{TargetKind::PROFIT_EUR, D("3.00")};
const PriceTarget BREAK_EVEN{TargetKind::PROFIT_EUR, D("0.00")};

CalculationInput shop_example() {
    return {.channel = Channel::SHOP, .purchase_net = D("7.50"), .shipping_cost = D("4.20"),
            .sales_gross = D("19.90"), .vat_rate_percent = D("19.00"),
            .shipping_charge_gross = D("4.90"), .paypal_percent_fee = D("2.99"),
            .paypal_fixed_fee = D("0.39"), .product_name = "Hundeleine Leder 2 m"};
}

CalculationInput ebay_example(ProfitMode mode) {
    return {.channel = Channel::EBAY, .purchase_net = D("10.00"), .shipping_cost = D("5.49"),
            .sales_gross = D("29.90"), .vat_rate_percent = D("19.00"),
            .shipping_charge_gross = D("5.00"), .platform_percent_fee = D("12.00"),
            .platform_fixed_fee = D("0.45"), .ad_percent_fee = D("3.00"),
            .ad_fixed_cost = D("0.00"), .ebay_profit_mode = mode};
}

CalculationInput amazon_fba_example() {
    return {.channel = Channel::AMAZON, .purchase_net = D("8.00"), .shipping_cost = D("4.90"),
            .sales_gross = D("24.99"), .vat_rate_percent = D("19.00"),
            .platform_percent_fee = D("15.00"), .platform_fixed_fee = D("0.99"),
            .ad_percent_fee = D("5.00"), .amazon_profit_mode = ProfitMode::CONSERVATIVE_CASH,
            .amazon_fulfillment_mode = AmazonFulfillmentMode::FBA,
            .amazon_fee_basis_mode = AmazonFeeBasisMode::NET_SALES,
            .amazon_fba_fulfillment_fee_net = D("3.20"), .amazon_fba_storage_cost_net = D("0.15"),
            .amazon_preparation_cost_net = D("0.25")};
}

// One parameter of ProfitCurveTest. The cases are filled by position, so the order of the members
// matters, and the name ends up in the test's name.
struct CurveCase {
    std::string name;
    CalculationInput input;
    PriceTarget goal;
    PriceEnding ending;
};

// Together the cases cover shop, eBay and Amazon, both eBay profit modes, goals by profit, margin
// and markup, and prices with and without a fixed ending.
std::vector<CurveCase> curve_cases() {
    std::vector<CurveCase> cases;
    cases.push_back({"shop_profit", shop_example(), PROFIT_3, PriceEnding::NONE});
    cases.push_back({"ebay_net_margin_ending_99", ebay_example(ProfitMode::NET_BUSINESS),
                     {TargetKind::MARGIN_PERCENT, D("25.00")}, PriceEnding::CENTS_99});
    cases.push_back({"ebay_cash_markup", ebay_example(ProfitMode::CONSERVATIVE_CASH),
                     {TargetKind::MARKUP_PERCENT, D("30.00")}, PriceEnding::NONE});
    cases.push_back({"amazon_fba_profit_ending_90", amazon_fba_example(), PROFIT_3,
                     PriceEnding::CENTS_90});
    return cases;
}

std::int64_t cents_of(const Decimal& price) {
    return static_cast<std::int64_t>(price.quantize(MONEY_QUANTIZER).coefficient());
}

class ProfitCurveTest : public ::testing::TestWithParam<CurveCase> {};

// Every point is the calculator's own result at a whole-cent price, from the
// lowest price to the axis end, rising, and the marked prices are the
// solver's.
TEST_P(ProfitCurveTest, PointsAreTheCalculatorsResultsAndMarkersTheSolversPrices) {
    const CurveCase& c = GetParam();
    const CurveMarkerPrices marked = curve_marker_prices(CALCULATOR, c.input, c.goal, c.ending);
    // All three are dereferenced further down, so a missing one has to stop the test here.
    ASSERT_TRUE(marked.current && marked.break_even && marked.target);
    EXPECT_EQ(*marked.current, c.input.sales_gross);
    // Break-even is solved as a profit goal of zero and without the case's price ending; only the
    // target price takes the ending.
    EXPECT_EQ(marked.break_even, solve_target_price(CALCULATOR, c.input, BREAK_EVEN).sales_gross);
    EXPECT_EQ(marked.target, solve_target_price(CALCULATOR, c.input, c.goal, c.ending).sales_gross);

    const std::vector<CurveMarkerPrices> channels{marked};
    // The end lies at or above one and a half times the highest mark, so all three marks fall on
    // the axis and must have a point below.
    const Decimal end = curve_price_end(channels);
    const ProfitCurve curve = profit_curve(CALCULATOR, c.input, end, marked);

    ASSERT_GE(curve.points.size(), 100u);
    EXPECT_LE(curve.points.size(), static_cast<std::size_t>(CURVE_POINT_LIMIT));
    EXPECT_EQ(curve.points.front().sales_gross, D("0.01"));
    EXPECT_EQ(curve.points.back().sales_gross, end);
    for (std::size_t i = 0; i < curve.points.size(); ++i) {
        const CurvePoint& point = curve.points[i];
        SCOPED_TRACE(point.sales_gross.to_string());
        EXPECT_EQ(point.sales_gross.scale(), 2);
        // Strictly rising also rules out duplicates, as when a marked price coincides with an
        // evenly spaced one.
        if (i > 0) {
            EXPECT_GT(point.sales_gross, curve.points[i - 1].sales_gross);
        }
        const CalculationResult result =
            CALCULATOR.calculate(with_sales_gross(c.input, point.sales_gross));
        EXPECT_TRUE(point.profit.identical(result.profit_eur));
    }

    // Each marker is a point of the line, at the marked price.
    for (const auto& [point, price] : {std::pair{curve.current, marked.current},
                                       std::pair{curve.break_even, marked.break_even},
                                       std::pair{curve.target, marked.target}}) {
        ASSERT_TRUE(point);
        EXPECT_EQ(point->sales_gross, *price);
        // Looks for the marker among the points themselves: a marker computed on the side but
        // never put into the line would fail here.
        EXPECT_NE(std::find(curve.points.begin(), curve.points.end(), *point), curve.points.end());
    }
    // Break-even is the first cent without a loss: its profit is at least zero, and one cent less
    // gives a negative one.
    EXPECT_GE(curve.break_even->profit, Decimal(0));
    EXPECT_LT(CALCULATOR
                  .calculate(with_sales_gross(c.input, curve.break_even->sales_gross - D("0.01")))
                  .profit_eur,
              Decimal(0));
    // The current price's point is the result the channel tab shows.
    EXPECT_TRUE(curve.current->profit.identical(CALCULATOR.calculate(c.input).profit_eur));
}

// GoogleTest accepts only letters, digits and underscores in these names and needs them unique,
// which a new entry in curve_cases has to respect.
INSTANTIATE_TEST_SUITE_P(WorkedExamples, ProfitCurveTest, ::testing::ValuesIn(curve_cases()),
                         [](const auto& info) { return info.param.name; });

TEST(ProfitCurve, PriceAxisEndsAtOneAndAHalfTimesTheHighestMarkedPrice) {
    struct Case {
        const char* name;
        std::vector<CurveMarkerPrices> channels;
        const char* end;
    };
    // Absent prices are passed over, and the highest mark of any channel counts. 23.83 * 1.5 =
    // 35.745 becomes 35.75, and 6.67 * 1.5 = 10.005 becomes 10.01, just above the minimum. 3.00 *
    // 1.5 = 4.50 is lifted to 10.00.
    const std::vector<Case> cases{
        {"nothing marked", {}, "10.00"},
        {"no prices", {CurveMarkerPrices{}}, "10.00"},
        {"current above target", {{D("19.90"), D("10.02"), D("13.72")}}, "29.85"},
        {"target above current", {{D("19.90"), D("10.02"), D("23.83")}}, "35.75"},
        {"rounded up to a cent", {{D("6.67"), std::nullopt, std::nullopt}}, "10.01"},
        {"at least ten euros", {{D("2.00"), D("1.00"), D("3.00")}}, "10.00"},
        {"highest of all channels",
         {{D("19.90"), D("10.02"), D("13.72")}, {std::nullopt, std::nullopt, D("1299.99")},
          {D("24.99"), D("19.22"), std::nullopt}},
         "1949.99"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Decimal end = curve_price_end(c.channels);
        EXPECT_TRUE(end.identical(D(c.end))) << end.to_string();
    }
}

// A VAT rate of 100.00 is refused whatever the price, so the solver finds neither break-even nor
// target. The curve must then come back empty instead of throwing.
TEST(ProfitCurve, InputRejectedAtEveryPriceGivesNoLine) {
    const CalculationInput base = shop_example();
    const CalculationInput rejected{.channel = Channel::SHOP, .purchase_net = base.purchase_net,
                                    .shipping_cost = base.shipping_cost,
                                    .sales_gross = base.sales_gross,
                                    .vat_rate_percent = D("100.00")};
    const CurveMarkerPrices marked = curve_marker_prices(CALCULATOR, rejected, PROFIT_3);
    EXPECT_FALSE(marked.break_even);
    EXPECT_FALSE(marked.target);
    // The axis end is given directly, so the empty line can only come from the input. The current
    // price of 19.90 would lie on this axis, yet it gets no point because it has no result.
    const ProfitCurve curve = profit_curve(CALCULATOR, rejected, D("30.00"), marked);
    EXPECT_TRUE(curve.points.empty());
    EXPECT_FALSE(curve.current);
    EXPECT_FALSE(curve.break_even);
    EXPECT_FALSE(curve.target);
}

// A form without a sales price still has a line, without the current price;
// a marked price beyond the axis has no point; a short axis has every cent
// once.
TEST(ProfitCurve, MarkersOnlyWhereThereIsAPriceOnTheAxis) {
    // A sales price of zero stands for a form not yet filled in; break-even and target do not
    // depend on it and are still solved.
    const CalculationInput empty_price = with_sales_gross(shop_example(), D("0.00"));
    const CurveMarkerPrices marked = curve_marker_prices(CALCULATOR, empty_price, PROFIT_3);
    EXPECT_FALSE(marked.current);
    ASSERT_TRUE(marked.target);
    EXPECT_EQ(*marked.target, D("13.72"));

    // The axis is cut at 12.00 on purpose, between break-even at 10.02 and the target at 13.72.
    // curve_price_end would give 20.58 and keep both.
    const ProfitCurve curve = profit_curve(CALCULATOR, empty_price, D("12.00"), marked);
    EXPECT_FALSE(curve.current);
    ASSERT_TRUE(curve.break_even);
    EXPECT_EQ(curve.break_even->sales_gross, D("10.02"));
    EXPECT_FALSE(curve.target);  // 13,72 € lies beyond 12,00 €
    EXPECT_EQ(curve.points.back().sales_gross, D("12.00"));

    // The limit of 20 exceeds the five cents of the axis, so the even spacing must not repeat
    // prices to fill it up.
    const ProfitCurve short_axis =
        profit_curve(CALCULATOR, empty_price, D("0.05"), CurveMarkerPrices{}, 20);
    std::vector<std::int64_t> prices;
    for (const CurvePoint& point : short_axis.points) prices.push_back(cents_of(point.sales_gross));
    EXPECT_EQ(prices, (std::vector<std::int64_t>{1, 2, 3, 4, 5}));
}

// The point limit counts the marked prices: a long axis with three markers
// off the even spacing still has no more points than the limit.
TEST(ProfitCurve, PointLimitCountsTheMarkers) {
    const CalculationInput input = with_sales_gross(shop_example(), D("19.94"));
    // Marks set by hand, not solved. With a limit of 10 they take three places and leave seven for
    // the other prices, and the 2990 cents of the axis are enough to fill even the limit of 300
    // exactly.
    const CurveMarkerPrices marked{D("19.94"), D("10.02"), D("13.71")};
    for (const int limit : {10, 50, CURVE_POINT_LIMIT, 300}) {
        SCOPED_TRACE(limit);
        const ProfitCurve curve = profit_curve(CALCULATOR, input, D("29.90"), marked, limit);
        EXPECT_EQ(curve.points.size(), static_cast<std::size_t>(limit));
        EXPECT_TRUE(curve.current && curve.break_even && curve.target);
    }
}

}  // namespace
}  // namespace gewinnrechner
