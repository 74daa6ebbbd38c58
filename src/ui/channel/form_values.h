#pragma once

// How a channel tab's form holds its values. Every amount and percentage is
// a spin box with two places and a range from 0 to its field's maximum;
// product name and note are line edits. The same rules tell what the form
// holds after a stored input was put into it, without building the form.

#include "domain/decimal.h"
#include "domain/models.h"

namespace gewinnrechner {

inline constexpr double MONEY_MAXIMUM = 99999999.99;
inline constexpr double VAT_MAXIMUM = 99.99;
inline constexpr double PERCENT_MAXIMUM = 100.00;
// A line edit keeps at most this many characters (Qt's default length).
inline constexpr int TEXT_FIELD_MAXIMUM_LENGTH = 32767;

// The decimal zero with two places that stands in fields a channel does not use.
const Decimal& zero_two_places();

// A decimal as the double a spin box takes. Values far outside every field's
// range are cut short here; the spin box clamps the rest.
double decimal_to_field_value(const Decimal& value);
// A spin box's value written with exactly two places (correctly rounded)
// and read as a decimal.
Decimal field_value_to_decimal(double value);

// The input a channel's form returns after `stored` was put into it: every
// amount rounded to two places and clamped to its field, the texts cut to
// a line edit's length and trimmed, and the fields the channel does not use
// at their fixed values.
CalculationInput input_as_form_holds(Channel channel, const CalculationInput& stored);

// The input with that tax status and fee VAT rate, every other field as it was.
CalculationInput with_tax_settings(const CalculationInput& input, TaxStatus status,
                                   const Decimal& fee_vat_rate_percent);

}  // namespace gewinnrechner
