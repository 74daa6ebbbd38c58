#pragma once

// German number text for amounts, independent of any locale setting:
// two places (ties to even), "." between thousands, "," before the places.

#include <string>

#include "domain/decimal.h"

namespace gewinnrechner {

// "1.234,56 €"; a negative value gets a leading "-", a zero with a minus sign
// does not.
std::string format_currency(const Decimal& value);
// "12,50 %", signed as format_currency.
std::string format_percent(const Decimal& value);
// "1.234,56" with the value's own sign ("-0,00" for a zero with a minus sign).
std::string format_csv_decimal(const Decimal& value);

}  // namespace gewinnrechner
