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

// What the preset leaves to each channel: eBay drops the customer shipping
// and keeps the input's Amazon choices; Amazon keeps the customer shipping
// and the eBay profit view.
struct PresetCase {
    Channel channel;
    const char* shipping_charge_gross;
    ProfitMode ebay_profit_mode;
    ProfitMode amazon_profit_mode;
    AmazonFulfillmentMode amazon_fulfillment_mode;
    AmazonFeeBasisMode amazon_fee_basis_mode;
    const char* fba_fulfillment_fee;
    const char* fba_storage_cost;
    const char* fba_additional_cost;
    const char* preparation_cost;
};

// The preset's settings replace the input's; eBay's customer shipping and
// the PayPal fees become zero; each channel takes only its own choices.
TEST(PresetValuesTest, PresetReplacesTheSettingsAndKeepsTheRest) {
    const PresetCase cases[] = {
        {Channel::EBAY, "0.00", ProfitMode::NET_BUSINESS, ProfitMode::NET_BUSINESS,
         AmazonFulfillmentMode::FBM, AmazonFeeBasisMode::GROSS_TRANSACTION, "1.11", "1.12", "1.13",
         "1.14"},
        {Channel::AMAZON, "4.90", ProfitMode::CONSERVATIVE_CASH, ProfitMode::CONSERVATIVE_CASH,
         AmazonFulfillmentMode::FBA, AmazonFeeBasisMode::NET_SALES, "3.20", "0.15", "0.10", "0.25"},
    };
    for (const PresetCase& c : cases) {
        SCOPED_TRACE(enum_text(c.channel));
        const CalculationInput expected{
            .channel = c.channel,
            .purchase_net = D("10.00"),
            .shipping_cost = D("0.00"),
            .sales_gross = D("29.90"),
            .vat_rate_percent = D("7.00"),
            .shipping_charge_gross = D(c.shipping_charge_gross),
            .paypal_percent_fee = D("0.00"),
            .paypal_fixed_fee = D("0.00"),
            .platform_percent_fee = D("15.00"),
            .platform_fixed_fee = D("0.99"),
            .ad_percent_fee = D("0.00"),
            .ad_fixed_cost = D("0.00"),
            .ebay_profit_mode = c.ebay_profit_mode,
            .amazon_profit_mode = c.amazon_profit_mode,
            .amazon_fulfillment_mode = c.amazon_fulfillment_mode,
            .amazon_fee_basis_mode = c.amazon_fee_basis_mode,
            .amazon_fba_fulfillment_fee_net = D(c.fba_fulfillment_fee),
            .amazon_fba_storage_cost_net = D(c.fba_storage_cost),
            .amazon_fba_additional_cost_net = D(c.fba_additional_cost),
            .amazon_preparation_cost_net = D(c.preparation_cost),
            .product_name = "Leine",
            .note = "blau",
            .tax_status = TaxStatus::SMALL_BUSINESS,
            .fee_vat_rate_percent = D("20.00"),
            .return_rate_percent = D("8.00"),
            .unsellable_return_percent = D("40.00"),
            .return_cost = D("3.50"),
        };
        EXPECT_TRUE(with_preset(typed(c.channel), preset(c.channel)) == expected);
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
