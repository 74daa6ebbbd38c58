#pragma once

// The costs of one order as they enter its total cost, and the way they were
// counted in one line ("FBA · Konservative Cash-Sicht"). The calculator
// counts with the same rules, so the parts add up to `total_cost` to the cent.

#include <string>

#include "domain/decimal.h"
#include "domain/models.h"

namespace gewinnrechner {

// Whether Amazon ships the order (FBA): the seller's own shipping cost does
// not count then, Amazon's FBA fees do.
bool amazon_ships(const CalculationInput& input);

// Whether the VAT on the marketplace fee is a cost: always for a small
// business, for a standard seller in the conservative cash view of eBay or
// Amazon; never in the shop, whose PayPal fee carries none.
bool fee_vat_is_cost(const CalculationInput& input);

// The seller's shipping cost as it counts: 0.00 where Amazon ships.
Decimal counted_shipping_cost(const CalculationInput& input);

// Amazon's FBA fees and the preparation, with `fba_vat` (the VAT on the fees
// that a small business pays), where Amazon ships; 0.00 otherwise.
Decimal counted_fba_cost(const CalculationInput& input, const Decimal& fba_vat);

// What each cost of one order adds to its total cost.
struct CostParts {
    Decimal purchase;
    // The seller's shipping; 0.00 where Amazon ships.
    Decimal shipping;
    // Amazon's FBA fees and the preparation; 0.00 unless Amazon ships.
    Decimal fba;
    // The PayPal or marketplace fee, with its VAT where that VAT is a cost.
    Decimal fee;
    // The VAT contained in `fba`, `fee` and `advertising`; 0.00 where none
    // is a cost.
    Decimal fba_vat;
    Decimal fee_vat;
    Decimal advertising_vat;
    // Advertising, with the VAT a small business pays on it.
    Decimal advertising;

    // purchase + shipping + fba + fee + advertising
    Decimal sum() const;
};

// The parts of `result`, which the calculator made of `input`.
CostParts cost_parts(const CalculationInput& input, const CalculationResult& result);

// How the figures of `input` were counted: the fulfilment where Amazon has
// one ("FBM", "FBA"), then the profit view, "Kleinunternehmer" for a small
// business in its place, joined by " · ". The shop names its fee, "PayPal",
// in place of the fulfilment and has no profit view:
// "FBA · Konservative Cash-Sicht", "Betriebsgewinn netto", "PayPal",
// "PayPal · Kleinunternehmer".
std::string calculation_view_label(const CalculationInput& input);

}  // namespace gewinnrechner
