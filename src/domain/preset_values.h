#pragma once

// What a preset keeps of a channel's input, and an input with a preset's
// values taken over.

#include <string>

#include "domain/models.h"

namespace gewinnrechner {

// The preset of that name with the input's VAT rate, shipping cost, platform
// and advertising fees, eBay profit view and Amazon choices and FBA amounts.
// A preset carries no PayPal fees and the one Amazon tariff and category.
Preset preset_from_input(std::string name, const CalculationInput& input);

// The input with the preset's values in place of its own: VAT rate,
// shipping cost, platform and advertising fees, and the profit view of
// eBay or the choices and FBA amounts of Amazon. eBay's shipping charged to
// the customer and the PayPal fees become zero; the prices, the texts, the
// tax settings and the returns stay.
CalculationInput with_preset(const CalculationInput& input, const Preset& preset);

}  // namespace gewinnrechner
