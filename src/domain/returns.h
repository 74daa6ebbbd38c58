#pragma once

// Returned orders: what one return loses, and the profit, margin and markup
// to expect over all orders once a share of them comes back.
//
// A returned order is refunded in full (article and the customer's shipping
// charge). What the seller does not get back is its loss: the shipping and
// FBA costs already paid, the cost of handling the return, the part of the
// fee the marketplace keeps (with its VAT where that VAT is a cost), the
// advertising already spent and the purchase price of the unsellable share.

#include "domain/decimal.h"
#include "domain/models.h"

namespace gewinnrechner {

// Amazon keeps this share of its fee on a refund, at most the cap.
extern const Decimal AMAZON_KEPT_FEE_SHARE;
extern const Decimal AMAZON_KEPT_FEE_CAP;

// The figures of one sold order that the figures of returns build on, as the
// calculator has worked them out for the input.
struct OrderFigures {
    Decimal sales_net;
    Decimal total_cost;
    Decimal profit_eur;
    Decimal profit_margin_percent;
    Decimal markup_on_total_cost_percent;
    Decimal shipping_cost_value;
    Decimal amazon_fba_cost_total;
    Decimal platform_fixed_fee_value;
    Decimal platform_total_fee;
    Decimal ad_total_cost;
    // The fee VAT rate as a fraction (0.19), and whether the VAT on the
    // marketplace fee is a cost of this input.
    Decimal fee_vat_rate;
    bool fee_vat_is_cost = false;
};

struct ReturnFigures {
    Decimal return_loss;
    Decimal expected_profit_eur;
    Decimal expected_margin_percent;
    Decimal expected_markup_on_total_cost_percent;
};

// round_percent((numerator / denominator) * 100), the quotient carried to 28
// digits first; a zero without places when the denominator is zero.
Decimal percent_of(const Decimal& numerator, const Decimal& denominator);

// Without a return rate the loss is 0.00 and the expected figures are the
// order's own profit, margin and markup.
ReturnFigures return_figures(const CalculationInput& input, const OrderFigures& order);

}  // namespace gewinnrechner
