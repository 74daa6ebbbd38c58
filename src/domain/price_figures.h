#pragma once

// The calculation of one input as a figure program (figure_program.h): its
// net sales, total cost and judged profit at every whole-cent price, and the
// judged value of a goal, which is 0 or more exactly where the goal is
// reached. The program mirrors ProfitCalculator's steps (calculator.cpp,
// returns.cpp) rounding for rounding. It holds on an interval of prices
// where each figure is a rounded linear function of the price; the edges
// between such intervals (where a cost first appears, where Amazon's kept
// fee reaches its cap) are found here too.

#include <cstdint>
#include <optional>
#include <vector>

#include "domain/figure_program.h"
#include "domain/models.h"
#include "domain/target_price.h"

namespace gewinnrechner {

// Whether the share of its fee Amazon keeps of a return is below its cap or
// the cap itself.
enum class KeptFeeCap { BELOW, REACHED };

// The program and the indices of the figures a goal is judged on.
struct CalculationFigures {
    FigureProgram program;
    int sales_net = 0;
    int total_cost = 0;
    // The expected profit, the plain profit without returns.
    int judged_profit = 0;
    // Amazon's kept fee share with returns, before its cap; -1 otherwise.
    int kept_fee = -1;
};

// The figures of a valid input, or nothing when one of its values has more
// than nine places or is too large for the program's integers.
std::optional<CalculationFigures> calculation_figures(const CalculationInput& input,
                                                      KeptFeeCap cap = KeptFeeCap::BELOW);

// Adds the goal's judged value as the program's last figure. Without cost
// the markup is zero, which reaches only a goal of zero or less.
void add_goal(CalculationFigures& figures, const PriceTarget& target, bool without_cost = false);

// Prices from `first` to `last` cents on which one program gives the goal's
// judged value as its last figure.
struct PriceInterval {
    std::int64_t first;
    std::int64_t last;
    FigureProgram program;
};

// The intervals that together cover the prices from `first` to `last`, in
// ascending order; nothing where calculation_figures gives nothing.
std::optional<std::vector<PriceInterval>> goal_intervals(const CalculationInput& input,
                                                         const PriceTarget& target,
                                                         std::int64_t first, std::int64_t last);

}  // namespace gewinnrechner
