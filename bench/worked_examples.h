#pragma once

// The five worked examples as the benchmarks' inputs: shop, eBay net
// business and conservative cash, Amazon FBM on the gross basis, Amazon FBA
// on the net-sales basis.

#include <vector>

#include "domain/decimal.h"
#include "domain/models.h"

namespace gewinnrechner::bench {

inline std::vector<CalculationInput> worked_examples() {
    std::vector<CalculationInput> inputs;
    inputs.push_back(CalculationInput{
        .channel = Channel::SHOP,
        .purchase_net = Decimal::parse("7.50"),
        .shipping_cost = Decimal::parse("4.20"),
        .sales_gross = Decimal::parse("19.90"),
        .vat_rate_percent = Decimal::parse("19.00"),
        .shipping_charge_gross = Decimal::parse("4.90"),
        .paypal_percent_fee = Decimal::parse("2.99"),
        .paypal_fixed_fee = Decimal::parse("0.39"),
    });
    for (const ProfitMode mode : {ProfitMode::NET_BUSINESS, ProfitMode::CONSERVATIVE_CASH}) {
        inputs.push_back(CalculationInput{
            .channel = Channel::EBAY,
            .purchase_net = Decimal::parse("10.00"),
            .shipping_cost = Decimal::parse("5.49"),
            .sales_gross = Decimal::parse("29.90"),
            .vat_rate_percent = Decimal::parse("19.00"),
            .shipping_charge_gross = Decimal::parse("5.00"),
            .platform_percent_fee = Decimal::parse("12.00"),
            .platform_fixed_fee = Decimal::parse("0.45"),
            .ad_percent_fee = Decimal::parse("3.00"),
            .ad_fixed_cost = Decimal::parse("0.00"),
            .ebay_profit_mode = mode,
        });
    }
    inputs.push_back(CalculationInput{
        .channel = Channel::AMAZON,
        .purchase_net = Decimal::parse("8.00"),
        .shipping_cost = Decimal::parse("4.90"),
        .sales_gross = Decimal::parse("24.99"),
        .vat_rate_percent = Decimal::parse("19.00"),
        .shipping_charge_gross = Decimal::parse("0.00"),
        .platform_percent_fee = Decimal::parse("15.00"),
        .platform_fixed_fee = Decimal::parse("0.99"),
        .ad_percent_fee = Decimal::parse("5.00"),
        .ad_fixed_cost = Decimal::parse("0.00"),
        .amazon_profit_mode = ProfitMode::NET_BUSINESS,
        .amazon_fulfillment_mode = AmazonFulfillmentMode::FBM,
        .amazon_fee_basis_mode = AmazonFeeBasisMode::GROSS_TRANSACTION,
    });
    inputs.push_back(CalculationInput{
        .channel = Channel::AMAZON,
        .purchase_net = Decimal::parse("8.00"),
        .shipping_cost = Decimal::parse("4.90"),
        .sales_gross = Decimal::parse("24.99"),
        .vat_rate_percent = Decimal::parse("19.00"),
        .shipping_charge_gross = Decimal::parse("0.00"),
        .platform_percent_fee = Decimal::parse("15.00"),
        .platform_fixed_fee = Decimal::parse("0.99"),
        .ad_percent_fee = Decimal::parse("5.00"),
        .ad_fixed_cost = Decimal::parse("0.00"),
        .amazon_profit_mode = ProfitMode::CONSERVATIVE_CASH,
        .amazon_fulfillment_mode = AmazonFulfillmentMode::FBA,
        .amazon_fee_basis_mode = AmazonFeeBasisMode::NET_SALES,
        .amazon_fba_fulfillment_fee_net = Decimal::parse("3.20"),
        .amazon_fba_storage_cost_net = Decimal::parse("0.15"),
        .amazon_fba_additional_cost_net = Decimal::parse("0.00"),
        .amazon_preparation_cost_net = Decimal::parse("0.25"),
    });
    return inputs;
}

}  // namespace gewinnrechner::bench
