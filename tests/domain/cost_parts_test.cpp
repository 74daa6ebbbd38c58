/*
 * Checks that the cost breakdown of a calculated sale agrees with the calculation itself.
 * article() turns a Modes value and a sales price into an input, CALCULATOR produces the result,
 * and cost_parts() receives both, so the two must belong together. The parameterised suite runs
 * this path over the list from every_mode() and compares the parts with the result's own totals,
 * while the hand-worked orders pin the amounts with literals. The last test covers the label that
 * describes a calculation's mode.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "domain/calculator.h"
#include "domain/cost_parts.h"

namespace gewinnrechner {
namespace {

// The text fixes the scale as well as the value: "4.90" has two places and is not identical to
// "4.9".
Decimal D(const char* text) { return Decimal::parse(text); }

// Expects the exact value, scale included.
#define EXPECT_DECIMAL(actual, expected)         \
    EXPECT_TRUE((actual).identical(D(expected))) \
        << #actual << " = " << (actual).to_string() << ", expected " << (expected)

const ProfitCalculator CALCULATOR;

// One combination to calculate. The defaults describe an FBM seller in the net view under standard
// tax, so a case names just what differs; the channel has no default and is spelled out.
struct Modes {
    Channel channel;
    AmazonFulfillmentMode fulfillment = AmazonFulfillmentMode::FBM;
    AmazonFeeBasisMode basis = AmazonFeeBasisMode::GROSS_TRANSACTION;
    ProfitMode view = ProfitMode::NET_BUSINESS;
    TaxStatus tax = TaxStatus::STANDARD;
};

// Amounts whose fee, VAT and advertising shares all need rounding; the
// shipping field holds a value in FBA too, as the hidden field of the form does.
CalculationInput article(const Modes& m, const char* sales, const char* fee_vat = "19.00") {
    // The shop pays PayPal fees, the marketplaces pay platform and advertising fees. The group
    // that does not apply is set to 0.00, so a calculation reading the wrong group would miss its
    // fee.
    const bool shop = m.channel == Channel::SHOP;
    // The view goes to the field of the case's own channel, and the other channel's field stays at
    // NET_BUSINESS. A conservative eBay case for a standard seller therefore fails if the Amazon
    // field is read. The FBA amounts are filled in for the other modes too, where the expected FBA
    // part is 0.00.
    return CalculationInput{
        .channel = m.channel,
        .purchase_net = D("8.37"),
        .shipping_cost = D("4.90"),
        .sales_gross = D(sales),
        .vat_rate_percent = D("19.00"),
        .shipping_charge_gross = D("3.95"),
        .paypal_percent_fee = shop ? D("2.99") : D("0.00"),
        .paypal_fixed_fee = shop ? D("0.39") : D("0.00"),
        .platform_percent_fee = shop ? D("0.00") : D("15.00"),
        .platform_fixed_fee = shop ? D("0.00") : D("0.99"),
        .ad_percent_fee = shop ? D("0.00") : D("5.00"),
        .ad_fixed_cost = shop ? D("0.00") : D("0.13"),
        .ebay_profit_mode = m.channel == Channel::EBAY ? m.view : ProfitMode::NET_BUSINESS,
        .amazon_profit_mode = m.channel == Channel::AMAZON ? m.view : ProfitMode::NET_BUSINESS,
        .amazon_fulfillment_mode = m.fulfillment,
        .amazon_fee_basis_mode = m.basis,
        .amazon_fba_fulfillment_fee_net = D("3.35"),
        .amazon_fba_storage_cost_net = D("0.12"),
        .amazon_fba_additional_cost_net = D("0.07"),
        .amazon_preparation_cost_net = D("0.25"),
        .tax_status = m.tax,
        .fee_vat_rate_percent = D(fee_vat),
    };
}

// Every combination the calculation knows: the shop, eBay in both views,
// Amazon in both fulfilments, fee bases and views; each for a standard
// seller and a small business.
std::vector<Modes> every_mode() {
    // One tax status gives 1 shop, 2 eBay and 2 × 2 × 2 = 8 Amazon cases, so there are 11 for each
    // and 22 together.
    std::vector<Modes> modes;
    for (const TaxStatus tax : enum_members<TaxStatus>()) {
        // The view does not apply to the shop. A second entry per tax status would also repeat its
        // name in mode_name().
        modes.push_back({.channel = Channel::SHOP, .tax = tax});
        for (const ProfitMode view : enum_members<ProfitMode>()) {
            modes.push_back({.channel = Channel::EBAY, .view = view, .tax = tax});
            for (const AmazonFulfillmentMode fulfillment : enum_members<AmazonFulfillmentMode>()) {
                for (const AmazonFeeBasisMode basis : enum_members<AmazonFeeBasisMode>()) {
                    // Positional values follow the member order of Modes.
                    modes.push_back({Channel::AMAZON, fulfillment, basis, view, tax});
                }
            }
        }
    }
    return modes;
}

// Builds the name from the fields that tell the cases of a channel apart. GoogleTest demands
// unique parameter names made of letters, digits and underscores, so a new field that every_mode()
// varies must appear here as well.
std::string mode_name(const Modes& m) {
    std::string name(enum_text(m.channel));
    if (m.channel == Channel::AMAZON) {
        name += "_" + std::string(enum_text(m.fulfillment)) + "_" + std::string(enum_text(m.basis));
    }
    if (m.channel != Channel::SHOP) name += "_" + std::string(enum_text(m.view));
    return name + "_" + std::string(enum_text(m.tax));
}

class EveryModeTest : public testing::TestWithParam<Modes> {};

// Runs 7 prices at 2 rates, 14 calculations per mode. Just the VAT on the fees varies; the VAT
// rate of the sales stays at 19 %. Parts rounded one by one could drift a cent away from a total
// rounded once, which is what this test rules out.
TEST_P(EveryModeTest, PartsAddUpToTheTotalCostToTheCent) {
    const Modes& m = GetParam();
    // Prices across the cents, so that every rounding goes both ways.
    for (const char* sales : {"0.01", "9.99", "19.95", "24.99", "29.90", "117.45", "1234.56"}) {
        for (const char* fee_vat : {"19.00", "7.00"}) {
            const CalculationInput input = article(m, sales, fee_vat);
            const CalculationResult result = CALCULATOR.calculate(input);
            const CostParts parts = cost_parts(input, result);
            // identical() compares the scale too, so a sum of 12.8 against 12.80 would fail.
            EXPECT_TRUE(parts.sum().identical(result.total_cost))
                << sales << " at " << fee_vat << ": " << parts.sum().to_string() << " against "
                << result.total_cost.to_string();
            // Profit is the net sales less exactly these costs.
            EXPECT_EQ(result.sales_net - parts.sum(), result.profit_eur) << sales;
        }
    }
}

// The VAT fields are shares already inside their part, not further costs: for a small business
// with FBA, fba is 4.46 and fba_vat is the 0.67 contained in it.
TEST_P(EveryModeTest, EachPartCountsWhatTheModeCounts) {
    const Modes& m = GetParam();
    const CalculationInput input = article(m, "24.99");
    const CalculationResult result = CALCULATOR.calculate(input);
    const CostParts parts = cost_parts(input, result);
    const bool fba = m.channel == Channel::AMAZON && m.fulfillment == AmazonFulfillmentMode::FBA;
    const bool small = m.tax == TaxStatus::SMALL_BUSINESS;

    EXPECT_DECIMAL(parts.purchase, "8.37");
    // Amazon ships: the seller's shipping field does not count, the FBA fees
    // and the preparation do (with the VAT on the fees for a small business:
    // 3,54 € at 19 % is 0,67 €).
    EXPECT_DECIMAL(parts.shipping, fba ? "0.00" : "4.90");
    // The fees 3.35 + 0.12 + 0.07 = 3.54 and the preparation of 0.25 give 3.79. The preparation
    // carries no VAT here, so a small business adds 0.67 and reaches 4.46.
    EXPECT_DECIMAL(parts.fba, !fba ? "0.00" : small ? "4.46" : "3.79");
    EXPECT_DECIMAL(parts.fba_vat, fba && small ? "0.67" : "0.00");

    // Fee VAT becomes a cost in two ways: a small business bears it in either view, a standard
    // seller in the conservative view.
    const bool vat_counts =
        m.channel != Channel::SHOP && (small || m.view == ProfitMode::CONSERVATIVE_CASH);
    EXPECT_EQ(fee_vat_is_cost(input), vat_counts);
    if (m.channel == Channel::SHOP) {
        EXPECT_TRUE(parts.fee.identical(result.platform_total_fee));
    } else {
        // The result holds the gross fee in a field per channel, while platform_total_fee is net.
        // When the VAT counts, the part is the gross fee; taking fee_vat off must lead back to the
        // net fee either way.
        const Decimal& gross =
            m.channel == Channel::EBAY ? result.ebay_fee_gross : result.amazon_fee_gross;
        EXPECT_TRUE(parts.fee.identical(vat_counts ? gross : result.platform_total_fee));
        EXPECT_EQ(parts.fee - parts.fee_vat, result.platform_total_fee);
        EXPECT_EQ(parts.fee_vat.is_zero(), !vat_counts);
    }
    EXPECT_TRUE(parts.advertising.identical(result.ad_total_cost));
    // Advertising VAT depends on the tax status: unlike the platform fee, the conservative view of
    // a standard seller does not add it. The shop's advertising rates are zero here, which leaves
    // nothing to tax.
    EXPECT_EQ(parts.advertising_vat.is_zero(), !small || m.channel == Channel::SHOP);
}

INSTANTIATE_TEST_SUITE_P(AllModes, EveryModeTest, testing::ValuesIn(every_mode()),
                         [](const auto& info) { return mode_name(info.param); });

// Worked small-business orders, by hand: no VAT on the sales, the VAT on
// fees, advertising and FBA fees paid as costs.
TEST(CostParts, SmallBusinessOrdersByHand) {
    // Literal expectations also expose an error shared by the calculator and cost_parts(), which
    // comparing the two with each other would miss. Fee and advertising include their VAT: for
    // eBay 4.64 + 0.88 = 5.52 and 1.05 + 0.20 = 1.25.
    struct Case {
        const char* name;
        CalculationInput input;
        const char* shipping;
        const char* fba;
        const char* fee;
        const char* advertising;
        const char* total_cost;
    };
    // Percentages apply to the price plus the shipping charge, so eBay charges on 29.90 + 5.00 =
    // 34.90. The totals are 7.50 + 4.20 + 1.13 = 12.83, then 10.00 + 5.49 + 5.52 + 1.25 = 22.26,
    // then 8.00 + 4.13 + 5.64 + 1.49 = 19.26. The Amazon order has a shipping cost of 4.90, which
    // FBA leaves out.
    const std::vector<Case> cases{
        // 24,80 € at 2,99 % + 0,39 €: 1,13 €, no VAT on the PayPal fee.
        {"shop",
         CalculationInput{.channel = Channel::SHOP, .purchase_net = D("7.50"),
                          .shipping_cost = D("4.20"), .sales_gross = D("19.90"),
                          .vat_rate_percent = D("19.00"), .shipping_charge_gross = D("4.90"),
                          .paypal_percent_fee = D("2.99"), .paypal_fixed_fee = D("0.39"),
                          .tax_status = TaxStatus::SMALL_BUSINESS},
         "4.20", "0.00", "1.13", "0.00", "12.83"},
        // 34,90 € at 12 % + 0,45 € = 4,64 € and 0,88 € VAT; ads 1,05 € and
        // 0,20 € VAT. The net view changes nothing for a small business.
        {"ebay",
         CalculationInput{.channel = Channel::EBAY, .purchase_net = D("10.00"),
                          .shipping_cost = D("5.49"), .sales_gross = D("29.90"),
                          .vat_rate_percent = D("19.00"), .shipping_charge_gross = D("5.00"),
                          .platform_percent_fee = D("12.00"), .platform_fixed_fee = D("0.45"),
                          .ad_percent_fee = D("3.00"), .ebay_profit_mode = ProfitMode::NET_BUSINESS,
                          .tax_status = TaxStatus::SMALL_BUSINESS},
         "5.49", "0.00", "5.52", "1.25", "22.26"},
        // 24,99 € at 15 % + 0,99 € = 4,74 € and 0,90 € VAT; ads 1,25 € and
        // 0,24 € VAT; FBA 3,47 € and 0,66 € VAT.
        {"amazon_fba",
         CalculationInput{.channel = Channel::AMAZON, .purchase_net = D("8.00"),
                          .shipping_cost = D("4.90"), .sales_gross = D("24.99"),
                          .vat_rate_percent = D("19.00"), .platform_percent_fee = D("15.00"),
                          .platform_fixed_fee = D("0.99"), .ad_percent_fee = D("5.00"),
                          .amazon_fulfillment_mode = AmazonFulfillmentMode::FBA,
                          .amazon_fba_fulfillment_fee_net = D("3.35"),
                          .amazon_fba_storage_cost_net = D("0.12"),
                          .tax_status = TaxStatus::SMALL_BUSINESS},
         "0.00", "4.13", "5.64", "1.49", "19.26"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CalculationResult result = CALCULATOR.calculate(c.input);
        const CostParts parts = cost_parts(c.input, result);
        EXPECT_DECIMAL(parts.shipping, c.shipping);
        EXPECT_DECIMAL(parts.fba, c.fba);
        EXPECT_DECIMAL(parts.fee, c.fee);
        EXPECT_DECIMAL(parts.advertising, c.advertising);
        // Checking the total and the sum against the same literal tells which of them moved when
        // they part.
        EXPECT_DECIMAL(result.total_cost, c.total_cost);
        EXPECT_DECIMAL(parts.sum(), c.total_cost);
    }
}

TEST(CalculationViewLabel, NamesFulfilmentAndViewOrTheSmallBusiness) {
    // "Kleinunternehmer" takes the place of the view, even of a conservative one, while Amazon
    // keeps its fulfilment in front. The fee basis leaves no trace in the label, as the NET_SALES
    // case shows.
    const struct {
        Modes modes;
        const char* label;
    } cases[] = {
        {{.channel = Channel::SHOP}, "PayPal"},
        {{.channel = Channel::SHOP, .tax = TaxStatus::SMALL_BUSINESS}, "PayPal · Kleinunternehmer"},
        {{.channel = Channel::EBAY}, "Betriebsgewinn netto"},
        {{.channel = Channel::EBAY, .view = ProfitMode::CONSERVATIVE_CASH}, "Konservative Cash-Sicht"},
        {{.channel = Channel::EBAY, .view = ProfitMode::CONSERVATIVE_CASH,
          .tax = TaxStatus::SMALL_BUSINESS},
         "Kleinunternehmer"},
        {{.channel = Channel::AMAZON}, "FBM · Betriebsgewinn netto"},
        {{Channel::AMAZON, AmazonFulfillmentMode::FBA, AmazonFeeBasisMode::NET_SALES,
          ProfitMode::CONSERVATIVE_CASH},
         "FBA · Konservative Cash-Sicht"},
        {{Channel::AMAZON, AmazonFulfillmentMode::FBM, AmazonFeeBasisMode::GROSS_TRANSACTION,
          ProfitMode::CONSERVATIVE_CASH, TaxStatus::SMALL_BUSINESS},
         "FBM · Kleinunternehmer"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(calculation_view_label(article(c.modes, "24.99")), c.label) << mode_name(c.modes);
    }
    // Another channel's choices leave the label alone: the shop has no view,
    // eBay no fulfilment.
    const CalculationInput shop_with_amazon_choices{
        .channel = Channel::SHOP, .purchase_net = D("1.00"), .shipping_cost = D("0.00"),
        .sales_gross = D("2.00"), .vat_rate_percent = D("19.00"),
        .ebay_profit_mode = ProfitMode::CONSERVATIVE_CASH,
        .amazon_profit_mode = ProfitMode::CONSERVATIVE_CASH,
        .amazon_fulfillment_mode = AmazonFulfillmentMode::FBA};
    EXPECT_EQ(calculation_view_label(shop_with_amazon_choices), "PayPal");
}

}  // namespace
}  // namespace gewinnrechner
