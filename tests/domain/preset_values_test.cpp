/*
 * Checks the two ways between a CalculationInput and a Preset: with_preset lays a preset's
 * settings over an input, and preset_from_input takes them out of one. Inputs are built from a
 * Settings row, so a test spells out just the values a preset may touch while prices, texts, tax
 * and returns stay fixed. The first test compares whole records per channel, the second sends
 * settings through a preset and back.
 */
#include <gtest/gtest.h>

#include "domain/preset_values.h"

namespace gewinnrechner {
namespace {

Decimal D(const char* text) { return Decimal::parse(text); }

// The fields of an input that a preset may set.
struct Settings {
    // The rows below initialise these members by position, and neighbouring members share the type
    // const char*. Reordering them would still compile and put values into the wrong fields, so
    // the rows have to move along with the declarations.
    const char* vat_rate;
    const char* shipping_cost;
    const char* shipping_charge_gross;
    const char* paypal_percent_fee;
    const char* paypal_fixed_fee;
    const char* platform_percent_fee;
    const char* platform_fixed_fee;
    const char* ad_percent_fee;
    const char* ad_fixed_cost;
    ProfitMode ebay_profit_mode;
    ProfitMode amazon_profit_mode;
    AmazonFulfillmentMode amazon_fulfillment_mode;
    AmazonFeeBasisMode amazon_fee_basis_mode;
    const char* fba_fulfillment_fee;
    const char* fba_storage_cost;
    const char* fba_additional_cost;
    const char* preparation_cost;
};

// An input with these settings; its prices, texts, tax settings and returns
// are ones no preset touches.
CalculationInput input_with(Channel channel, const Settings& s) {
    // amazon_tariff and amazon_category are not set and keep their defaults. The fixed values
    // appear on both sides of the comparisons, so a preset that altered the product name, the tax
    // status or a return setting would make the records differ.
    return CalculationInput{
        .channel = channel,
        .purchase_net = D("10.00"),
        .shipping_cost = D(s.shipping_cost),
        .sales_gross = D("29.90"),
        .vat_rate_percent = D(s.vat_rate),
        .shipping_charge_gross = D(s.shipping_charge_gross),
        .paypal_percent_fee = D(s.paypal_percent_fee),
        .paypal_fixed_fee = D(s.paypal_fixed_fee),
        .platform_percent_fee = D(s.platform_percent_fee),
        .platform_fixed_fee = D(s.platform_fixed_fee),
        .ad_percent_fee = D(s.ad_percent_fee),
        .ad_fixed_cost = D(s.ad_fixed_cost),
        .ebay_profit_mode = s.ebay_profit_mode,
        .amazon_profit_mode = s.amazon_profit_mode,
        .amazon_fulfillment_mode = s.amazon_fulfillment_mode,
        .amazon_fee_basis_mode = s.amazon_fee_basis_mode,
        .amazon_fba_fulfillment_fee_net = D(s.fba_fulfillment_fee),
        .amazon_fba_storage_cost_net = D(s.fba_storage_cost),
        .amazon_fba_additional_cost_net = D(s.fba_additional_cost),
        .amazon_preparation_cost_net = D(s.preparation_cost),
        .product_name = "Leine",
        .note = "blau",
        .tax_status = TaxStatus::SMALL_BUSINESS,
        .fee_vat_rate_percent = D("20.00"),
        .return_rate_percent = D("8.00"),
        .unsellable_return_percent = D("40.00"),
        .return_cost = D("3.50"),
    };
}

// An input in which every field differs from the preset below.
CalculationInput typed(Channel channel) {
    // The four closing amounts run from 1.11 to 1.14 so that a mix-up among the Amazon costs
    // shows.
    return input_with(channel, {"19.00", "5.49", "4.90", "2.99", "0.39", "12.00", "0.45", "3.00",
                                "0.20", ProfitMode::CONSERVATIVE_CASH, ProfitMode::NET_BUSINESS,
                                AmazonFulfillmentMode::FBM, AmazonFeeBasisMode::GROSS_TRANSACTION,
                                "1.11", "1.12", "1.13", "1.14"});
}

Preset preset(Channel channel) {
    // The amounts differ from those in typed, so each one taken over leaves a trace, for example a
    // platform fee of 15.00 instead of 12.00. The customer shipping charge is not given here; the
    // 0.00 expected for eBay has to come from with_preset.
    return Preset{
        .name = "Standard",
        .channel = channel,
        .vat_rate_percent = D("7.00"),
        .shipping_cost = D("0.00"),
        .paypal_percent_fee = D("0.00"),
        .paypal_fixed_fee = D("0.00"),
        .platform_percent_fee = D("15.00"),
        .platform_fixed_fee = D("0.99"),
        .ad_percent_fee = D("0.00"),
        .ad_fixed_cost = D("0.00"),
        .ebay_profit_mode = ProfitMode::NET_BUSINESS,
        .amazon_profit_mode = ProfitMode::CONSERVATIVE_CASH,
        .amazon_fulfillment_mode = AmazonFulfillmentMode::FBA,
        .amazon_fee_basis_mode = AmazonFeeBasisMode::NET_SALES,
        .amazon_fba_fulfillment_fee_net = D("3.20"),
        .amazon_fba_storage_cost_net = D("0.15"),
        .amazon_fba_additional_cost_net = D("0.10"),
        .amazon_preparation_cost_net = D("0.25"),
        .preset_id = 7,
    };
}

// The preset's settings replace the input's; eBay's customer shipping and
// the PayPal fees become zero; each channel takes only its own choices: eBay
// keeps the input's Amazon choices, Amazon the customer shipping and the
// eBay profit view.
TEST(PresetValuesTest, PresetReplacesTheSettingsAndKeepsTheRest) {
    // In the eBay row the customer shipping falls from 4.90 to 0.00, while 1.11 to 1.14 and the
    // Amazon profit mode stay as typed. In the Amazon row 4.90 and the eBay profit mode stay, and
    // the costs become 3.20, 0.15, 0.10 and 0.25.
    const struct {
        Channel channel;
        Settings expected;
    } cases[] = {
        {Channel::EBAY,
         {"7.00", "0.00", "0.00", "0.00", "0.00", "15.00", "0.99", "0.00", "0.00",
          ProfitMode::NET_BUSINESS, ProfitMode::NET_BUSINESS, AmazonFulfillmentMode::FBM,
          AmazonFeeBasisMode::GROSS_TRANSACTION, "1.11", "1.12", "1.13", "1.14"}},
        {Channel::AMAZON,
         {"7.00", "0.00", "4.90", "0.00", "0.00", "15.00", "0.99", "0.00", "0.00",
          ProfitMode::CONSERVATIVE_CASH, ProfitMode::CONSERVATIVE_CASH, AmazonFulfillmentMode::FBA,
          AmazonFeeBasisMode::NET_SALES, "3.20", "0.15", "0.10", "0.25"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(enum_text(c.channel));
        EXPECT_TRUE(with_preset(typed(c.channel), preset(c.channel)) ==
                    input_with(c.channel, c.expected));
    }
}

// A preset made from an input and taken over into another one gives back
// the first input's settings; it carries no PayPal fees and no store id.
TEST(PresetValuesTest, PresetFromAnInputGivesItsSettingsBack) {
    for (Channel channel : {Channel::EBAY, Channel::AMAZON}) {
        const CalculationInput source = typed(channel);
        const Preset kept = preset_from_input("Neu", source);
        EXPECT_EQ(kept.name, "Neu");
        EXPECT_EQ(kept.channel, channel);
        // The source has PayPal fees of 2.99 and 0.39, so these zeros show that they are dropped
        // and not copied.
        EXPECT_EQ(kept.paypal_percent_fee.to_string(), "0.00");
        EXPECT_EQ(kept.paypal_fixed_fee.to_string(), "0.00");
        EXPECT_FALSE(kept.preset_id.has_value());

        // Moves the input away from its source first; otherwise the settings could match at the
        // end without the kept preset having done anything.
        const CalculationInput other = with_preset(source, preset(channel));
        const CalculationInput back = with_preset(other, kept);
        // The comparison is not with source itself, because with_preset also clears the PayPal
        // fees, and for eBay the customer shipping. Applying the same preset to source gives both
        // sides these zeros.
        EXPECT_TRUE(back == with_preset(source, kept)) << enum_text(channel);
        // Single settings are then held against the source: the VAT rate goes from 19.00 to 7.00
        // and back to 19.00. The choices of the other channel match for another reason, as
        // with_preset leaves them alone in both steps.
        EXPECT_EQ(back.vat_rate_percent, source.vat_rate_percent);
        EXPECT_EQ(back.shipping_cost, source.shipping_cost);
        EXPECT_EQ(back.platform_fixed_fee, source.platform_fixed_fee);
        EXPECT_EQ(back.ad_fixed_cost, source.ad_fixed_cost);
        EXPECT_EQ(back.ebay_profit_mode, source.ebay_profit_mode);
        EXPECT_EQ(back.amazon_fulfillment_mode, source.amazon_fulfillment_mode);
        EXPECT_EQ(back.amazon_preparation_cost_net, source.amazon_preparation_cost_net);
    }
}

}  // namespace
}  // namespace gewinnrechner
