/*
 * Checks that changed_input builds a new CalculationInput from an existing one and a set of
 * changes. Both tests start from the same filled record: one passes no changes and expects an
 * equal record, the other passes several and compares the result with a record written out member
 * by member.
 */
#include "domain/input_changes.h"

#include <gtest/gtest.h>

namespace gewinnrechner {
namespace {

Decimal d(const char* text) { return Decimal::parse(text); }

// Every field away from its default, so that a field the copy forgets shows.
CalculationInput every_field_set() {
    // Designated initialisers must follow the declaration order of the struct, so a new member
    // belongs at its declared place. A member left out here compiles and quietly takes its
    // default, and the copy test then can't tell a copied value from a forgotten one.
    return CalculationInput{
        .channel = Channel::AMAZON,
        .purchase_net = d("8.93"),
        .shipping_cost = d("5.00"),
        .sales_gross = d("24.99"),
        .vat_rate_percent = d("7.00"),
        .shipping_charge_gross = d("1.50"),
        .paypal_percent_fee = d("2.99"),
        .paypal_fixed_fee = d("0.39"),
        .platform_percent_fee = d("15.00"),
        .platform_fixed_fee = d("0.99"),
        .ad_percent_fee = d("5.00"),
        .ad_fixed_cost = d("0.10"),
        .amazon_tariff = AmazonTariff::PROFESSIONAL,
        .amazon_category = AmazonCategory::PET_CLOTHING_AND_FOOD,
        .ebay_profit_mode = ProfitMode::CONSERVATIVE_CASH,
        .amazon_profit_mode = ProfitMode::CONSERVATIVE_CASH,
        .amazon_fulfillment_mode = AmazonFulfillmentMode::FBA,
        .amazon_fee_basis_mode = AmazonFeeBasisMode::NET_SALES,
        .amazon_fba_fulfillment_fee_net = d("3.20"),
        .amazon_fba_storage_cost_net = d("0.12"),
        .amazon_fba_additional_cost_net = d("0.05"),
        .amazon_preparation_cost_net = d("0.30"),
        .product_name = "Katzenfutter 2 kg",
        .note = "Aktion",
        .tax_status = TaxStatus::SMALL_BUSINESS,
        .fee_vat_rate_percent = d("19.50"),
        .return_rate_percent = d("5.00"),
        .unsellable_return_percent = d("30.00"),
        .return_cost = d("1.00"),
    };
}

TEST(ChangedInput, CopiesEveryFieldItIsNotToldToChange) {
    const CalculationInput in = every_field_set();
    EXPECT_EQ(changed_input(in, InputChanges{}), in);
}

TEST(ChangedInput, ChangesExactlyTheNamedFields) {
    const CalculationInput in = every_field_set();
    // The zeros are real changes: a return rate of 0.00 has to replace 5.00, so zero must not be
    // read as "not given". Designators follow the order of InputChanges, which puts sales_gross
    // before purchase_net, the reverse of CalculationInput.
    const CalculationInput out = changed_input(
        in, InputChanges{.sales_gross = d("30.00"), .purchase_net = d("9.00"),
                         .tax_status = TaxStatus::STANDARD, .fee_vat_rate_percent = d("19.00"),
                         .return_rate_percent = d("0.00"), .unsellable_return_percent = d("0.00"),
                         .return_cost = d("0.00"), .without_texts = true});
    // Members taken from in must survive, and the literals are the requested changes. product_name
    // and note are left out on purpose: they default to empty, which is what without_texts has to
    // make of "Katzenfutter 2 kg" and "Aktion".
    const CalculationInput expected{
        .channel = in.channel,
        .purchase_net = d("9.00"),
        .shipping_cost = in.shipping_cost,
        .sales_gross = d("30.00"),
        .vat_rate_percent = in.vat_rate_percent,
        .shipping_charge_gross = in.shipping_charge_gross,
        .paypal_percent_fee = in.paypal_percent_fee,
        .paypal_fixed_fee = in.paypal_fixed_fee,
        .platform_percent_fee = in.platform_percent_fee,
        .platform_fixed_fee = in.platform_fixed_fee,
        .ad_percent_fee = in.ad_percent_fee,
        .ad_fixed_cost = in.ad_fixed_cost,
        .amazon_tariff = in.amazon_tariff,
        .amazon_category = in.amazon_category,
        .ebay_profit_mode = in.ebay_profit_mode,
        .amazon_profit_mode = in.amazon_profit_mode,
        .amazon_fulfillment_mode = in.amazon_fulfillment_mode,
        .amazon_fee_basis_mode = in.amazon_fee_basis_mode,
        .amazon_fba_fulfillment_fee_net = in.amazon_fba_fulfillment_fee_net,
        .amazon_fba_storage_cost_net = in.amazon_fba_storage_cost_net,
        .amazon_fba_additional_cost_net = in.amazon_fba_additional_cost_net,
        .amazon_preparation_cost_net = in.amazon_preparation_cost_net,
        .tax_status = TaxStatus::STANDARD,
        .fee_vat_rate_percent = d("19.00"),
        .return_rate_percent = d("0.00"),
        .unsellable_return_percent = d("0.00"),
        .return_cost = d("0.00"),
    };
    // Comparing whole records catches a change that did not arrive as well as one that reached a
    // field nobody named.
    EXPECT_EQ(out, expected);
}

}  // namespace
}  // namespace gewinnrechner
