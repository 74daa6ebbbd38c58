/*
 * Supplies fixed inputs and goals, so that benchmark runs measure the same work each time.
 * ebay_example and amazon_example vary one base case by mode; worked_examples places them after a
 * shop input and returns a new vector on each call, while targets hands out one shared list. The
 * decimals are parsed inside the functions and not at namespace scope, so including this header
 * constructs none before main.
 */
#pragma once

// The five worked examples as the benchmarks' inputs: shop, eBay net
// business and conservative cash, Amazon FBM on the gross basis, Amazon FBA
// on the net-sales basis; and the goals the target-price benchmarks set.

#include <vector>

#include "domain/decimal.h"
#include "domain/models.h"
#include "domain/target_price.h"

namespace gewinnrechner::bench {

// eBay: 29,90 € and 5,00 € shipping, 12 % + 0,45 € fee, 3 % ads.
inline CalculationInput ebay_example(ProfitMode mode = ProfitMode::NET_BUSINESS) {
    // Designated initialisers must follow the order in which CalculationInput declares its
    // members. Fields left out, such as the PayPal and Amazon ones here, keep the defaults of that
    // type.
    return CalculationInput{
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
    };
}

// Amazon: 24,99 €, 15 % + 0,99 € fee, 5 % ads; with FBA its fees.
inline CalculationInput amazon_example(ProfitMode mode, AmazonFulfillmentMode fulfillment,
                                       AmazonFeeBasisMode fee_basis) {
    const bool fba = fulfillment == AmazonFulfillmentMode::FBA;
    // With FBA the text is parsed, so "3.20" becomes 3.20; with FBM the same call yields a default
    // Decimal, and the FBA amount is left out of the input.
    const auto fba_amount = [fba](const char* text) { return fba ? Decimal::parse(text) : Decimal(); };
    return CalculationInput{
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
        .amazon_profit_mode = mode,
        .amazon_fulfillment_mode = fulfillment,
        .amazon_fee_basis_mode = fee_basis,
        .amazon_fba_fulfillment_fee_net = fba_amount("3.20"),
        .amazon_fba_storage_cost_net = fba_amount("0.15"),
        .amazon_fba_additional_cost_net = fba_amount("0.00"),
        .amazon_preparation_cost_net = fba_amount("0.25"),
    };
}

// The position of an example is its identity for the benchmarks: 0 is the shop, 1 and 2 are eBay,
// 3 is Amazon FBM, 4 is Amazon FBA. The hard cases are registered for indexes 0 to 4, so that loop
// and this list must keep the same length and order.
inline std::vector<CalculationInput> worked_examples() {
    return {
        CalculationInput{
            .channel = Channel::SHOP,
            .purchase_net = Decimal::parse("7.50"),
            .shipping_cost = Decimal::parse("4.20"),
            .sales_gross = Decimal::parse("19.90"),
            .vat_rate_percent = Decimal::parse("19.00"),
            .shipping_charge_gross = Decimal::parse("4.90"),
            .paypal_percent_fee = Decimal::parse("2.99"),
            .paypal_fixed_fee = Decimal::parse("0.39"),
        },
        ebay_example(ProfitMode::NET_BUSINESS),
        ebay_example(ProfitMode::CONSERVATIVE_CASH),
        amazon_example(ProfitMode::NET_BUSINESS, AmazonFulfillmentMode::FBM,
                       AmazonFeeBasisMode::GROSS_TRANSACTION),
        amazon_example(ProfitMode::CONSERVATIVE_CASH, AmazonFulfillmentMode::FBA,
                       AmazonFeeBasisMode::NET_SALES),
    };
}

// The goals the target-price benchmarks solve every example for.
inline const std::vector<PriceTarget>& targets() {
    // Built on the first call and shared afterwards, so a timed loop can ask for the goals without
    // parsing them again. Five examples times these four goals make 20 solves per pass.
    static const std::vector<PriceTarget> goals{
        {TargetKind::PROFIT_EUR, Decimal::parse("0.00")},
        {TargetKind::PROFIT_EUR, Decimal::parse("3.00")},
        {TargetKind::MARGIN_PERCENT, Decimal::parse("25.00")},
        {TargetKind::MARKUP_PERCENT, Decimal::parse("30.00")},
    };
    return goals;
}

}  // namespace gewinnrechner::bench
