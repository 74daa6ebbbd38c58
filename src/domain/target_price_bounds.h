// The bounds the target-price search starts from: for a goal, a straight
// line in the price and a slack that together bound from above what any
// price can reach. Shared by the solver's units only.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "domain/decimal.h"
#include "domain/models.h"
#include "domain/target_price.h"

namespace gewinnrechner::target_price_bounds {

using Real = long double;

constexpr std::int64_t MAX_CENTS = 9'999'999'999;
constexpr Real HALF_CENT = 0.005L;
constexpr Real CENT = 0.01L;

Real real(const Decimal& value);

// Half a cent when a value with more than two places is added before a
// rounding (the sum is then really rounded), else nothing.
Real rounding_slack(const Decimal& value);

const Decimal& zero_money();

// Q's straight line q0 + slope * x and the slack within which Q stays.
struct GoalModel {
    Real charge = 0;        // customer shipping charge: x = s + charge
    Real q0 = 0;
    Real slope = 0;
    Real slack = 0;
    Real profit_slope = 0;  // what one more euro of x adds to the profit line
    Real expected_profit_slope = 0;  // the same for the expected profit
    bool returns = false;
};

Real line_at(const GoalModel& model, std::int64_t cents);

// The goal's models: for Amazon with returns one per bound of the kept fee.
std::vector<GoalModel> goal_models(const CalculationInput& in, const PriceTarget& target);

// The first cent that one of the models allows (MAX_CENTS + 1 when none in
// range may), or nothing when the bounds rule out every price.
std::optional<std::int64_t> first_candidate(const std::vector<GoalModel>& models);

// The last cent that one of the models allows.
std::int64_t last_candidate(const std::vector<GoalModel>& models);

}  // namespace gewinnrechner::target_price_bounds
