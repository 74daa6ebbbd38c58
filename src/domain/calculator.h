#pragma once

// Validation and the profit calculation of the three channels.

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "domain/decimal.h"
#include "domain/models.h"

namespace gewinnrechner {

// Target scale of the two explicit roundings: 0.01.
extern const Decimal MONEY_QUANTIZER;
extern const Decimal PERCENT_QUANTIZER;
extern const Decimal HUNDRED;
extern const Decimal ONE;

// One numeric field of CalculationInput with its German label.
struct FieldLabel {
    std::string_view field;
    std::string_view label;
    const Decimal CalculationInput::*member;
};

// The nineteen numeric fields of CalculationInput in field order.
extern const std::array<FieldLabel, 19> FIELD_LABELS;

// The German label of a numeric field ("sales_gross" gives "Verkaufspreis
// brutto"); empty for any other name.
std::string_view field_label(std::string_view field);

// Rejected input: the German messages in the order the checks found them. The
// error text is the messages joined by line feeds.
class ValidationError : public std::invalid_argument {
public:
    explicit ValidationError(std::vector<std::string> messages);
    const std::vector<std::string>& messages() const { return messages_; }

private:
    std::vector<std::string> messages_;
};

// Two places, ties away from zero (0.125 gives 0.13, -0.125 gives -0.13).
Decimal round_money(const Decimal& value);
Decimal round_percent(const Decimal& value);
// 19.00 gives 0.19.
Decimal percent_to_fraction(const Decimal& value);

// A value of one of the kinds a decimal can be read from; std::monostate
// stands for no value at all and always fails.
using DecimalSource = std::variant<std::monostate, Decimal, std::int64_t, double, std::string>;

// Reads a value as a decimal: a decimal unchanged, an integer or a double by
// its shortest round-trip digits, a text after trimming Unicode white space with the German or
// English separators ("1.234,56" is 1234.56, "12,5" is 12.5). Throws
// InvalidOperation for anything else.
Decimal decimal_from_value(const Decimal& value);
Decimal decimal_from_value(std::int64_t value);
Decimal decimal_from_value(int value);
Decimal decimal_from_value(double value);
Decimal decimal_from_value(std::string_view text);
Decimal decimal_from_value(const char* text);
Decimal decimal_from_value(const DecimalSource& value);

class ProfitCalculator {
public:
    // Throws ValidationError with every message when the input is invalid.
    void validate(const CalculationInput& calculation_input) const;
    // Validates, then computes the result of the input's channel.
    CalculationResult calculate(const CalculationInput& calculation_input) const;
};

}  // namespace gewinnrechner
