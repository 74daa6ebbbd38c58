#include "domain/target_price_memo.h"

namespace gewinnrechner {

bool TargetPriceMemo::_holds(const CalculationInput& solve_input, const PriceTarget& target,
                             PriceEnding ending) const {
    return _result && *_input == solve_input && _target->kind == target.kind &&
           _target->value.identical(target.value) && _ending == ending;
}

const TargetPriceResult& TargetPriceMemo::solve(const ProfitCalculator& calculator,
                                                const CalculationInput& input,
                                                const PriceTarget& target, PriceEnding ending) {
    const PriceCalculation calculate = [&calculator](const CalculationInput& priced) {
        return calculator.calculate(priced);
    };
    return solve(calculate, input, target, ending);
}

const TargetPriceResult& TargetPriceMemo::solve(const PriceCalculation& calculate,
                                                const CalculationInput& input,
                                                const PriceTarget& target, PriceEnding ending) {
    const CalculationInput solve_input = target_price_input(input);
    if (_holds(solve_input, target, ending)) return *_result;
    _result = solve_target_price(calculate, solve_input, target, ending);
    _input.reset();
    _input.emplace(solve_input);
    _target = target;
    _ending = ending;
    return *_result;
}

}  // namespace gewinnrechner
