/*
 * Moves a calculation input between its constant record and settable values, and compares two
 * records. Reading and comparing walk the field table, so they follow it by themselves. Building a
 * record cannot, because its constant members have to be set at initialisation.
 */
#include "domain/input_fields.h"

namespace gewinnrechner {

InputValues InputValues::of(const CalculationInput& input) {
    InputValues values;
    for_each_input_field([&](const FieldInfo&, auto record_member, auto values_member) {
        values.*values_member = input.*record_member;
    });
    return values;
}

// Designated initialisers must keep the order of the record's members. A field left out here would
// take its default, and the value set for it would be lost.
CalculationInput InputValues::record() const {
    return CalculationInput{
        .channel = channel,
        .purchase_net = purchase_net,
        .shipping_cost = shipping_cost,
        .sales_gross = sales_gross,
        .vat_rate_percent = vat_rate_percent,
        .shipping_charge_gross = shipping_charge_gross,
        .paypal_percent_fee = paypal_percent_fee,
        .paypal_fixed_fee = paypal_fixed_fee,
        .platform_percent_fee = platform_percent_fee,
        .platform_fixed_fee = platform_fixed_fee,
        .ad_percent_fee = ad_percent_fee,
        .ad_fixed_cost = ad_fixed_cost,
        .amazon_tariff = amazon_tariff,
        .amazon_category = amazon_category,
        .ebay_profit_mode = ebay_profit_mode,
        .amazon_profit_mode = amazon_profit_mode,
        .amazon_fulfillment_mode = amazon_fulfillment_mode,
        .amazon_fee_basis_mode = amazon_fee_basis_mode,
        .amazon_fba_fulfillment_fee_net = amazon_fba_fulfillment_fee_net,
        .amazon_fba_storage_cost_net = amazon_fba_storage_cost_net,
        .amazon_fba_additional_cost_net = amazon_fba_additional_cost_net,
        .amazon_preparation_cost_net = amazon_preparation_cost_net,
        .product_name = product_name,
        .note = note,
        .tax_status = tax_status,
        .fee_vat_rate_percent = fee_vat_rate_percent,
        .return_rate_percent = return_rate_percent,
        .unsellable_return_percent = unsellable_return_percent,
        .return_cost = return_cost,
    };
}

std::vector<std::string_view> changed_input_fields(const CalculationInput& a, const CalculationInput& b) {
    std::vector<std::string_view> names;
    for_each_input_field([&](const FieldInfo& info, auto member, auto) {
        // Decimals also differ by scale, so 1.0 against 1.00 counts as a change. The names are
        // views of string literals in the table and stay valid after the visit.
        if (!field_values_equal(a.*member, b.*member)) names.push_back(info.name);
    });
    return names;
}

}  // namespace gewinnrechner
