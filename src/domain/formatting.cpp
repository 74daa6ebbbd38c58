#include "domain/formatting.h"

namespace gewinnrechner {

namespace {

const Decimal TWO_PLACES = Decimal::parse("0.01");

// Two places, ties to even; "." between thousands, "," before the places and
// the value's own sign, also when the rounding has made it zero.
std::string _format_number(const Decimal& value) {
    const Decimal rounded = value.quantize(TWO_PLACES, Rounding::HALF_EVEN);
    const std::string plain = rounded.copy_abs().to_string();  // digits, ".", two places
    const std::size_t point = plain.find('.');
    const std::string integer = plain.substr(0, point);
    const std::string places = plain.substr(point + 1);

    std::string grouped;
    for (std::size_t i = 0; i < integer.size(); ++i) {
        if (i > 0 && (integer.size() - i) % 3 == 0) grouped += '.';
        grouped += integer[i];
    }
    std::string text = value.is_negative() ? "-" : "";
    text += grouped;
    text += ',';
    text += places;
    return text;
}

std::string signed_with_suffix(const Decimal& value, const char* suffix) {
    std::string text = value < Decimal(0) ? "-" : "";
    text += _format_number(value.copy_abs());
    text += suffix;
    return text;
}

}  // namespace

std::string format_currency(const Decimal& value) { return signed_with_suffix(value, " €"); }

std::string format_percent(const Decimal& value) { return signed_with_suffix(value, " %"); }

std::string format_csv_decimal(const Decimal& value) { return _format_number(value); }

}  // namespace gewinnrechner
