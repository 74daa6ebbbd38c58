/*
 * Compares three whole-number functions with plain brute force: the first step whose remainder
 * falls in a range, the first one whose weighted remainder reaches a moving threshold, and the
 * extremes of rounding within a residue class. Each test draws small random cases, finds the
 * answer by counting and expects the same from the function. The seeds are fixed and the messages
 * print the inputs, so a failing case can be repeated by itself.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>

#include "domain/residue_hits.h"

namespace gewinnrechner {
namespace {

// In C++ the rest takes the sign of the value, so -7 % 3 is -1; adding the modulus gives 2. The
// modulus must be positive.
WholeNumber remainder(WholeNumber value, WholeNumber modulus) {
    const WholeNumber rest = value % modulus;
    return rest < 0 ? rest + modulus : rest;
}

std::string text(WholeNumber value) { return std::to_string(static_cast<long long>(value)); }

// Every case against counting t = 0, 1, 2, ... for two full periods.
TEST(ResidueHits, FirstRemainderInARangeAsCountingFindsIt) {
    std::mt19937_64 random(41);
    const auto number = [&](std::int64_t low, std::int64_t high) {
        return static_cast<WholeNumber>(std::uniform_int_distribution<std::int64_t>(low, high)(random));
    };
    for (int round = 0; round < 20000; ++round) {
        const WholeNumber m = number(1, 300);
        // Steps sharing factors with m, zero and negative ones included.
        const WholeNumber a = round % 5 == 0 ? m * number(-2, 2) + number(0, 3) * (m / 4) : number(-3 * m, 3 * m);
        const WholeNumber b = number(-3 * m, 3 * m);
        WholeNumber low = number(0, m - 1);
        WholeNumber high = number(0, m - 1);
        if (low > high) std::swap(low, high);
        std::optional<WholeNumber> counted;
        // Remainders repeat after at most m steps, so a range not hit by then is never hit.
        for (WholeNumber t = 0; t < 2 * m + 2 && !counted; ++t) {
            const WholeNumber r = remainder(a * t + b, m);
            if (low <= r && r <= high) counted = t;
        }
        EXPECT_EQ(first_remainder_in(a, b, m, low, high), counted)
            << "a " << text(a) << ", b " << text(b) << ", m " << text(m) << ", [" << text(low) << ", "
            << text(high) << "]";
    }
    // Large moduli keep the descent short and the products in range.
    const WholeNumber m = static_cast<WholeNumber>(199'999) * 10'000'000'019LL;
    // Too large to count, so this only checks that the step found lands in the top seven
    // remainders.
    const std::optional<WholeNumber> t = first_remainder_in(123'456'789'123LL, 5, m, m - 7, m - 1);
    ASSERT_TRUE(t);
    EXPECT_GE(remainder(123'456'789'123LL * *t + 5, m), m - 7);
}

TEST(ResidueHits, FirstRemainderAboveAMovingThresholdAsCountingFindsIt) {
    std::mt19937_64 random(42);
    const auto number = [&](std::int64_t low, std::int64_t high) {
        return static_cast<WholeNumber>(std::uniform_int_distribution<std::int64_t>(low, high)(random));
    };
    for (int round = 0; round < 20000; ++round) {
        const WholeNumber m = number(1, 400);
        const WholeNumber a = number(0, 2 * m);
        const WholeNumber b = number(0, m);
        const WholeNumber weight = number(1, 50);
        // Every seventh round the threshold stays level or rises; otherwise it falls, slowly in
        // some rounds and steeply in others.
        const WholeNumber fall = round % 7 == 0 ? number(-20, 0) : number(0, round % 3 == 0 ? 5 : 3000);
        // Ranges from a hit at t = 0 to a long wait. With weight 10, m = 100 and fall 30, start
        // can be 2700 while the left side reaches 990 at most, so nothing fits before t = 57.
        const WholeNumber start = number(-100, weight * m + 50 * (fall > 0 ? fall : 1) + 200);
        const WholeNumber last = number(0, 3000);
        std::optional<WholeNumber> counted;
        for (WholeNumber t = 0; t <= last && !counted; ++t) {
            if (weight * remainder(a * t + b, m) >= start - fall * t) counted = t;
        }
        EXPECT_EQ(first_remainder_above(a, b, m, weight, start, fall, last), counted)
            << "a " << text(a) << ", b " << text(b) << ", m " << text(m) << ", weight " << text(weight)
            << ", start " << text(start) << ", fall " << text(fall) << ", last " << text(last);
    }
}

// round(X / d) - X / d over the sums X of one residue class.
TEST(ResidueHits, RoundingEffectsAreTheExtremesOfTheClass) {
    std::mt19937_64 random(43);
    const auto number = [&](std::int64_t low, std::int64_t high) {
        return static_cast<WholeNumber>(std::uniform_int_distribution<std::int64_t>(low, high)(random));
    };
    const auto effect = [](WholeNumber x, WholeNumber d) {
        // Half away from zero.
        const WholeNumber size = x < 0 ? -x : x;
        // For 5 / 2 this is (10 + 2) / 4 = 3, an effect of +0.5; for -5 the sign flips to -0.5.
        const WholeNumber rounded = (2 * size + d) / (2 * d);
        const long double moved =
            static_cast<long double>(rounded) - static_cast<long double>(size) / static_cast<long double>(d);
        return x < 0 ? -moved : moved;
    };
    for (int round = 0; round < 3000; ++round) {
        const WholeNumber d = number(1, 120);
        WholeNumber coset = 1;
        // Walks down from a random number to the nearest divisor of d, so coset always divides d:
        // from 7 with d = 12 it stops at 6. It ends at 1 at the latest.
        for (WholeNumber c = number(1, d); c >= 1; --c) {
            if (d % c == 0) {
                coset = c;
                break;
            }
        }
        const WholeNumber sum = number(-500, 500);
        const bool any_sign = round % 2 == 0;
        long double lowest = 10;
        long double highest = -10;
        // Adding d to a non-negative x leaves its effect unchanged, so a few periods show every
        // value. The sign matters: with d = 2, coset 2 and sum 1, non-negative sums give only
        // +0.5, while any sign adds -0.5.
        for (WholeNumber x = -3 * d; x <= 3 * d; ++x) {
            if (remainder(x - sum, coset) != 0 || (!any_sign && x < 0)) continue;
            lowest = std::min(lowest, effect(x, d));
            highest = std::max(highest, effect(x, d));
        }
        const RoundingEffects effects = rounding_effects(sum, coset, d, any_sign);
        EXPECT_NEAR(static_cast<double>(effects.lowest), static_cast<double>(lowest), 1e-12)
            << "d " << text(d) << ", coset " << text(coset) << ", sum " << text(sum);
        EXPECT_NEAR(static_cast<double>(effects.highest), static_cast<double>(highest), 1e-12)
            << "d " << text(d) << ", coset " << text(coset) << ", sum " << text(sum);
    }
}

}  // namespace
}  // namespace gewinnrechner
