/*
 * Decides which costs of an order count, and in what form, from its channel, fulfilment mode, tax
 * status and profit mode. Two yes/no rules, one for FBA and one for the fee's VAT, steer the rest:
 * the counted amounts, the split into parts and the fulfilment word of the label. Fee, VAT and
 * advertising amounts come ready from the calculator's result; only the FBA total is added up
 * here.
 */
#include "domain/cost_parts.h"

#include "domain/calculator.h"

namespace gewinnrechner {

namespace {

// Parsed from text to get two places, which a default Decimal zero lacks, and only once, on first
// use.
const Decimal& zero_money() {
    static const Decimal zero = Decimal::parse("0.00");
    return zero;
}

}  // namespace

bool amazon_ships(const CalculationInput& input) {
    return input.channel == Channel::AMAZON &&
           input.amazon_fulfillment_mode == AmazonFulfillmentMode::FBA;
}

bool fee_vat_is_cost(const CalculationInput& input) {
    switch (input.channel) {
        case Channel::SHOP:
            return false;
        case Channel::EBAY:
            return input.tax_status == TaxStatus::SMALL_BUSINESS ||
                   input.ebay_profit_mode == ProfitMode::CONSERVATIVE_CASH;
        case Channel::AMAZON:
            return input.tax_status == TaxStatus::SMALL_BUSINESS ||
                   input.amazon_profit_mode == ProfitMode::CONSERVATIVE_CASH;
    }
    return false;
}

Decimal counted_shipping_cost(const CalculationInput& input) {
    return amazon_ships(input) ? zero_money() : input.shipping_cost;
}

Decimal counted_fba_cost(const CalculationInput& input, const Decimal& fba_vat) {
    if (!amazon_ships(input)) return zero_money();
    // Rounds once, after the addition, so that the rounding of single fees cannot pile up.
    return round_money(input.amazon_fba_fulfillment_fee_net + input.amazon_fba_storage_cost_net +
                       input.amazon_fba_additional_cost_net + input.amazon_preparation_cost_net +
                       fba_vat);
}

// The VAT fields stay out because their amounts are already inside fba, fee and advertising.
Decimal CostParts::sum() const { return purchase + shipping + fba + fee + advertising; }

CostParts cost_parts(const CalculationInput& input, const CalculationResult& result) {
    const bool vat_counts = fee_vat_is_cost(input);
    const bool ebay = input.channel == Channel::EBAY;
    // In the shop both references fall to the Amazon fields, but vat_counts is false there, so
    // neither is used.
    const Decimal& fee_vat = ebay ? result.ebay_fee_vat : result.amazon_fee_vat;
    const Decimal& fee_gross = ebay ? result.ebay_fee_gross : result.amazon_fee_gross;
    return CostParts{
        .purchase = input.purchase_net,
        .shipping = counted_shipping_cost(input),
        .fba = counted_fba_cost(input, result.amazon_fba_vat),
        .fee = vat_counts ? fee_gross : result.platform_total_fee,
        .fba_vat = amazon_ships(input) ? result.amazon_fba_vat : zero_money(),
        .fee_vat = vat_counts ? fee_vat : zero_money(),
        .advertising_vat = result.ad_vat,
        .advertising = result.ad_total_cost,
    };
}

std::string calculation_view_label(const CalculationInput& input) {
    std::string first;
    switch (input.channel) {
        case Channel::SHOP:
            first = "PayPal";
            break;
        case Channel::EBAY:
            break;
        case Channel::AMAZON:
            first = amazon_ships(input) ? "FBA" : "FBM";
            break;
    }
    std::string view;
    if (input.tax_status == TaxStatus::SMALL_BUSINESS) {
        view = "Kleinunternehmer";
    } else if (input.channel == Channel::EBAY) {
        view = EBAY_PROFIT_MODE_LABELS.label(input.ebay_profit_mode);
    } else if (input.channel == Channel::AMAZON) {
        view = AMAZON_PROFIT_MODE_LABELS.label(input.amazon_profit_mode);
    }
    // eBay has no first word and a standard seller's shop no view, so the separator appears only
    // between two filled words.
    if (first.empty()) return view;
    if (view.empty()) return first;
    return first + " · " + view;
}

}  // namespace gewinnrechner
