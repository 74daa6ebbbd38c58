#include <gtest/gtest.h>

#include "domain/preset_values.h"

namespace gewinnrechner {
namespace {

Decimal D(const char* text) { return Decimal::parse(text); }

// An input in which every field differs from the preset below.
CalculationInput typed(Channel channel) {
    return CalculationInput{
        .channel = channel,
        .purchase_net = D("10.00"),
        .shipping_cost = D("5.49"),
        .sales_gross = D("29.90"),
        .vat_rate_percent = D("19.00"),
        .shipping_charge_gross = D("4.90"),
        .paypal_percent_fee = D("2.99"),
        .paypal_fixed_fee = D("0.39"),
        .platform_percent_fee = D("12.00"),
        .platform_fixed_fee = D("0.45"),
        .ad_percent_fee = D("3.00"),
        .ad_fixed_cost = D("0.20"),
        .ebay_profit_mode = ProfitMode::CONSERVATIVE_CASH,
        .amazon_profit_mode = ProfitMode::NET_BUSINESS,
        .amazon_fulfillment_mode = AmazonFulfillmentMode::FBM,
        .amazon_fee_basis_mode = AmazonFeeBasisMode::GROSS_TRANSACTION,
        .amazon_fba_fulfillment_fee_net = D("1.11"),
        .amazon_fba_storage_cost_net = D("1.12"),
        .amazon_fba_additional_cost_net = D("1.13"),
        .amazon_preparation_cost_net = D("1.14"),
        .product_name = "Leine",
        .note = "blau",
        .tax_status = TaxStatus::SMALL_BUSINESS,
        .fee_vat_rate_percent = D("20.00"),
        .return_rate_percent = D("8.00"),
        .unsellable_return_percent = D("40.00"),
        .return_cost = D("3.50"),
    };
}

Preset preset(Channel channel) {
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
// the PayPal fees become zero; each channel takes only its own choices.
TEST(PresetValuesTest, PresetReplacesTheSettingsAndKeepsTheRest) {
    const CalculationInput ebay = with_preset(typed(Channel::EBAY), preset(Channel::EBAY));
    const CalculationInput expected_ebay{
        .channel = Channel::EBAY,
        .purchase_net = D("10.00"),
        .shipping_cost = D("0.00"),
        .sales_gross = D("29.90"),
        .vat_rate_percent = D("7.00"),
        .shipping_charge_gross = D("0.00"),
        .paypal_percent_fee = D("0.00"),
        .paypal_fixed_fee = D("0.00"),
        .platform_percent_fee = D("15.00"),
        .platform_fixed_fee = D("0.99"),
        .ad_percent_fee = D("0.00"),
        .ad_fixed_cost = D("0.00"),
        .ebay_profit_mode = ProfitMode::NET_BUSINESS,
        .amazon_profit_mode = ProfitMode::NET_BUSINESS,
        .amazon_fulfillment_mode = AmazonFulfillmentMode::FBM,
        .amazon_fee_basis_mode = AmazonFeeBasisMode::GROSS_TRANSACTION,
        .amazon_fba_fulfillment_fee_net = D("1.11"),
        .amazon_fba_storage_cost_net = D("1.12"),
        .amazon_fba_additional_cost_net = D("1.13"),
        .amazon_preparation_cost_net = D("1.14"),
        .product_name = "Leine",
        .note = "blau",
        .tax_status = TaxStatus::SMALL_BUSINESS,
        .fee_vat_rate_percent = D("20.00"),
        .return_rate_percent = D("8.00"),
        .unsellable_return_percent = D("40.00"),
        .return_cost = D("3.50"),
    };
    EXPECT_TRUE(ebay == expected_ebay);

    const CalculationInput amazon = with_preset(typed(Channel::AMAZON), preset(Channel::AMAZON));
    const CalculationInput expected_amazon{
        .channel = Channel::AMAZON,
        .purchase_net = D("10.00"),
        .shipping_cost = D("0.00"),
        .sales_gross = D("29.90"),
        .vat_rate_percent = D("7.00"),
        .shipping_charge_gross = D("4.90"),
        .paypal_percent_fee = D("0.00"),
        .paypal_fixed_fee = D("0.00"),
        .platform_percent_fee = D("15.00"),
        .platform_fixed_fee = D("0.99"),
        .ad_percent_fee = D("0.00"),
        .ad_fixed_cost = D("0.00"),
        .ebay_profit_mode = ProfitMode::CONSERVATIVE_CASH,
        .amazon_profit_mode = ProfitMode::CONSERVATIVE_CASH,
        .amazon_fulfillment_mode = AmazonFulfillmentMode::FBA,
        .amazon_fee_basis_mode = AmazonFeeBasisMode::NET_SALES,
        .amazon_fba_fulfillment_fee_net = D("3.20"),
        .amazon_fba_storage_cost_net = D("0.15"),
        .amazon_fba_additional_cost_net = D("0.10"),
        .amazon_preparation_cost_net = D("0.25"),
        .product_name = "Leine",
        .note = "blau",
        .tax_status = TaxStatus::SMALL_BUSINESS,
        .fee_vat_rate_percent = D("20.00"),
        .return_rate_percent = D("8.00"),
        .unsellable_return_percent = D("40.00"),
        .return_cost = D("3.50"),
    };
    EXPECT_TRUE(amazon == expected_amazon);
}

// A preset made from an input and taken over into another one gives back
// the first input's settings; it carries no PayPal fees and no store id.
TEST(PresetValuesTest, PresetFromAnInputGivesItsSettingsBack) {
    for (Channel channel : {Channel::EBAY, Channel::AMAZON}) {
        const CalculationInput source = typed(channel);
        const Preset kept = preset_from_input("Neu", source);
        EXPECT_EQ(kept.name, "Neu");
        EXPECT_EQ(kept.channel, channel);
        EXPECT_EQ(kept.paypal_percent_fee.to_string(), "0.00");
        EXPECT_EQ(kept.paypal_fixed_fee.to_string(), "0.00");
        EXPECT_FALSE(kept.preset_id.has_value());

        const CalculationInput other = with_preset(source, preset(channel));
        const CalculationInput back = with_preset(other, kept);
        EXPECT_TRUE(back == with_preset(source, kept)) << enum_text(channel);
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
