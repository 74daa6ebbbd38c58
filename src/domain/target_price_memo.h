#pragma once

// The last target price a view asked for, kept so that asking again for the
// same input, goal and price ending answers without a new solve. The views
// ask after every keystroke, while most keystrokes (the sales price, name or
// note) change nothing a target price depends on.

#include <functional>
#include <optional>

#include "domain/calculator.h"
#include "domain/models.h"
#include "domain/target_price.h"

namespace gewinnrechner {

class TargetPriceMemo {
public:
    // solve_target_price for the input, goal and ending; solved only when
    // the input as a solve reads it (target_price_input), the goal or the
    // ending differ from the last ask. The calculation must be the same on
    // every ask.
    const TargetPriceResult& solve(const ProfitCalculator& calculator,
                                   const CalculationInput& input, const PriceTarget& target,
                                   PriceEnding ending = PriceEnding::NONE);
    const TargetPriceResult& solve(const PriceCalculation& calculate,
                                   const CalculationInput& input, const PriceTarget& target,
                                   PriceEnding ending = PriceEnding::NONE);

private:
    // The memo's answer, or `solve` of the input as a solve reads it.
    const TargetPriceResult& _solve(
        const CalculationInput& input, const PriceTarget& target, PriceEnding ending,
        const std::function<TargetPriceResult(const CalculationInput&)>& solve);
    // Whether the last ask had this input (as a solve reads it), goal and ending.
    bool _holds(const CalculationInput& solve_input, const PriceTarget& target,
                PriceEnding ending) const;

    std::optional<CalculationInput> _input;
    std::optional<PriceTarget> _target;
    PriceEnding _ending = PriceEnding::NONE;
    std::optional<TargetPriceResult> _result;
};

}  // namespace gewinnrechner
