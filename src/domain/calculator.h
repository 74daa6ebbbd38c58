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

class ProfitCalculator;

// The calculation of one input at any sales price, made by
// ProfitCalculator::prepare: the input validated once and every step that
// does not read the sales price done once. The input must outlive it.
class PreparedCalculation {
public:
    // The result calculate gives for the input with the sales price
    // `sales_gross`. A price above zero needs no new validation (the input
    // passes at any such price once it passed at one); at zero or below it
    // throws the ValidationError calculate would.
    CalculationResult at(const Decimal& sales_gross) const;

private:
    friend class ProfitCalculator;
    explicit PreparedCalculation(const CalculationInput& input);

    const CalculationInput& _input;
    bool _shop;
    bool _ebay;
    bool _amazon;
    bool _small_business;
    bool _net_basis;
    bool _fee_vat_counts;
    Decimal _vat_divisor;
    Decimal _shipping_charge_net;
    Decimal _shipping_surplus_net;
    Decimal _percent_rate;
    Decimal _fee_vat_rate;
    Decimal _ad_rate;
    Decimal _ad_fixed;
    Decimal _shipping_cost_value;
    Decimal _amazon_fba_vat;
    Decimal _amazon_fba_cost_total;
    Decimal _fixed_cost;
};

class ProfitCalculator {
public:
    // Throws ValidationError with every message when the input is invalid.
    void validate(const CalculationInput& calculation_input) const;
    // Validates, then computes the result of the input's channel.
    CalculationResult calculate(const CalculationInput& calculation_input) const;
    // Validates the input at its own sales price, then prepares its
    // calculation for other prices. The input must outlive the result.
    PreparedCalculation prepare(const CalculationInput& calculation_input) const;
    PreparedCalculation prepare(const CalculationInput&& calculation_input) const = delete;
};

}  // namespace gewinnrechner
