#pragma once

// The exact search for the first whole-cent price at which a goal is
// reached, on one interval of prices whose judged value is a figure program
// of rounded linear figures (price_figures.h). It checks every cent that its
// bounds leave open, without a calculation of the calculator's own.

#include <cstdint>
#include <optional>

#include "domain/figure_program.h"

namespace gewinnrechner {

// What a search found: the price, or that there is none; not decided
// where it stopped after MAX_SEARCH_EVALUATIONS evaluations of the program,
// which the calculation's own inputs (two places) never come near.
struct ReachingCent {
    std::optional<std::int64_t> cents;
    bool decided = true;
};

inline constexpr long MAX_SEARCH_EVALUATIONS = 2'000'000;

// The smallest price from `first` to `last` cents that leaves the remainder
// `residue` when divided by `modulus` (100 and 99 for prices ending in ,99)
// and at which the program's last figure is 0 or more.
ReachingCent first_reaching_cent(const FigureProgram& program, std::int64_t first, std::int64_t last,
                                 std::int64_t modulus = 1, std::int64_t residue = 0);

}  // namespace gewinnrechner
