#pragma once

// The target price: the smallest sales price in whole cents at which the
// calculation of a channel reaches a profit, margin or markup goal, judged on
// the rounded figures the result panel shows.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "domain/calculator.h"
#include "domain/decimal.h"
#include "domain/models.h"

namespace gewinnrechner {

enum class TargetKind { PROFIT_EUR, MARGIN_PERCENT, MARKUP_PERCENT };

// A goal: profit in euros, margin or markup in percent.
struct PriceTarget {
    TargetKind kind;
    Decimal value;
};

// The target price with two places, or no price and the German reason.
struct TargetPriceResult {
    std::optional<Decimal> sales_gross;
    std::string message;
};

// The ending a target price may be asked to have: none, ,99, ,95 or ,90.
enum class PriceEnding { NONE, CENTS_99, CENTS_95, CENTS_90 };

template <>
struct EnumValues<TargetKind> {
    static constexpr std::string_view NAME = "TargetKind";
    static constexpr std::array<std::pair<TargetKind, std::string_view>, 3> VALUES{{
        {TargetKind::PROFIT_EUR, "profit_eur"},
        {TargetKind::MARGIN_PERCENT, "margin_percent"},
        {TargetKind::MARKUP_PERCENT, "markup_percent"},
    }};
};

template <>
struct EnumValues<PriceEnding> {
    static constexpr std::string_view NAME = "PriceEnding";
    static constexpr std::array<std::pair<PriceEnding, std::string_view>, 4> VALUES{{
        {PriceEnding::NONE, "none"},
        {PriceEnding::CENTS_99, "99"},
        {PriceEnding::CENTS_95, "95"},
        {PriceEnding::CENTS_90, "90"},
    }};
};

inline constexpr LabelTable<TargetKind, 3> TARGET_KIND_LABELS{{{
    {TargetKind::PROFIT_EUR, "Gewinn in €"},
    {TargetKind::MARGIN_PERCENT, "Gewinnmarge in %"},
    {TargetKind::MARKUP_PERCENT, "Aufschlag in %"},
}}};

inline constexpr LabelTable<PriceEnding, 4> PRICE_ENDING_LABELS{{{
    {PriceEnding::NONE, "keine"},
    {PriceEnding::CENTS_99, ",99"},
    {PriceEnding::CENTS_95, ",95"},
    {PriceEnding::CENTS_90, ",90"},
}}};

// The highest sales price searched: the sales price field's maximum.
extern const Decimal TARGET_PRICE_MAXIMUM;

// The same input with another sales price.
CalculationInput with_sales_gross(const CalculationInput& input, const Decimal& sales_gross);

// The input as a solve reads it: every field the calculation reads, the
// sales price at 0,01 €, without name and note. Two inputs that give the same
// one have the same target prices.
CalculationInput target_price_input(const CalculationInput& input);

// Whether a result reaches the goal on its rounded figures.
bool meets_target(const CalculationResult& result, const PriceTarget& target);

// A price in whole cents, at or below every price that reaches the goal:
// no smaller price can reach it. Absent when the input is rejected or no
// price in range can reach the goal for a reason the bound alone shows.
std::optional<Decimal> target_price_lower_bound(const CalculationInput& input,
                                                const PriceTarget& target);

// The smallest price from 0,01 € up to TARGET_PRICE_MAXIMUM at which
// calculator.calculate reaches the goal.
TargetPriceResult solve_target_price(const ProfitCalculator& calculator,
                                     const CalculationInput& input, const PriceTarget& target);

// The same with a price ending: the smallest price with that ending, at or
// above the target price, that still reaches the goal.
TargetPriceResult solve_target_price(const ProfitCalculator& calculator,
                                     const CalculationInput& input, const PriceTarget& target,
                                     PriceEnding ending);

// The calculation a solve makes for each price it tries.
using PriceCalculation = std::function<CalculationResult(const CalculationInput&)>;

// The same with the calculation passed in, which one solve calls at most 150
// times.
TargetPriceResult solve_target_price(const PriceCalculation& calculate,
                                     const CalculationInput& input, const PriceTarget& target,
                                     PriceEnding ending);

}  // namespace gewinnrechner
