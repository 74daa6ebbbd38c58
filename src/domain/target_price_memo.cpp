/*
 * Answers repeated target-price questions from one stored result: both public overloads wrap their
 * solver in a callback for a shared routine, which reduces the input, compares it with the stored
 * key and runs the callback only on a mismatch.
 */
#include "domain/target_price_memo.h"

namespace gewinnrechner {

bool TargetPriceMemo::_holds(const CalculationInput& solve_input, const PriceTarget& target,
                             PriceEnding ending) const {
    // Tested first because _input and _target are empty until a result is stored.
    return _result && *_input == solve_input && _target->kind == target.kind &&
           _target->value.identical(target.value) && _ending == ending;
}

const TargetPriceResult& TargetPriceMemo::solve(const ProfitCalculator& calculator,
                                                const CalculationInput& input,
                                                const PriceTarget& target, PriceEnding ending) {
    return _solve(input, target, ending, [&](const CalculationInput& solve_input) {
        return solve_target_price(calculator, solve_input, target, ending);
    });
}

const TargetPriceResult& TargetPriceMemo::solve(const PriceCalculation& calculate,
                                                const CalculationInput& input,
                                                const PriceTarget& target, PriceEnding ending) {
    return _solve(input, target, ending, [&](const CalculationInput& solve_input) {
        return solve_target_price(calculate, solve_input, target, ending);
    });
}

const TargetPriceResult& TargetPriceMemo::_solve(
    const CalculationInput& input, const PriceTarget& target, PriceEnding ending,
    const std::function<TargetPriceResult(const CalculationInput&)>& solve) {
    const CalculationInput solve_input = target_price_input(input);
    // The reference points into the memo: a later ask that solves anew overwrites what the caller
    // holds.
    if (_holds(solve_input, target, ending)) return *_result;
    // Runs before the key changes, so a solve that throws leaves the old result beside its own
    // key.
    _result = solve(solve_input);
    _input.reset();
    _input.emplace(solve_input);
    _target = target;
    _ending = ending;
    return *_result;
}

}  // namespace gewinnrechner
