/*
 * Pins the calculator's figures for fees, fee VAT, advertising, returns, profit and percentages to
 * hand-worked amounts, compared to the last place. Inputs come from shared example articles or are
 * built inside a test, go through one constant calculator, and the result's fields are compared
 * with decimal texts. One table of worked rows feeds two tests: one checks the figures of each
 * row, the other recalculates the small-business rows under other VAT rates and profit views. The
 * later tests cover the validation messages and their order, the texts and defaults of the input,
 * and the percentage division, which is checked against a plain decimal rule over a table and many
 * random amounts.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <utility>
#include <string>
#include <vector>

#include "domain/calculator.h"
#include "domain/returns.h"
#include "example_inputs.h"

namespace gewinnrechner {
namespace {

// Amounts are written as text so that they stay exact and keep their number of places: "0" and
// "0.00" are different expectations wherever the scale is compared.
Decimal D(const char* text) { return Decimal::parse(text); }

// Expects the exact value, scale included.
#define EXPECT_DECIMAL(actual, expected)         \
    EXPECT_TRUE((actual).identical(D(expected))) \
        << #actual << " = " << (actual).to_string() << ", expected " << (expected)

// Shared by the tests and constant, so no test can leave anything behind in it for the next one.
const ProfitCalculator CALCULATOR;

using examples::amazon_fba_article;
using examples::ebay_article;

// One worked order: the input and the figures expected from it. The figures are texts that are
// parsed only when compared, so their places count. Rows are filled by position, so a new field
// must be added at the same place in each row.
struct FigureCase {
    const char* name;
    CalculationInput input;
    // Regular taxation takes the sales VAT out (24,80 € at 19 % gives 20,84 €); a small business
    // keeps the whole 24,80 €. The margin is measured against this amount.
    const char* sales_net;
    // Compared with platform_total_fee on each channel, so the shop row has its 1,13 € here as
    // well.
    const char* fee;
    const char* fee_vat;  // the eBay or Amazon fee VAT; 0.00 for the shop
    const char* ad_vat;
    // Includes ad_vat: in the eBay small-business row 0,74 € of advertising and 0,14 € VAT make
    // 0,88 €.
    const char* ad_total_cost;
    const char* amazon_fba_vat;
    // The order's costs without returns. For the eBay small business: 8,93 + 5,00 + 3,08 + 0,59 +
    // 0,88 = 18,48 €. A return rate does not change it.
    const char* total_cost;
    const char* profit_eur;
    // Profit as a percentage of sales_net: 5,43 / 20,84 gives 26,06.
    const char* margin;
    // Profit as a percentage of total_cost: 5,43 / 15,41 gives 35,24.
    const char* markup;
    // What a single returned order loses, not yet weighted by the return rate; 0.00 in the rows
    // without a rate.
    const char* return_loss;
    // The kept orders' profit less the returned orders' loss, each weighted by its share. At a
    // rate of 5 %: 0,95 × 6,32 - 0,05 × 9,10 = 5,549, so 5,55 €. Without returns it equals
    // profit_eur.
    const char* expected_profit_eur;
    // The expected profit over the same sales_net as the plain margin: 5,55 / 24,80 gives 22,38.
    // The sales are not reduced by the return rate.
    const char* expected_margin;
    // The expected profit over the unchanged total_cost: 5,55 / 18,48 gives 30,03.
    const char* expected_markup;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FigureCase. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const FigureCase& c, std::ostream* out) { *out << c.name; }

// Builds the rows afresh on each call, for the parameterised suite and for the small-business test
// alike. The braces passed to the article helpers are the return fields in the order rate,
// unsellable share, cost per return.
std::vector<FigureCase> figure_cases() {
    const TaxStatus standard = TaxStatus::STANDARD;
    const TaxStatus small = TaxStatus::SMALL_BUSINESS;
    // Row names become part of the test names, so they must be unique and made of letters and
    // digits. The rows with returns repeat the order figures of the row before them; only the loss
    // and the three expected figures differ, which shows that returns leave the order's own result
    // alone.
    return {
        {"EbayStandard", ebay_article(standard, "7.50", "4.20"), "20.84", "3.08", "0.59", "0.00",
         "0.63", "0.00", "15.41", "5.43", "26.06", "35.24", "0.00", "5.43", "26.06", "35.24"},
        // Purchase and shipping as paid, VAT included.
        {"EbaySmallBusiness", ebay_article(small, "8.93", "5.00"), "24.80", "3.08", "0.59", "0.14",
         "0.88", "0.00", "18.48", "6.32", "25.48", "34.20", "0.00", "6.32", "25.48", "34.20"},
        // 5,00 shipping + 1,00 handling + 0,35 kept fee + 0,07 its VAT + 2,68 unsellable.
        {"EbaySmallBusinessWithReturns",
         ebay_article(small, "8.93", "5.00", {"5.00", "30.00", "1.00"}), "24.80", "3.08", "0.59",
         "0.14", "0.88", "0.00", "18.48", "6.32", "25.48", "34.20", "9.10", "5.55", "22.38",
         "30.03"},
        {"ShopSmallBusiness",
         examples::shop_article(small, "8.93", "5.00", "19.00"),
         "24.80", "1.13", "0.00", "0.00", "0.00", "0.00", "15.06", "9.74", "39.27", "64.67", "0.00",
         "9.74", "39.27", "64.67"},
        {"AmazonFbaSmallBusiness", amazon_fba_article(small), "24.99", "3.75", "0.71", "0.24",
         "1.49", "0.61", "19.28", "5.71", "22.85", "29.62", "0.00", "5.71", "22.85", "29.62"},
        // 3,81 FBA + 0,75 kept fee + 0,14 its VAT + 1,49 ads + 2,86 unsellable.
        {"AmazonFbaSmallBusinessWithReturns", amazon_fba_article(small, {"5.00", "30.00"}), "24.99",
         "3.75", "0.71", "0.24", "1.49", "0.61", "19.28", "5.71", "22.85", "29.62", "9.05", "4.97",
         "19.89", "25.78"},
        // Pet food at 7 %: the fee VAT is 19 % all the same.
        {"EbayCashViewPetFoodAtSevenPercent",
         examples::ebay_pet_food_cash_view(),
         "20.00", "3.02", "0.57", "0.00", "0.00", "0.00", "12.79", "7.21", "36.05", "56.37", "0.00",
         "7.21", "36.05", "56.37"},
    };
}

// Carries no state of its own; it only ties the rows to the test body below.
class WorkedFigures : public ::testing::TestWithParam<FigureCase> {};

// Uses expectations that do not stop the test, so one run shows every figure of a row that is off.
// That helps to tell a wrong fee from the totals that merely follow from it.
TEST_P(WorkedFigures, EveryFigureOfTheRow) {
    const FigureCase& c = GetParam();
    const CalculationResult r = CALCULATOR.calculate(c.input);
    const bool ebay = c.input.channel == Channel::EBAY;
    const bool amazon = c.input.channel == Channel::AMAZON;
    EXPECT_DECIMAL(r.sales_net, c.sales_net);
    EXPECT_DECIMAL(r.platform_total_fee, c.fee);
    // The row has one fee VAT for both marketplaces, while the result has a field for each. The
    // field of the channel that was not used must be 0.00, so a VAT booked under the wrong
    // marketplace fails here.
    EXPECT_DECIMAL(r.ebay_fee_vat, ebay ? c.fee_vat : "0.00");
    EXPECT_DECIMAL(r.amazon_fee_vat, amazon ? c.fee_vat : "0.00");
    EXPECT_DECIMAL(r.ad_vat, c.ad_vat);
    EXPECT_DECIMAL(r.ad_total_cost, c.ad_total_cost);
    EXPECT_DECIMAL(r.amazon_fba_vat, c.amazon_fba_vat);
    EXPECT_DECIMAL(r.total_cost, c.total_cost);
    EXPECT_DECIMAL(r.profit_eur, c.profit_eur);
    EXPECT_DECIMAL(r.profit_margin_percent, c.margin);
    EXPECT_DECIMAL(r.markup_on_total_cost_percent, c.markup);
    EXPECT_DECIMAL(r.return_loss, c.return_loss);
    EXPECT_DECIMAL(r.expected_profit_eur, c.expected_profit_eur);
    EXPECT_DECIMAL(r.expected_margin_percent, c.expected_margin);
    EXPECT_DECIMAL(r.expected_markup_on_total_cost_percent, c.expected_markup);
}

// A small business sees the same figures in both profit views: the fee with
// its VAT is a cost either way.
TEST(SmallBusiness, FiguresDoNotDependOnProfitViewOrSalesVat) {
    // Only the small-business rows are run, and each is calculated under several VAT rates and
    // profit views that must all give equal results.
    for (const FigureCase& c : figure_cases()) {
        const CalculationInput& in = c.input;
        if (in.tax_status != TaxStatus::SMALL_BUSINESS) continue;
        SCOPED_TRACE(c.name);
        // Rebuilds the row's input field by field with another sales VAT and profit view. Both
        // marketplace modes are set together, so the row's own channel does not matter. A field
        // left out here falls back to its default, so a row that uses a further field needs it
        // added to this list.
        const auto variant = [&](const char* vat, ProfitMode mode) {
            return CalculationInput{
                .channel = in.channel,
                .purchase_net = in.purchase_net,
                .shipping_cost = in.shipping_cost,
                .sales_gross = in.sales_gross,
                .vat_rate_percent = D(vat),
                .shipping_charge_gross = in.shipping_charge_gross,
                .paypal_percent_fee = in.paypal_percent_fee,
                .paypal_fixed_fee = in.paypal_fixed_fee,
                .platform_percent_fee = in.platform_percent_fee,
                .platform_fixed_fee = in.platform_fixed_fee,
                .ad_percent_fee = in.ad_percent_fee,
                .ad_fixed_cost = in.ad_fixed_cost,
                .ebay_profit_mode = mode,
                .amazon_profit_mode = mode,
                .amazon_fulfillment_mode = in.amazon_fulfillment_mode,
                .amazon_fee_basis_mode = in.amazon_fee_basis_mode,
                .amazon_fba_fulfillment_fee_net = in.amazon_fba_fulfillment_fee_net,
                .tax_status = in.tax_status,
                .return_rate_percent = in.return_rate_percent,
                .unsellable_return_percent = in.unsellable_return_percent,
                .return_cost = in.return_cost};
        };
        // The reference result. The three variants after it change the VAT rate, then rate and
        // view together, then the view alone.
        const CalculationResult base =
            CALCULATOR.calculate(variant("19.00", ProfitMode::NET_BUSINESS));
        EXPECT_EQ(CALCULATOR.calculate(variant("0.00", ProfitMode::NET_BUSINESS)), base);
        EXPECT_EQ(CALCULATOR.calculate(variant("7.00", ProfitMode::CONSERVATIVE_CASH)), base);
        EXPECT_EQ(CALCULATOR.calculate(variant("19.00", ProfitMode::CONSERVATIVE_CASH)), base);
        // Ties the copies to the original row: if variant dropped a field that affects the result,
        // the comparisons among the copies would still agree, but this one would fail.
        EXPECT_EQ(base, CALCULATOR.calculate(in));
    }
}

// The lambda turns the row's name into the test's suffix, so a failure names the row instead of an
// index.
INSTANTIATE_TEST_SUITE_P(Rows, WorkedFigures, ::testing::ValuesIn(figure_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Fee VAT --------------------------------------------------------------------

TEST(FeeVat, HalfCentTiesRoundAwayFromZero) {
    // A fee of 2,50 € carries 0,475 € VAT: 0,48 €. The small business's
    // advertising of 2,50 € likewise.
    const CalculationInput ebay{.channel = Channel::EBAY,
                                .purchase_net = D("0.00"),
                                .shipping_cost = D("0.00"),
                                .sales_gross = D("25.00"),
                                .vat_rate_percent = D("7.00"),
                                .platform_percent_fee = D("10.00"),
                                .platform_fixed_fee = D("0.00"),
                                .ad_percent_fee = D("0.00"),
                                .ad_fixed_cost = D("2.50"),
                                .tax_status = TaxStatus::SMALL_BUSINESS};
    // No fee VAT rate is given, so the default of 19 % applies, not the 7 % of the sale.
    const CalculationResult r = CALCULATOR.calculate(ebay);
    EXPECT_DECIMAL(r.platform_total_fee, "2.50");
    EXPECT_DECIMAL(r.ebay_fee_vat, "0.48");
    EXPECT_DECIMAL(r.ebay_fee_gross, "2.98");
    EXPECT_DECIMAL(r.ad_vat, "0.48");
    EXPECT_DECIMAL(r.ad_total_cost, "2.98");
    // Purchase and shipping are zero, so the total is just the fee and the advertising, each with
    // VAT: 2,98 + 2,98.
    EXPECT_DECIMAL(r.total_cost, "5.96");
    // The payout takes off only the gross fee, 25,00 - 2,98; the advertising is a cost but does
    // not lower the payout.
    EXPECT_DECIMAL(r.ebay_payout_after_fees, "22.02");
}

// Varies the fee VAT rate, the view and the tax status over one order. The sale is taxed at 7 %,
// so a calculation that used the sales rate for the fee would give 0,22 € instead of 0,61 €.
TEST(FeeVat, ComesFromTheFeeVatRateAndOnlyTheCashViewOrASmallBusinessPaysIt) {
    // Besides the fee only the purchase of 5,00 € costs anything, so total_cost is 8,21 € plus the
    // fee VAT where that counts as a cost.
    const auto amazon = [](const char* fee_vat, ProfitMode mode, TaxStatus status) {
        return CalculationInput{.channel = Channel::AMAZON,
                                .purchase_net = D("5.00"),
                                .shipping_cost = D("0.00"),
                                .sales_gross = D("21.40"),
                                .vat_rate_percent = D("7.00"),
                                .platform_percent_fee = D("15.00"),
                                .platform_fixed_fee = D("0.00"),
                                .amazon_profit_mode = mode,
                                .tax_status = status,
                                .fee_vat_rate_percent = D(fee_vat)};
    };
    const struct {
        const char* fee_vat;
        ProfitMode mode;
        TaxStatus status;
        // The VAT reported, which is not necessarily paid as a cost: the first row reports 0,61 €
        // and still totals 8,21 €, while the cash view brings the same amount to 8,82 €.
        const char* vat;
        const char* total_cost;
    } cases[] = {
        // Fee 3,21 € (15 % of 21,40 €).
        {"19.00", ProfitMode::NET_BUSINESS, TaxStatus::STANDARD, "0.61", "8.21"},
        {"19.00", ProfitMode::CONSERVATIVE_CASH, TaxStatus::STANDARD, "0.61", "8.82"},
        {"0.00", ProfitMode::CONSERVATIVE_CASH, TaxStatus::STANDARD, "0.00", "8.21"},
        {"20.00", ProfitMode::CONSERVATIVE_CASH, TaxStatus::STANDARD, "0.64", "8.85"},
        {"19.00", ProfitMode::NET_BUSINESS, TaxStatus::SMALL_BUSINESS, "0.61", "8.82"},
    };
    for (const auto& c : cases) {
        const CalculationResult r = CALCULATOR.calculate(amazon(c.fee_vat, c.mode, c.status));
        SCOPED_TRACE(std::string(c.fee_vat) + " " + std::string(enum_text(c.mode)) + " " +
                     std::string(enum_text(c.status)));
        EXPECT_DECIMAL(r.amazon_fee_vat, c.vat);
        EXPECT_DECIMAL(r.total_cost, c.total_cost);
    }
}

// The same FBA article as in the worked rows, where the small business has 0,24 € advertising VAT
// and 0,61 € FBA VAT. The total also leaves out the VAT on the 3,75 € fee.
TEST(FeeVat, RegularTaxationPaysNoneOnAdvertisingOrFba) {
    const CalculationResult r = CALCULATOR.calculate(amazon_fba_article(TaxStatus::STANDARD));
    EXPECT_DECIMAL(r.ad_vat, "0.00");
    EXPECT_DECIMAL(r.amazon_fba_vat, "0.00");
    EXPECT_DECIMAL(r.ad_total_cost, "1.05");  // 5 % of 21,00 € net
    EXPECT_DECIMAL(r.total_cost, "17.52");    // 9,52 + 3,20 + 3,75 + 1,05
}

TEST(FeeVat, SmallBusinessPaysNoneOnTheShopsPaypalFeeOrTheOwnPreparation) {
    // Each FBA cost is different from zero, so the VAT shows which of them it covers: fulfilment,
    // storage and additional cost (2,00 + 0,50 + 0,50), but not the preparation of 1,00 €. With
    // the preparation included it would be 0,76 €.
    const CalculationInput fba{.channel = Channel::AMAZON,
                               .purchase_net = D("0.00"),
                               .shipping_cost = D("4.90"),
                               .sales_gross = D("10.00"),
                               .vat_rate_percent = D("19.00"),
                               .amazon_fulfillment_mode = AmazonFulfillmentMode::FBA,
                               .amazon_fba_fulfillment_fee_net = D("2.00"),
                               .amazon_fba_storage_cost_net = D("0.50"),
                               .amazon_fba_additional_cost_net = D("0.50"),
                               .amazon_preparation_cost_net = D("1.00"),
                               .tax_status = TaxStatus::SMALL_BUSINESS};
    const CalculationResult r = CALCULATOR.calculate(fba);
    EXPECT_DECIMAL(r.amazon_fba_vat, "0.57");  // 19 % of 3,00 €
    EXPECT_DECIMAL(r.total_cost, "4.57");      // 3,00 + 1,00 + 0,57; no shipping with FBA

    // The advertising is set on purpose: the shop's total holds only the PayPal fee, 2,99 % of
    // 100,00 € plus 0,39 €, so 3,38 €. Neither the 5,00 € nor any VAT is added.
    const CalculationInput shop{.channel = Channel::SHOP,
                                .purchase_net = D("0.00"),
                                .shipping_cost = D("0.00"),
                                .sales_gross = D("100.00"),
                                .vat_rate_percent = D("19.00"),
                                .paypal_percent_fee = D("2.99"),
                                .paypal_fixed_fee = D("0.39"),
                                .ad_fixed_cost = D("5.00"),
                                .tax_status = TaxStatus::SMALL_BUSINESS};
    const CalculationResult s = CALCULATOR.calculate(shop);
    EXPECT_DECIMAL(s.sales_net, "100.00");
    EXPECT_DECIMAL(s.goods_net, "100.00");
    EXPECT_DECIMAL(s.total_cost, "3.38");
    EXPECT_DECIMAL(s.ad_vat, "0.00");
}

// --- Returns ---------------------------------------------------------------------

TEST(Returns, WithoutAReturnRateTheOtherReturnFieldsChangeNothing) {
    // Compares whole results, not just the return figures. The unsellable share of 100 % and the
    // 9,99 € per return would show at once if the loss were worked out without a rate.
    const CalculationResult plain =
        CALCULATOR.calculate(ebay_article(TaxStatus::STANDARD, "7.50", "4.20"));
    const CalculationResult r = CALCULATOR.calculate(
        ebay_article(TaxStatus::STANDARD, "7.50", "4.20", {"0.00", "100.00", "9.99"}));
    EXPECT_EQ(r, plain);
    EXPECT_DECIMAL(r.return_loss, "0.00");
    EXPECT_TRUE(r.expected_profit_eur.identical(r.profit_eur));
    EXPECT_TRUE(r.expected_margin_percent.identical(r.profit_margin_percent));
    EXPECT_TRUE(r.expected_markup_on_total_cost_percent.identical(r.markup_on_total_cost_percent));
}

TEST(Returns, EveryOrderReturnedLosesTheLossOfOne) {
    // The same order as the worked row at 5 %, and the loss is again 9,10 €, as it is a figure per
    // returned order. With no order kept, the expected profit is 0 × 6,32 - 1 × 9,10.
    const CalculationResult r = CALCULATOR.calculate(
        ebay_article(TaxStatus::SMALL_BUSINESS, "8.93", "5.00", {"100.00", "30.00", "1.00"}));
    EXPECT_DECIMAL(r.return_loss, "9.10");
    EXPECT_DECIMAL(r.expected_profit_eur, "-9.10");
    // Margin and markup still divide by the sales and the cost of a normal order: -9,10 / 24,80
    // and -9,10 / 18,48.
    EXPECT_DECIMAL(r.expected_margin_percent, "-36.69");
    EXPECT_DECIMAL(r.expected_markup_on_total_cost_percent, "-49.24");
    // The order's own figures stay.
    EXPECT_DECIMAL(r.profit_eur, "6.32");
}

// Amazon keeps a fifth of its fee, at most 5,00 €, with the fee VAT where
// that is a cost.
TEST(Returns, AmazonKeepsAFifthOfItsFeeUpToFiveEuros) {
    // The amounts lie around the cap: a fee of 24,95 € gives 4,99 €, 25,00 € gives exactly 5,00 €,
    // and 25,05 € would give 5,01 € and is cut. The VAT is worked out on the capped amount and
    // added on top, so the loss can exceed 5,00 €.
    const struct {
        const char* sales;
        ProfitMode mode;
        const char* fee;
        const char* loss;
    } cases[] = {
        {"249.50", ProfitMode::NET_BUSINESS, "24.95", "4.99"},
        {"250.00", ProfitMode::NET_BUSINESS, "25.00", "5.00"},
        {"250.50", ProfitMode::NET_BUSINESS, "25.05", "5.00"},
        {"450.00", ProfitMode::NET_BUSINESS, "45.00", "5.00"},
        {"249.50", ProfitMode::CONSERVATIVE_CASH, "24.95", "5.94"},  // 4,99 + 0,95
        {"450.00", ProfitMode::CONSERVATIVE_CASH, "45.00", "5.95"},  // 5,00 + 0,95
    };
    for (const auto& c : cases) {
        // Purchase, shipping and return cost are zero or left out, so the loss is the kept fee
        // alone. The rate must not be zero, or the loss would be reported as 0.00.
        const CalculationInput input{.channel = Channel::AMAZON,
                                     .purchase_net = D("0.00"),
                                     .shipping_cost = D("0.00"),
                                     .sales_gross = D(c.sales),
                                     .vat_rate_percent = D("19.00"),
                                     .platform_percent_fee = D("10.00"),
                                     .platform_fixed_fee = D("0.00"),
                                     .amazon_profit_mode = c.mode,
                                     .return_rate_percent = D("10.00")};
        const CalculationResult r = CALCULATOR.calculate(input);
        SCOPED_TRACE(c.sales);
        EXPECT_DECIMAL(r.platform_total_fee, c.fee);
        EXPECT_DECIMAL(r.return_loss, c.loss);
    }
}

// What each channel keeps of a returned order, with nothing else in the loss.
TEST(Returns, KeptFeesAndAdvertisingByChannelAndTaxStatus) {
    // One order with PayPal, platform and advertising costs all set for every channel, so a cost
    // that does not belong in a channel's loss would show up in it. The rate of 1 % only switches
    // the loss on.
    const auto input = [](Channel channel, TaxStatus status, ProfitMode mode) {
        return CalculationInput{.channel = channel,
                                .purchase_net = D("0.00"),
                                .shipping_cost = D("0.00"),
                                .sales_gross = D("100.00"),
                                .vat_rate_percent = D("19.00"),
                                .paypal_percent_fee = D("2.00"),
                                .paypal_fixed_fee = D("0.39"),
                                .platform_percent_fee = D("10.00"),
                                .platform_fixed_fee = D("0.35"),
                                .ad_percent_fee = D("2.00"),
                                .ad_fixed_cost = D("1.00"),
                                .ebay_profit_mode = mode,
                                .amazon_profit_mode = mode,
                                .tax_status = status,
                                .return_rate_percent = D("1.00")};
    };
    const TaxStatus standard = TaxStatus::STANDARD;
    const TaxStatus small = TaxStatus::SMALL_BUSINESS;
    const ProfitMode net = ProfitMode::NET_BUSINESS;
    const ProfitMode cash = ProfitMode::CONSERVATIVE_CASH;
    // For regular taxation the cash view adds the VAT on the kept fee only, not on the
    // advertising: eBay goes from 1,35 to 1,42 €, Amazon from 4,75 to 5,14 €. eBay's percentage
    // advertising is missing from the loss; only the fixed 1,00 € is lost there.
    const struct {
        Channel channel;
        TaxStatus status;
        ProfitMode mode;
        const char* loss;
    } cases[] = {
        // The PayPal fixed fee, never with VAT.
        {Channel::SHOP, standard, net, "0.39"},
        {Channel::SHOP, small, cash, "0.39"},
        // eBay: fixed fee 0,35 (VAT 0,07) and fixed advertising 1,00 (VAT 0,19).
        {Channel::EBAY, standard, net, "1.35"},
        {Channel::EBAY, standard, cash, "1.42"},
        {Channel::EBAY, small, net, "1.61"},
        // Amazon: a fifth of its fee (10,35 / 5 = 2,07; VAT 0,39) and all the
        // advertising (2 % of 84,03 € net and 1,00 €).
        {Channel::AMAZON, standard, net, "4.75"},
        {Channel::AMAZON, standard, cash, "5.14"},
        // Small business: fee 10,35, a fifth 2,07 + VAT 0,39; ads 2,00 + 1,00 + VAT 0,57.
        {Channel::AMAZON, small, net, "6.03"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(enum_text(c.channel)) + " " + std::string(enum_text(c.status)) +
                     " " + std::string(enum_text(c.mode)));
        EXPECT_DECIMAL(CALCULATOR.calculate(input(c.channel, c.status, c.mode)).return_loss,
                       c.loss);
    }
}

// An order without any cost, yet with a loss when it is returned.
TEST(Returns, ZeroCostKeepsTheZeroRuleOfTheMarkup) {
    const CalculationInput free{.channel = Channel::SHOP,
                                .purchase_net = D("0.00"),
                                .shipping_cost = D("0.00"),
                                .sales_gross = D("10.00"),
                                .vat_rate_percent = D("0.00"),
                                .return_rate_percent = D("50.00"),
                                .return_cost = D("1.00")};
    const CalculationResult r = CALCULATOR.calculate(free);
    EXPECT_DECIMAL(r.total_cost, "0.00");
    EXPECT_DECIMAL(r.return_loss, "1.00");
    // Half the orders earn 10,00 € and half lose 1,00 €: 5,00 - 0,50.
    EXPECT_DECIMAL(r.expected_profit_eur, "4.50");
    EXPECT_DECIMAL(r.expected_margin_percent, "45.00");
    // The markup divides by the order's total cost, which stays zero despite the return loss. The
    // result is then a zero without places, so "0.00" would not match.
    EXPECT_DECIMAL(r.expected_markup_on_total_cost_percent, "0");
}

TEST(Returns, TheExpectedProfitIsRoundedOnceAtTheEnd) {
    // 0,995 × 1,00 - 0,005 × 0,01 = 0,99495 gives 0,99; rounding the two
    // parts first would give 1,00 - 0,00.
    const CalculationInput input{.channel = Channel::SHOP,
                                 .purchase_net = D("0.00"),
                                 .shipping_cost = D("0.01"),
                                 .sales_gross = D("1.01"),
                                 .vat_rate_percent = D("0.00"),
                                 .return_rate_percent = D("0.50")};
    // The loss here is just the shipping of 0,01 €, the smallest amount that still makes the order
    // of rounding visible.
    const CalculationResult r = CALCULATOR.calculate(input);
    EXPECT_DECIMAL(r.profit_eur, "1.00");
    EXPECT_DECIMAL(r.return_loss, "0.01");
    EXPECT_DECIMAL(r.expected_profit_eur, "0.99");
}

// --- Validation and the vocabulary ---------------------------------------------

std::vector<std::string> messages_of(const CalculationInput& input) {
    // validate reports by throwing, with all messages in one exception. An empty list therefore
    // means that the input was accepted; an exception of another type is not caught and fails the
    // test.
    try {
        CALCULATOR.validate(input);
    } catch (const ValidationError& error) {
        return error.messages();
    }
    return {};
}

TEST(Validation, NewFieldsInTheirPlaceOfTheOrder) {
    // Breaks many rules at once to fix the order of the messages. One field can appear twice: the
    // fee VAT of -1 is reported as negative and again as out of range.
    const CalculationInput all_wrong{.channel = Channel::SHOP,
                                     .purchase_net = D("0"),
                                     .shipping_cost = D("0"),
                                     .sales_gross = D("0"),
                                     .vat_rate_percent = D("100"),
                                     .ad_percent_fee = D("101"),
                                     .ad_fixed_cost = D("-1"),
                                     .tax_status = TaxStatus::SMALL_BUSINESS,
                                     .fee_vat_rate_percent = D("-1"),
                                     .return_rate_percent = D("-1"),
                                     .unsellable_return_percent = D("100.01"),
                                     .return_cost = D("-0.01")};
    // The negative fields come first, then the sales price, the two VAT ranges and last the upper
    // limits of 100 %. The vectors are compared element by element, so a message in another place
    // fails as well.
    EXPECT_EQ(messages_of(all_wrong),
              (std::vector<std::string>{
                  "Das Feld 'Werbekosten fix' darf nicht negativ sein.",
                  "Das Feld 'Umsatzsteuer auf Gebühren' darf nicht negativ sein.",
                  "Das Feld 'Retourenquote in Prozent' darf nicht negativ sein.",
                  "Das Feld 'Kosten je Retoure' darf nicht negativ sein.",
                  "Der Verkaufspreis brutto muss größer als 0 sein.",
                  "Die Umsatzsteuer muss zwischen 0 und 99,99 Prozent liegen.",
                  "Die Umsatzsteuer auf Gebühren muss zwischen 0 und 99,99 Prozent liegen.",
                  "Werbekosten in Prozent darf nicht über 100 Prozent liegen.",
                  "Unverkäuflicher Anteil in Prozent darf nicht über 100 Prozent liegen.",
              }));

    // Takes the limits as text to try both sides of them: a fee VAT of 99,99 passes and 100,00
    // does not, while the return rate may be exactly 100,00 and fails from 100,01.
    const auto with = [](const char* fee_vat, const char* rate, const char* unsellable) {
        return CalculationInput{.channel = Channel::EBAY,
                                .purchase_net = D("0"),
                                .shipping_cost = D("0"),
                                .sales_gross = D("1"),
                                .vat_rate_percent = D("19"),
                                .fee_vat_rate_percent = D(fee_vat),
                                .return_rate_percent = D(rate),
                                .unsellable_return_percent = D(unsellable)};
    };
    EXPECT_EQ(messages_of(with("99.99", "100.00", "100")), std::vector<std::string>{});
    EXPECT_EQ(messages_of(with("100.00", "100.01", "0")),
              (std::vector<std::string>{
                  "Die Umsatzsteuer auf Gebühren muss zwischen 0 und 99,99 Prozent liegen.",
                  "Retourenquote in Prozent darf nicht über 100 Prozent liegen."}));
    // The labels are the same wording that the messages above contain, so changing a label changes
    // the expected messages too.
    EXPECT_EQ(field_label("unsellable_return_percent"), "Unverkäuflicher Anteil in Prozent");
    EXPECT_EQ(field_label("fee_vat_rate_percent"), "Umsatzsteuer auf Gebühren");
}

TEST(Vocabulary, TaxStatusTextsLabelsAndInputDefaults) {
    EXPECT_EQ(enum_text(TaxStatus::SMALL_BUSINESS), "small_business");
    EXPECT_EQ(enum_from_text<TaxStatus>("standard"), TaxStatus::STANDARD);
    // Only the stored text is read back; a German word for the status is refused with an exception
    // rather than mapped to a default.
    EXPECT_THROW(enum_from_text<TaxStatus>("Kleinunternehmer"), EnumValueError);
    EXPECT_EQ(TAX_STATUS_LABELS[TaxStatus::STANDARD], "Regelbesteuerung");
    EXPECT_EQ(TAX_STATUS_LABELS[TaxStatus::SMALL_BUSINESS], "Kleinunternehmer (§ 19 UStG)");

    // Sets only the fields without which the order makes no sense, so the checks below see the
    // defaults. They are compared with two places, as the scale of a default is part of it.
    const CalculationInput input{.channel = Channel::SHOP,
                                 .purchase_net = D("1"),
                                 .shipping_cost = D("0"),
                                 .sales_gross = D("2"),
                                 .vat_rate_percent = D("19")};
    EXPECT_EQ(input.tax_status, TaxStatus::STANDARD);
    EXPECT_DECIMAL(input.fee_vat_rate_percent, "19.00");
    EXPECT_DECIMAL(input.return_rate_percent, "0.00");
    EXPECT_DECIMAL(input.unsellable_return_percent, "0.00");
    EXPECT_DECIMAL(input.return_cost, "0.00");
    // Records differ in each new field.
    const CalculationInput other{.channel = Channel::SHOP,
                                 .purchase_net = D("1"),
                                 .shipping_cost = D("0"),
                                 .sales_gross = D("2"),
                                 .vat_rate_percent = D("19"),
                                 .return_cost = D("0.01")};
    // The two records agree in all fields but return_cost, where the default 0,00 € meets 0,01 €.
    EXPECT_FALSE(input == other);
}

// The expected margin and markup divide two amounts of two places in whole
// numbers; the figure must be exactly the one of the Decimal rule: the
// quotient to 28 digits, times 100, rounded half away from zero to
// hundredths, a zero keeping the sign of the quotient.
TEST(PercentOf, GivesExactlyTheRoundedDecimalQuotient) {
    // The slow but plain reference: divide, multiply by 100, round. The zero check has to come
    // before the division, and it yields a zero without places.
    const auto rule = [](const Decimal& a, const Decimal& b) {
        return b == Decimal(0) ? Decimal() : round_percent((a / b) * HUNDRED);
    };
    struct Case {
        const char* numerator;
        const char* denominator;
        const char* expected;
    };
    // Around half a hundredth the numbers are chosen exactly: 999999999999999999999.99 × 20000 is
    // 19999999999999999999999800.00, so dividing by that would give 0,005 %. A denominator one
    // cent larger must round to 0.00 and one cent smaller to 0.01.
    const std::vector<Case> table{
        {"5.55", "24.80", "22.38"},
        {"-9.10", "18.48", "-49.24"},
        {"9.10", "-18.48", "-49.24"},
        {"-9.10", "-18.48", "49.24"},
        // Zeros keep the sign of the quotient; a zero denominator gives a zero
        // without places.
        {"0.00", "24.80", "0.00"},
        {"-0.00", "24.80", "-0.00"},
        {"0.00", "-24.80", "-0.00"},
        {"-0.01", "201.00", "-0.00"},
        {"1.00", "0.00", "0"},
        {"1.00", "-0.00", "0"},
        // Exactly half a hundredth: away from zero.
        {"0.01", "0.32", "3.13"},
        {"-0.01", "0.32", "-3.13"},
        {"49.99", "200.00", "25.00"},
        {"-49.99", "200.00", "-25.00"},
        {"999999999999999999999.99", "2222222222222222222222200.00", "0.05"},
        // Just below and above half a hundredth, with the largest numerator
        // of the whole-number road and the one above it.
        {"999999999999999999999.99", "19999999999999999999999800.01", "0.00"},
        {"999999999999999999999.99", "19999999999999999999999799.99", "0.01"},
        {"-999999999999999999999.99", "19999999999999999999999799.99", "-0.01"},
        {"1000000000000000000000.00", "19999999999999999999999999.99", "0.01"},
        {"1.00", "3.00", "33.33"},
        {"2.00", "3.00", "66.67"},
        {"99999999.99", "0.01", "999999999900.00"},
        {"0.01", "99999999.99", "0.00"},
        {"999999999999999999999.99", "0.01", "9999999999999999999999900.00"},
        // Other scales and larger numerators take the Decimal rule itself.
        {"1.5", "3.00", "50.00"},
        {"12345678901234567890123.45", "0.07", "17636684144620811271604928.57"},
    };
    for (const Case& c : table) {
        const Decimal a = D(c.numerator);
        const Decimal b = D(c.denominator);
        SCOPED_TRACE(std::string(c.numerator) + " / " + c.denominator);
        // The reference is checked against the table first, then percent_of. If both fail, the
        // table or the rule is in doubt; if only the second fails, it is percent_of.
        EXPECT_TRUE(rule(a, b).identical(D(c.expected))) << "the table's figure: " << rule(a, b).to_string();
        EXPECT_TRUE(percent_of(a, b).identical(D(c.expected))) << percent_of(a, b).to_string();
    }
    // Amounts of every size up to the whole-number road's limit.
    std::mt19937_64 random(4242);
    // Draws the number of digits first, so small amounts come up as often as long ones; a plain
    // draw over the whole range would hardly ever give a short one. Digits may be zero, so zero
    // amounts can occur as well, and both signs are drawn.
    const auto amount = [&](int max_digits) {
        const int digits = std::uniform_int_distribution<int>(1, max_digits)(random);
        // Up to 28 digits are collected here, more than a 64-bit integer can hold.
        DecimalCoefficient cents = 0;
        for (int i = 0; i < digits; ++i) cents = cents * 10 + random() % 10;
        return Decimal::from_parts(random() % 2 == 0, cents, -2);
    };
    for (int i = 0; i < 50000; ++i) {
        // The two conditions mix the sizes in a cycle of six, so short and long numerators each
        // meet short and long denominators. 23 digits is the largest numerator that the
        // whole-number road takes, 999999999999999999999.99.
        const Decimal a = amount(i % 2 == 0 ? 10 : 23);
        const Decimal b = amount(i % 3 == 0 ? 6 : 28);
        // Stops at the first mismatch, as one wrong rule could otherwise print thousands of
        // failures. The message holds both operands, so the case can be added to the table above.
        ASSERT_TRUE(percent_of(a, b).identical(rule(a, b)))
            << a.to_string() << " / " << b.to_string() << ": " << percent_of(a, b).to_string() << ", expected "
            << rule(a, b).to_string();
    }
}

}  // namespace
}  // namespace gewinnrechner
