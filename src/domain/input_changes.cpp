#include "domain/input_changes.h"

#include <string>

namespace gewinnrechner {

CalculationInput changed_input(const CalculationInput& in, const InputChanges& changes) {
    return CalculationInput{
        .channel = in.channel,
        .purchase_net = changes.purchase_net.value_or(in.purchase_net),
        .shipping_cost = in.shipping_cost,
        .sales_gross = changes.sales_gross.value_or(in.sales_gross),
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
        .product_name = changes.without_texts ? std::string() : in.product_name,
        .note = changes.without_texts ? std::string() : in.note,
        .tax_status = changes.tax_status.value_or(in.tax_status),
        .fee_vat_rate_percent = changes.fee_vat_rate_percent.value_or(in.fee_vat_rate_percent),
        .return_rate_percent = changes.return_rate_percent.value_or(in.return_rate_percent),
        .unsellable_return_percent = changes.unsellable_return_percent.value_or(in.unsellable_return_percent),
        .return_cost = changes.return_cost.value_or(in.return_cost),
    };
}

}  // namespace gewinnrechner
