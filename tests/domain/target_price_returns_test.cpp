/*
 * Checks the search for the smallest gross sales price, in whole cents, whose expected profit,
 * margin or markup reaches a goal once returned orders are counted in. Each test builds an input
 * from the shared example articles, has solve_target_price find a price, then recalculates that
 * price and the ones below it through at and reaches. Those two judge the expected figures
 * directly, so they do not rest on the search they check. Fixed articles cover known figures, full
 * returns and inputs without cost. Seeded random inputs are compared with loose_goal_bound, a
 * separate floating-point estimate that tells how far down a scan has to go.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "domain/target_price.h"
#include "example_inputs.h"

namespace gewinnrechner {
namespace {

Decimal D(const char* text) { return Decimal::parse(text); }
// The sign flag is fixed to false, so value has to be zero or more. The exponent of -2 makes 1990
// the price 19,90, and 9999 can serve as 99,99 percent just as well.
Decimal cents(std::int64_t value) {
    return Decimal::from_parts(false, static_cast<DecimalCoefficient>(value), -2);
}
// Reads the bare coefficient and ignores sign and exponent, so it holds only for a price kept with
// exactly two places: 19,90 gives 1990, while a value held as 199 with one place would give 199.
std::int64_t cents_of(const Decimal& price) {
    return static_cast<std::int64_t>(price.coefficient());
}

const ProfitCalculator CALCULATOR;

// Swaps in the price and keeps the other fields of the input, so whatever sales price the input
// came with has no effect here.
CalculationResult at(const CalculationInput& input, std::int64_t price_cents) {
    return CALCULATOR.calculate(with_sales_gross(input, cents(price_cents)));
}

// The goal checked directly on the expected figures.
bool reaches(const CalculationInput& input, std::int64_t price_cents, const PriceTarget& target) {
    const CalculationResult result = at(input, price_cents);
    // Each case asks for "not less than", so a figure exactly at the goal counts as reached. The
    // comparison uses the rounded figures of the result, the ones a user would see.
    switch (target.kind) {
        case TargetKind::PROFIT_EUR:
            return !(result.expected_profit_eur < target.value);
        case TargetKind::MARGIN_PERCENT:
            return !(result.expected_margin_percent < target.value);
        case TargetKind::MARKUP_PERCENT:
            return !(result.expected_markup_on_total_cost_percent < target.value);
    }
    return false;
}

// Tries every cent below the answer instead of just the one before it. Rounding can make a figure
// dip as the price rises, so a miss at answer - 1 does not prove that no lower price reaches the
// goal. A failed ASSERT here leaves only this helper, and the calling test runs on.
void expect_smallest_from_one_cent(const CalculationInput& input, const PriceTarget& target,
                                   std::int64_t answer) {
    ASSERT_TRUE(reaches(input, answer, target)) << answer;
    for (std::int64_t price = 1; price < answer; ++price) {
        ASSERT_FALSE(reaches(input, price, target))
            << cents(price).to_string() << " already reaches the goal, answer " << answer;
    }
}

// eBay with 0,50 € fixed advertising, 30 % unsellable and 1,00 € per return.
CalculationInput ebay_small_business(const char* return_rate) {
    return examples::ebay_article(TaxStatus::SMALL_BUSINESS, "8.93", "5.00",
                                  {return_rate, "30.00", "1.00"}, "0.50");
}

CalculationInput amazon_fba_small_business(const char* return_rate) {
    // Only the return rate and the unsellable share are given; the cost per return keeps its
    // default. The signature has to match the function pointer in ReturnsCase.
    return examples::amazon_fba_article(TaxStatus::SMALL_BUSINESS, {return_rate, "30.00"});
}

// The shop at 7 % with 2,50 € per return.
CalculationInput shop_standard_cash(const char* return_rate) {
    return examples::shop_article(TaxStatus::STANDARD, "7.50", "4.20", "7.00",
                                  {return_rate, "0.00", "2.50"});
}

// Built on the first call and kept for the whole run, so the returned reference stays valid. The
// four goals cover all three kinds, with break-even as the profit goal of zero.
const std::vector<PriceTarget>& goals() {
    static const std::vector<PriceTarget> targets{
        {TargetKind::PROFIT_EUR, D("0.00")},
        {TargetKind::PROFIT_EUR, D("3.00")},
        {TargetKind::MARGIN_PERCENT, D("20.00")},
        {TargetKind::MARKUP_PERCENT, D("25.00")},
    };
    return targets;
}

// Holds a function instead of a finished input, because the test needs the same article twice, at
// a return rate of 8 % and at 0 %.
struct ReturnsCase {
    const char* name;
    CalculationInput (*input)(const char* return_rate);
};

// GoogleTest finds this by argument-dependent lookup and prints the name in failure messages.
// Without it the struct would be shown as raw bytes.
void PrintTo(const ReturnsCase& c, std::ostream* out) { *out << c.name; }

// The plain TESTs further down share this suite name without using the fixture. They do not clash,
// because the parameterised suite is registered with the prefix Channels/.
class TargetWithReturns : public ::testing::TestWithParam<ReturnsCase> {};

// The price covers the returns: it is the smallest at which the expected
// figure reaches the goal, checked cent by cent, and higher than the price
// without returns, which it equals at a return rate of zero.
TEST_P(TargetWithReturns, SmallestPriceWhoseExpectedFigureReachesTheGoal) {
    // The two inputs differ in the return rate alone, so any difference between the two answers
    // comes from the returns.
    const CalculationInput with_returns = GetParam().input("8.00");
    const CalculationInput without = GetParam().input("0.00");
    for (const PriceTarget& target : goals()) {
        SCOPED_TRACE(std::string(enum_text(target.kind)) + " " + target.value.to_string());
        const TargetPriceResult found = solve_target_price(CALCULATOR, with_returns, target);
        // Guards the dereference below: an ASSERT in the test body ends the test, where an EXPECT
        // would go on and read an empty optional.
        ASSERT_TRUE(found.sales_gross) << found.message;
        const std::int64_t answer = cents_of(*found.sales_gross);
        expect_smallest_from_one_cent(with_returns, target, answer);
        // meets_target belongs to the tested code and reaches to this test. Both have to agree
        // that the answer is good enough.
        EXPECT_TRUE(meets_target(at(with_returns, answer), target));
        const std::optional<Decimal> bound = target_price_lower_bound(with_returns, target);
        ASSERT_TRUE(bound);
        // The bound may equal the answer but not exceed it, since a bound above the smallest price
        // would rule that price out.
        EXPECT_LE(cents_of(*bound), answer);

        const TargetPriceResult plain = solve_target_price(CALCULATOR, without, target);
        ASSERT_TRUE(plain.sales_gross);
        // Strictly greater: at 8 % returns these articles lose enough that the same goal costs at
        // least one cent more.
        EXPECT_GT(answer, cents_of(*plain.sales_gross));
        // Without returns the expected figures are the plain ones.
        const CalculationResult r = at(without, cents_of(*plain.sales_gross));
        EXPECT_TRUE(r.expected_profit_eur.identical(r.profit_eur));
    }
}

// The lambda supplies the last part of each test name, so the names must be unique and consist of
// letters, digits or underscores, as GoogleTest demands.
INSTANTIATE_TEST_SUITE_P(Channels, TargetWithReturns,
                         ::testing::Values(ReturnsCase{"EbaySmallBusiness", &ebay_small_business},
                                           ReturnsCase{"AmazonFbaSmallBusiness",
                                                       &amazon_fba_small_business},
                                           ReturnsCase{"ShopSevenPercent", &shop_standard_cash}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TargetWithReturns, ProfitOfTheWorkedEbayArticle) {
    // eBay, small business, 5 % returns, 30 % unsellable, 1,00 € per return;
    // 19,90 € with 4,90 € shipping expects 5,55 €.
    const CalculationInput input = examples::ebay_article(TaxStatus::SMALL_BUSINESS, "8.93", "5.00",
                                                          {"5.00", "30.00", "1.00"});
    // Anchors the test to a known figure. If the calculation itself changes, this fails first and
    // the search is not blamed.
    ASSERT_TRUE(at(input, 1990).expected_profit_eur.identical(D("5.55")));
    const PriceTarget target{TargetKind::PROFIT_EUR, D("5.55")};
    const TargetPriceResult found = solve_target_price(CALCULATOR, input, target);
    ASSERT_TRUE(found.sales_gross) << found.message;
    // 19,90 € reaches the goal by the line above, but a cheaper price may round to the same 5,55
    // €. The answer is therefore only required to be no higher.
    EXPECT_LE(cents_of(*found.sales_gross), 1990);
    expect_smallest_from_one_cent(input, target, cents_of(*found.sales_gross));
    // A price ending is judged on the expected figure as well.
    const TargetPriceResult ending =
        solve_target_price(CALCULATOR, input, target, PriceEnding::CENTS_99);
    ASSERT_TRUE(ending.sales_gross);
    EXPECT_EQ(cents_of(*ending.sales_gross) % 100, 99);
    EXPECT_TRUE(reaches(input, cents_of(*ending.sales_gross), target));
    // One step of 100 cents down is the previous price ending in ,99, and it has to miss. Together
    // with the scan above this shows that the ending is the next fitting one and not merely some
    // later one.
    EXPECT_FALSE(reaches(input, cents_of(*ending.sales_gross) - 100, target));
}

TEST(TargetWithReturns, EveryOrderReturned) {
    // The shop loses 4,20 € shipping, 2,50 € handling and 0,39 € PayPal fee
    // on every order, whatever the price.
    const CalculationInput shop = shop_standard_cash("100.00");
    // With all orders returned, the profit of a kept order has a weight of zero and only the loss
    // is left: 4,20 + 2,50 + 0,39 = 7,09 €.
    ASSERT_TRUE(at(shop, 1).expected_profit_eur.identical(D("-7.09")));
    // The expected profit is the same at each price, so a goal equal to it is met at once and the
    // smallest price is the first cent.
    const TargetPriceResult loss =
        solve_target_price(CALCULATOR, shop, {TargetKind::PROFIT_EUR, D("-7.09")});
    ASSERT_TRUE(loss.sales_gross);
    EXPECT_TRUE(loss.sales_gross->identical(D("0.01")));
    // Zero lies above the flat -7,09 €, so a higher price brings the goal no closer. Both the
    // solve and the lower bound have to come back empty instead of searching on.
    const TargetPriceResult none =
        solve_target_price(CALCULATOR, shop, {TargetKind::PROFIT_EUR, D("0.00")});
    EXPECT_FALSE(none.sales_gross);
    EXPECT_EQ(
        none.message,
        "Kein Preis erreicht das Ziel: Bei dieser Retourenquote wächst der erwartete Gewinn nicht "
        "mit dem Preis.");
    EXPECT_FALSE(target_price_lower_bound(shop, {TargetKind::PROFIT_EUR, D("0.00")}));

    // Amazon keeps its advertising: the loss grows with the price.
    const CalculationInput amazon = amazon_fba_small_business("100.00");
    // Compares 0,01 € with 50,00 €: the cheaper price has to lose less, which shows that the
    // expected profit falls as the price rises. A margin of zero is then out of reach as well.
    EXPECT_GT(at(amazon, 1).expected_profit_eur, at(amazon, 5000).expected_profit_eur);
    EXPECT_FALSE(solve_target_price(CALCULATOR, amazon, {TargetKind::MARGIN_PERCENT, D("0.00")})
                     .sales_gross);
}

TEST(TargetWithReturns, HighReturnRatesLimitTheMargin) {
    // Half the orders returned: the expected margin stays below 50 %.
    const CalculationInput input = ebay_small_business("50.00");
    // At half the orders, the margin tends towards 0.5 * (1 - f), with f as the share of the net
    // price taken by percentage fees. A goal of 45 % would need f to be 10 % or less, so it fails
    // here although it lies under the 50 % limit.
    const TargetPriceResult result =
        solve_target_price(CALCULATOR, input, {TargetKind::MARGIN_PERCENT, D("45.00")});
    EXPECT_FALSE(result.sales_gross);
    EXPECT_EQ(result.message,
              "Diese Gewinnmarge erreicht kein Preis: Gebühren und Werbekosten in Prozent und die "
              "Retouren lassen keine so hohe Marge zu.");
    // The same input with a goal below that limit does have a price, so the refusal above comes
    // from the height of the goal and not from the return rate as such.
    const TargetPriceResult reachable =
        solve_target_price(CALCULATOR, input, {TargetKind::MARGIN_PERCENT, D("25.00")});
    ASSERT_TRUE(reachable.sales_gross) << reachable.message;
    expect_smallest_from_one_cent(input, {TargetKind::MARGIN_PERCENT, D("25.00")},
                                  cents_of(*reachable.sales_gross));
}

TEST(TargetWithReturns, WithoutAnyCostAMarkupOfZeroIsReachedAtOnce) {
    // The expected profit is negative at small prices, but without cost the
    // markup is zero, and zero reaches a goal of zero.
    const CalculationInput free{.channel = Channel::SHOP,
                                .purchase_net = D("0.00"),
                                .shipping_cost = D("0.00"),
                                .sales_gross = D("10.00"),
                                .vat_rate_percent = D("19.00"),
                                .return_rate_percent = D("50.00"),
                                .return_cost = D("3.00")};
    const PriceTarget zero{TargetKind::MARKUP_PERCENT, D("0.00")};
    // Half of one cent less half of the 3,00 € return cost is about -1,50 €. This makes sure the
    // zero markup is reached through the missing cost and not through a profit.
    ASSERT_TRUE(at(free, 1).expected_profit_eur < Decimal(0));
    EXPECT_TRUE(solve_target_price(CALCULATOR, free, zero).sales_gross->identical(D("0.01")));
    EXPECT_TRUE(target_price_lower_bound(free, zero)->identical(D("0.01")));
    // The markup stays at zero however high the price goes, so even a goal of 1 % has no answer.
    const TargetPriceResult positive =
        solve_target_price(CALCULATOR, free, {TargetKind::MARKUP_PERCENT, D("1.00")});
    EXPECT_FALSE(positive.sales_gross);
}

TEST(TargetWithReturns, WithoutCostAtTheFirstCentAnEndingStillHolds) {
    const PriceTarget zero{TargetKind::MARKUP_PERCENT, D("0.00")};
    const auto shop = [](const char* paypal_percent) {
        return CalculationInput{.channel = Channel::SHOP,
                                .purchase_net = D("0.00"),
                                .shipping_cost = D("0.00"),
                                .sales_gross = D("10.00"),
                                .vat_rate_percent = D("19.00"),
                                .paypal_percent_fee = D(paypal_percent),
                                .return_rate_percent = D("50.00"),
                                .return_cost = D("3.00")};
    };
    // No cost at any price: the first price with the ending is the answer.
    const CalculationInput free = shop("0.00");
    // With no cost at all every price shows a markup of zero, so the answer is simply the smallest
    // price with the ending: 0,99 € or 0,90 €.
    for (const auto& [ending, price] : std::vector<std::pair<PriceEnding, const char*>>{
             {PriceEnding::CENTS_99, "0.99"}, {PriceEnding::CENTS_90, "0.90"}}) {
        const TargetPriceResult result = solve_target_price(CALCULATOR, free, zero, ending);
        ASSERT_TRUE(result.sales_gross) << result.message;
        EXPECT_TRUE(result.sales_gross->identical(D(price))) << result.sales_gross->to_string();
    }
    // The PayPal fee rounds to nothing at one cent but costs 0,02 € at
    // 0,99 €, where the expected loss of returns leaves a markup far below
    // zero: the answer is the first price ending in ,99 that shows zero.
    const CalculationInput fee = shop("2.49");
    // Pins down the two facts the case rests on: one cent carries no cost and so meets the goal,
    // while 0,99 € misses it. Taking the plain answer and moving up to the next ending would
    // therefore give a wrong price.
    ASSERT_TRUE(at(fee, 1).total_cost.is_zero());
    ASSERT_FALSE(meets_target(at(fee, 99), zero));
    std::int64_t expected = 99;
    // Steps by 100 cents to keep the ending. At a rate of one half, net price less fee has to
    // cover the 3,00 € return cost: 2,99 € leaves 2,51 - 0,07 = 2,44 €, 3,99 € leaves 3,35 - 0,10
    // = 3,25 €, so the loop ends at 399. The limit of 1.000 € keeps it from running forever if the
    // goal is never met.
    while (!meets_target(at(fee, expected), zero)) {
        expected += 100;
        ASSERT_LT(expected, 100'000);
    }
    const TargetPriceResult result = solve_target_price(CALCULATOR, fee, zero, PriceEnding::CENTS_99);
    ASSERT_TRUE(result.sales_gross) << result.message;
    EXPECT_EQ(cents_of(*result.sales_gross), expected);
    EXPECT_TRUE(solve_target_price(CALCULATOR, fee, zero).sales_gross->identical(D("0.01")));
}

// --- Random inputs -----------------------------------------------------------

// An upper bound of the goal from the unrounded chain of the calculation,
// worked out here on its own and loosely: the profit is at most 10 cents above
// its line, the loss of a return at most 10 cents below its own line (Amazon's
// kept fee counted as nothing), the expected profit one more cent.
long double loose_goal_bound(const CalculationInput& in, std::int64_t price_cents,
                             const PriceTarget& target) {
    auto real = [](const Decimal& value) { return std::stold(value.to_string()); };
    const bool shop = in.channel == Channel::SHOP;
    const bool ebay = in.channel == Channel::EBAY;
    const bool amazon = in.channel == Channel::AMAZON;
    const bool small = in.tax_status == TaxStatus::SMALL_BUSINESS;
    const bool fba = amazon && in.amazon_fulfillment_mode == AmazonFulfillmentMode::FBA;
    // A small business has no VAT taken out of its price, so its net sales equal the gross. In
    // return, fees and advertising are counted with their VAT below.
    const long double vat = small ? 0 : real(in.vat_rate_percent) / 100;
    const long double fee_vat = 1 + real(in.fee_vat_rate_percent) / 100;
    const long double gross =
        static_cast<long double>(price_cents) / 100 + real(in.shipping_charge_gross);
    const long double net = gross / (1 + vat);
    const long double basis =
        amazon && in.amazon_fee_basis_mode == AmazonFeeBasisMode::NET_SALES ? net : gross;
    const long double fixed_fee = real(shop ? in.paypal_fixed_fee : in.platform_fixed_fee);
    const long double fee =
        basis * real(shop ? in.paypal_percent_fee : in.platform_percent_fee) / 100 + fixed_fee;
    // Decides whether the platform fee counts with VAT: for a small business, or in the cash view
    // of the channel's own profit mode. The shop's PayPal fee is left without VAT in either case.
    const bool gross_fee =
        !shop && (small || (ebay ? in.ebay_profit_mode : in.amazon_profit_mode) ==
                               ProfitMode::CONSERVATIVE_CASH);
    const long double fee_cost = gross_fee ? fee * fee_vat : fee;
    const long double ad_factor = small ? fee_vat : 1;
    const long double ads =
        shop ? 0 : (net * real(in.ad_percent_fee) / 100 + real(in.ad_fixed_cost)) * ad_factor;
    // The VAT factor covers the three FBA fees but not the preparation cost, which is added after
    // it. Under FBA the seller's own shipping cost drops out in the line that follows.
    const long double fba_cost =
        fba ? (real(in.amazon_fba_fulfillment_fee_net) + real(in.amazon_fba_storage_cost_net) +
               real(in.amazon_fba_additional_cost_net)) *
                      (small ? fee_vat : 1) +
                  real(in.amazon_preparation_cost_net)
            : 0;
    const long double shipping = fba ? 0 : real(in.shipping_cost);
    const long double cost = real(in.purchase_net) + shipping + fba_cost + fee_cost + ads;
    const long double profit = net - cost;

    const long double q = real(in.return_rate_percent) / 100;
    // The costs that stay with the seller when an order comes back: the fixed PayPal fee in the
    // shop, the fixed fee and fixed advertising on eBay, all advertising on Amazon. Leaving out a
    // kept cost only makes the loss smaller, so the result stays an upper bound.
    long double kept = 0;
    if (shop) kept = fixed_fee;
    if (ebay) kept = fixed_fee * (gross_fee ? fee_vat : 1) + real(in.ad_fixed_cost) * ad_factor;
    if (amazon) kept = ads;
    const long double loss = shipping + fba_cost + real(in.return_cost) +
                             real(in.unsellable_return_percent) / 100 * real(in.purchase_net) +
                             kept - 0.10L;
    // Weighs kept orders against returned ones, with each allowance pushing the result up. With q
    // = 0.08, a profit of 5,00 € and a loss of 8,00 € this gives 0.92 * 5.10 - 0.64 + 0.01 =
    // 4.062.
    const long double expected = (1 - q) * (profit + 0.10L) - q * loss + 0.01L;

    const long double goal = real(target.value);
    // A shown margin of 20,00 % starts at 19,995 % before rounding, so the ratio to beat is
    // 0.19995. The tiny 1e-15 gives way to floating-point error on the side that keeps the bound
    // loose.
    const long double ratio = (goal - 0.005L) / 100 - 1e-15L;
    switch (target.kind) {
        case TargetKind::PROFIT_EUR:
            return expected - goal;
        case TargetKind::MARGIN_PERCENT:
            // Margin >= goal is rewritten as profit - ratio * net >= 0, which avoids a division by
            // a net price of zero. The fabs term allows for net sales one cent off their unrounded
            // line.
            return expected + std::fabs(ratio) * 0.01L - ratio * net;
        case TargetKind::MARKUP_PERCENT:
            // Without cost the markup is zero: no bound for goals of zero or less.
            if (goal <= 0) return std::numeric_limits<long double>::infinity();
            return expected + std::fabs(ratio) * 0.10L - ratio * cost;
    }
    return 0;
}

class RandomInputsWithReturns : public ::testing::TestWithParam<Channel> {};

TEST_P(RandomInputsWithReturns, AnswerReachesTheGoalAndNoSmallerPriceDoes) {
    const Channel channel = GetParam();
    // A fixed seed per channel makes a failing round repeatable. The draws are used in the order
    // of the code, so adding or moving one changes every input after it.
    std::mt19937_64 random(20261216u + static_cast<unsigned>(channel));
    // Both ends are included. The same helper serves money and percentages: amount(9999) gives at
    // most 99,99 and amount(10000) at most 100,00.
    auto amount = [&](std::int64_t max_cents) {
        return cents(std::uniform_int_distribution<std::int64_t>(0, max_cents)(random));
    };
    auto pick = [&](int choices) {
        return static_cast<int>(random() % static_cast<unsigned>(choices));
    };
    const bool shop = channel == Channel::SHOP;
    int answered = 0;
    for (int round = 0; round < 150; ++round) {
        const Decimal vat_choices[] = {D("19.00"), D("7.00"), D("0.00"), amount(9999)};
        // All entries are drawn before one is picked. The ranges mix no returns, everyday rates,
        // high rates and anything up to every order returned.
        const Decimal return_choices[] = {D("0.00"), amount(1500), amount(4000), amount(10000)};
        const ProfitMode mode =
            pick(2) == 0 ? ProfitMode::NET_BUSINESS : ProfitMode::CONSERVATIVE_CASH;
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
            .amazon_fulfillment_mode =
                pick(2) == 0 ? AmazonFulfillmentMode::FBM : AmazonFulfillmentMode::FBA,
            .amazon_fee_basis_mode = pick(2) == 0 ? AmazonFeeBasisMode::GROSS_TRANSACTION
                                                  : AmazonFeeBasisMode::NET_SALES,
            .amazon_fba_fulfillment_fee_net = amount(600),
            .amazon_fba_storage_cost_net = amount(100),
            .amazon_fba_additional_cost_net = amount(100),
            .amazon_preparation_cost_net = amount(100),
            .tax_status = pick(2) == 0 ? TaxStatus::STANDARD : TaxStatus::SMALL_BUSINESS,
            .fee_vat_rate_percent = vat_choices[pick(4)],
            .return_rate_percent = return_choices[pick(4)],
            .unsellable_return_percent = amount(10000),
            .return_cost = amount(1000),
        };
        // Relies on the three target kinds having the values 0 to 2.
        const TargetKind kind = static_cast<TargetKind>(pick(3));
        const PriceTarget target{kind,
                                 kind == TargetKind::PROFIT_EUR ? amount(5000) : amount(8000)};
        SCOPED_TRACE("round " + std::to_string(round) + ", goal " + target.value.to_string() +
                     " of kind " + std::string(enum_text(kind)) + ", returns " +
                     input.return_rate_percent.to_string());

        const TargetPriceResult result = solve_target_price(CALCULATOR, input, target);
        if (!result.sales_gross) {
            EXPECT_FALSE(result.message.empty());
            for (std::int64_t price = 1; price <= 200; ++price)
                ASSERT_FALSE(reaches(input, price, target));
            // Tripling the price spreads a few checks over the range up to 99.999.999,99 €, where
            // a full scan of ten billion cents would be out of the question.
            for (std::int64_t price = 1000; price <= 9'999'999'999; price *= 3) {
                ASSERT_FALSE(reaches(input, price, target)) << price;
            }
            continue;
        }
        ++answered;
        const std::int64_t answer = cents_of(*result.sales_gross);
        ASSERT_TRUE(reaches(input, answer, target));
        const std::optional<Decimal> bound = target_price_lower_bound(input, target);
        ASSERT_TRUE(bound);
        EXPECT_LE(cents_of(*bound), answer);

        // The bound is a straight line in the price, so two neighbouring points tell its
        // direction. For markup goals of zero it is infinite at both points, the comparison is
        // false, and the loop below goes all the way down to one cent.
        const bool growing =
            loose_goal_bound(input, answer, target) > loose_goal_bound(input, answer - 1, target);
        for (std::int64_t price = answer - 1; price >= 1; --price) {
            // Once a growing bound is negative, it is negative for each lower price too, and none
            // of them can reach the goal. If the bound does not grow, this conclusion fails and
            // every cent is checked.
            if (growing && loose_goal_bound(input, price, target) < 0) break;
            ASSERT_FALSE(reaches(input, price, target))
                << cents(price).to_string() << " reaches the goal before " << answer;
        }
    }
    // More than half of the 150 rounds must have a price. Otherwise the test could pass while
    // hardly checking an answer.
    EXPECT_GT(answered, 75);
}

INSTANTIATE_TEST_SUITE_P(Channels, RandomInputsWithReturns,
                         ::testing::Values(Channel::SHOP, Channel::EBAY, Channel::AMAZON),
                         [](const auto& info) { return std::string(enum_text(info.param)); });

}  // namespace
}  // namespace gewinnrechner
