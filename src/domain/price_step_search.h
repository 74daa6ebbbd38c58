#pragma once

// The part of the target-price search that calculates: from a price the
// bounds leave open it calculates prices one after another, and from each
// that misses the goal it skips ahead by a step no price in between can
// beat. Far from the goal the steps are long and a few calculations find the
// price; near the highest margin or markup the fees allow they shrink to a
// cent or two, and the search hands over to the exact search on the
// interval's figures (target_price_search.h).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "domain/calculator.h"
#include "domain/decimal.h"
#include "domain/models.h"
#include "domain/target_price.h"

namespace gewinnrechner {

// The figures a goal is judged on: the expected profit with the two bases of
// its ratios, and the rounded ratios themselves (without returns the plain
// figures). meets_target and the search's step both read them here.
struct JudgedFigures {
    const Decimal& profit;
    const Decimal& sales_net;
    const Decimal& total_cost;
    const Decimal& margin_percent;
    const Decimal& markup_percent;
};

JudgedFigures judged_figures(const CalculationResult& result);

// A price in whole cents as a decimal with two places.
Decimal price_of(std::int64_t cents);

// The calculation of the searched input at one sales price.
using PricedCalculation = std::function<CalculationResult(const Decimal& sales_gross)>;

class PriceStepSearch {
public:
    // The calculation, input and goal must outlive the search.
    PriceStepSearch(const PricedCalculation& calculate, const CalculationInput& input,
                    const PriceTarget& target);
    ~PriceStepSearch();
    PriceStepSearch(const PriceStepSearch&) = delete;
    PriceStepSearch& operator=(const PriceStepSearch&) = delete;

    // The result at a price, valid until the next call. The last price asked
    // for again costs no new calculation.
    const CalculationResult& result_at(std::int64_t cents);

    // The smallest price from `cents` up to `last` that reaches the goal,
    // trying only prices that end in `ending` cents where given. Absent when
    // none does; where the search stops after `calculations` calculations,
    // the price it would have calculated next: no price below it (with the
    // ending) reaches the goal.
    struct Found {
        std::optional<std::int64_t> cents;
        std::optional<std::int64_t> stopped_at;
    };
    Found first_meeting(std::int64_t cents, std::int64_t last, std::optional<std::int64_t> ending,
                        std::int64_t calculations);

    // The first price at or above `cents` that ends in `ending` cents.
    static std::int64_t with_ending(std::int64_t cents, std::int64_t ending);

private:
    class GoalStep;
    struct Calculated {
        const PricedCalculation& calculate;
        Decimal price;
        operator CalculationResult() const { return calculate(price); }
    };

    const PricedCalculation& _calculate;
    const PriceTarget& _target;
    std::int64_t _calculations = 0;
    std::optional<CalculationResult> _last;
    std::int64_t _last_cents = 0;
    const std::unique_ptr<const GoalStep> _step;
};

}  // namespace gewinnrechner
