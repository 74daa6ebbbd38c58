#pragma once

// Where the remainders of a whole-number line, (a * t + b) mod m for t = 0,
// 1, 2, ..., first land in a range, and how far rounding can move a sum of
// a known remainder: the number theory under the exact target-price search
// (target_price_search.h), a few steps of Euclid's algorithm each.

#include <optional>

#include "domain/figure_program.h"

namespace gewinnrechner {

// The smallest t >= 0 with low <= (a * t + b) mod m <= high, where m > 0 and
// 0 <= low <= high < m; nothing when there is none.
std::optional<WholeNumber> first_remainder_in(WholeNumber a, WholeNumber b, WholeNumber m,
                                              WholeNumber low, WholeNumber high);

// The smallest t from 0 to `last` with
//   weight * ((a * t + b) mod m) >= start - fall * t,
// where m > 0 and weight > 0: a remainder above a threshold that falls (or,
// with fall below 0, rises) along a straight line. Nothing when there is
// none.
std::optional<WholeNumber> first_remainder_above(WholeNumber a, WholeNumber b, WholeNumber m,
                                                 WholeNumber weight, WholeNumber start,
                                                 WholeNumber fall, WholeNumber last);

// The least and the most that rounding half away from zero moves X / d,
// round(X / d) - X / d, for the sums X = sum (mod coset), coset a divisor
// of d; for sums of either sign where `any_sign`, else for sums of 0 or
// more.
struct RoundingEffects {
    long double lowest;
    long double highest;
};

RoundingEffects rounding_effects(WholeNumber sum, WholeNumber coset, WholeNumber divisor, bool any_sign);

}  // namespace gewinnrechner
