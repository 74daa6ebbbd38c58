/*
 * Converts between calculation inputs and presets. One function copies the reusable values of an
 * input into a named preset, the other lays a preset over an existing input and returns the
 * combination as a new input, leaving both arguments unchanged. Both set the PayPal fees to zero,
 * so these never travel through a preset.
 */
#include "domain/preset_values.h"

#include <utility>

namespace gewinnrechner {

namespace {

// Built once on first use and shared by reference. The exponent -2 gives it the same form as the
// zero defaults of the return fields in CalculationInput.
const Decimal& zero() {
    static const Decimal value = Decimal::from_parts(false, 0, -2);
    return value;
}

}  // namespace

// Purchase and sales price, shipping charge, texts, tax status and return figures stay behind, as
// Preset has no fields for them. Tariff and category are fixed values whatever the input holds,
// and the id is left empty.
Preset preset_from_input(std::string name, const CalculationInput& input) {
    // Designated initialisers must follow the declaration order of the struct, so a new field goes
    // in at its matching place.
    return Preset{
        .name = std::move(name),
        .channel = input.channel,
        .vat_rate_percent = input.vat_rate_percent,
        .shipping_cost = input.shipping_cost,
        .paypal_percent_fee = zero(),
        .paypal_fixed_fee = zero(),
        .platform_percent_fee = input.platform_percent_fee,
        .platform_fixed_fee = input.platform_fixed_fee,
        .ad_percent_fee = input.ad_percent_fee,
        .ad_fixed_cost = input.ad_fixed_cost,
        .amazon_tariff = AmazonTariff::INDIVIDUAL,
        .amazon_category = AmazonCategory::PET_SUPPLIES,
        .ebay_profit_mode = input.ebay_profit_mode,
        .amazon_profit_mode = input.amazon_profit_mode,
        .amazon_fulfillment_mode = input.amazon_fulfillment_mode,
        .amazon_fee_basis_mode = input.amazon_fee_basis_mode,
        .amazon_fba_fulfillment_fee_net = input.amazon_fba_fulfillment_fee_net,
        .amazon_fba_storage_cost_net = input.amazon_fba_storage_cost_net,
        .amazon_fba_additional_cost_net = input.amazon_fba_additional_cost_net,
        .amazon_preparation_cost_net = input.amazon_preparation_cost_net,
        .preset_id = std::nullopt,
    };
}

// The channel of the input decides which values are taken over; that of the preset is not
// consulted. Tariff and category stay those of the input.
CalculationInput with_preset(const CalculationInput& in, const Preset& preset) {
    // Selects whose mode settings win. With an FBA preset, an Amazon input set to FBM becomes FBA,
    // while an eBay or shop input keeps its own Amazon settings and takes only the eBay profit
    // mode.
    const bool amazon = in.channel == Channel::AMAZON;
    // The fields are const, so a whole new record is built, and a field left out would silently
    // fall back to its default. For eBay the shipping charge is always reset to zero.
    return CalculationInput{
        .channel = in.channel,
        .purchase_net = in.purchase_net,
        .shipping_cost = preset.shipping_cost,
        .sales_gross = in.sales_gross,
        .vat_rate_percent = preset.vat_rate_percent,
        .shipping_charge_gross = in.channel == Channel::EBAY ? zero() : in.shipping_charge_gross,
        .paypal_percent_fee = zero(),
        .paypal_fixed_fee = zero(),
        .platform_percent_fee = preset.platform_percent_fee,
        .platform_fixed_fee = preset.platform_fixed_fee,
        .ad_percent_fee = preset.ad_percent_fee,
        .ad_fixed_cost = preset.ad_fixed_cost,
        .amazon_tariff = in.amazon_tariff,
        .amazon_category = in.amazon_category,
        .ebay_profit_mode = amazon ? in.ebay_profit_mode : preset.ebay_profit_mode,
        .amazon_profit_mode = amazon ? preset.amazon_profit_mode : in.amazon_profit_mode,
        .amazon_fulfillment_mode = amazon ? preset.amazon_fulfillment_mode : in.amazon_fulfillment_mode,
        .amazon_fee_basis_mode = amazon ? preset.amazon_fee_basis_mode : in.amazon_fee_basis_mode,
        .amazon_fba_fulfillment_fee_net =
            amazon ? preset.amazon_fba_fulfillment_fee_net : in.amazon_fba_fulfillment_fee_net,
        .amazon_fba_storage_cost_net = amazon ? preset.amazon_fba_storage_cost_net : in.amazon_fba_storage_cost_net,
        .amazon_fba_additional_cost_net =
            amazon ? preset.amazon_fba_additional_cost_net : in.amazon_fba_additional_cost_net,
        .amazon_preparation_cost_net = amazon ? preset.amazon_preparation_cost_net : in.amazon_preparation_cost_net,
        .product_name = in.product_name,
        .note = in.note,
        .tax_status = in.tax_status,
        .fee_vat_rate_percent = in.fee_vat_rate_percent,
        .return_rate_percent = in.return_rate_percent,
        .unsellable_return_percent = in.unsellable_return_percent,
        .return_cost = in.return_cost,
    };
}

}  // namespace gewinnrechner
