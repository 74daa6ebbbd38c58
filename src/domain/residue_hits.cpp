#include "domain/residue_hits.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace gewinnrechner {

namespace {

constexpr WholeNumber SMALL = static_cast<WholeNumber>(1) << 62;

WholeNumber remainder_of(WholeNumber value, WholeNumber modulus) {
    if (value < SMALL && value > -SMALL && modulus < SMALL) {
        const std::int64_t rest = static_cast<std::int64_t>(value) % static_cast<std::int64_t>(modulus);
        return rest < 0 ? rest + modulus : rest;
    }
    const WholeNumber rest = value % modulus;
    return rest < 0 ? rest + modulus : rest;
}

using Real = long double;

bool small(WholeNumber value) { return value < SMALL && value > -SMALL; }

Real real(WholeNumber value) {
    if (small(value)) return static_cast<Real>(static_cast<std::int64_t>(value));
    return static_cast<Real>(value);
}

// For X >= 0 with X mod d = u: remainders from half of d on round up, e =
// (d - u) / d; below, down, e = -u / d. Among u = b, b + coset, ... each
// half has its extremes at its ends.
template <class Integer>
RoundingEffects effects_of_remainders(Integer b, Integer coset, Integer d) {
    const Integer half = (d + 1) / 2;
    RoundingEffects effects{std::numeric_limits<Real>::infinity(), -std::numeric_limits<Real>::infinity()};
    if (b < half) {
        const Integer largest_below = b + coset * ((half - 1 - b) / coset);
        effects.highest = -real(b) / real(d);
        effects.lowest = -real(largest_below) / real(d);
    }
    const Integer smallest_above = b >= half ? b : b + coset * ((half - b + coset - 1) / coset);
    if (smallest_above < d) {
        const Integer largest = b + coset * ((d - 1 - b) / coset);
        effects.highest = std::max(effects.highest, real(d - smallest_above) / real(d));
        effects.lowest = std::min(effects.lowest, real(d - largest) / real(d));
    }
    return effects;
}

RoundingEffects effects_of_positive_sums(WholeNumber sum, WholeNumber coset, WholeNumber divisor) {
    const WholeNumber b = remainder_of(sum, coset);
    if (small(divisor)) {
        return effects_of_remainders<std::int64_t>(static_cast<std::int64_t>(b), static_cast<std::int64_t>(coset),
                                                   static_cast<std::int64_t>(divisor));
    }
    return effects_of_remainders<WholeNumber>(b, coset, divisor);
}

WholeNumber ceiling_quotient(WholeNumber numerator, WholeNumber divisor) {
    // divisor > 0
    if (numerator >= 0) return (numerator + divisor - 1) / divisor;
    return -((-numerator) / divisor);
}

// The smallest t >= 0 with low <= (a * t) mod m <= high, 0 <= a < m and
// 0 <= low <= high < m. With the first t past low, a * t either lands in
// the range or jumps over it; in the second case the lap y that first
// lands holds a multiple of a in [m * y + low, m * y + high], which is the
// same question for (-m * y) mod a: the moduli fall as in Euclid's
// algorithm. Integer holds m * m.
template <class Integer>
std::optional<Integer> first_multiple_in(Integer a, Integer m, Integer low, Integer high) {
    if (low == 0) return 0;
    if (a == 0) return std::nullopt;
    const Integer first = (low + a - 1) / a;
    if (a * first <= high) return first;
    // [low, high] holds no multiple of a and is shorter than a: its
    // remainders modulo a run from low mod a to high mod a, without 0.
    Integer step = (a - m % a) % a;
    Integer from = low % a;
    Integer to = high % a;
    if (2 * step > a) {
        // (step * y) mod a in [from, to] where ((a - step) * y) mod a lies in
        // [a - to, a - from]; the smaller step keeps the descent short.
        step = a - step;
        const Integer mirrored_from = a - to;
        to = a - from;
        from = mirrored_from;
    }
    const std::optional<Integer> lap = first_multiple_in<Integer>(step, a, from, to);
    if (!lap) return std::nullopt;
    return (low + m * *lap + a - 1) / a;
}

std::optional<WholeNumber> first_multiple(WholeNumber a, WholeNumber m, WholeNumber low, WholeNumber high) {
    if (m < (static_cast<WholeNumber>(1) << 30)) {
        const std::optional<std::int64_t> t = first_multiple_in<std::int64_t>(
            static_cast<std::int64_t>(a), static_cast<std::int64_t>(m), static_cast<std::int64_t>(low),
            static_cast<std::int64_t>(high));
        if (!t) return std::nullopt;
        return *t;
    }
    return first_multiple_in<WholeNumber>(a, m, low, high);
}

}  // namespace

std::optional<WholeNumber> first_remainder_in(WholeNumber a, WholeNumber b, WholeNumber m,
                                              WholeNumber low, WholeNumber high) {
    a = remainder_of(a, m);
    b = remainder_of(b, m);
    // (a * t) mod m must lie in [low - b, high - b] modulo m, which may wrap.
    const WholeNumber from = remainder_of(low - b, m);
    const WholeNumber to = remainder_of(high - b, m);
    if (from <= to) return first_multiple(a, m, from, to);
    const std::optional<WholeNumber> upper = first_multiple(a, m, from, m - 1);
    const std::optional<WholeNumber> lower = first_multiple(a, m, 0, to);
    if (!upper) return lower;
    if (!lower) return upper;
    return std::min(*upper, *lower);
}

std::optional<WholeNumber> first_remainder_above(WholeNumber a, WholeNumber b, WholeNumber m,
                                                 WholeNumber weight, WholeNumber start,
                                                 WholeNumber fall, WholeNumber last) {
    a = remainder_of(a, m);
    b = remainder_of(b, m);
    // The smallest remainder that reaches the threshold at t, clamped to
    // [0, m]: m where none can.
    const WholeNumber reached_at = fall > 0 ? ceiling_quotient(start, fall) : 0;
    const auto needed = [&](WholeNumber t) -> WholeNumber {
        if (fall > 0 && t >= reached_at) return 0;
        if (fall < 0 && -fall > 0 && t > (weight * m - start) / -fall + 1) return m;
        const WholeNumber threshold = ceiling_quotient(start - fall * t, weight);
        return std::clamp<WholeNumber>(threshold, 0, m);
    };
    // Within a window the threshold moves by about `band`; the remainders
    // above its lowest value there and below its value at a price are the
    // only ones checked in vain, about two per window.
    WholeNumber window = last + 1;
    if (fall > 0) {
        using Real = long double;
        const Real rate = static_cast<Real>(fall) / static_cast<Real>(weight);
        const Real band = std::max<Real>(1, std::sqrt(2 * static_cast<Real>(m) * rate));
        const Real span = band / rate;
        if (span < static_cast<Real>(window)) {
            window = std::max<WholeNumber>(1, static_cast<std::int64_t>(span));
        }
    }
    WholeNumber t = 0;
    while (t <= last) {
        const WholeNumber here = needed(t);
        if (here == 0) return t;
        if (here >= m) {
            // No remainder reaches it yet: on to where one may.
            if (fall <= 0) return std::nullopt;
            t = std::max(t + 1, ceiling_quotient(start - weight * (m - 1), fall));
            continue;
        }
        const WholeNumber end = std::min(last, t + window);
        const WholeNumber lowest = std::min(here, needed(end));
        const std::optional<WholeNumber> ahead =
            first_remainder_in(a, a * t + b, m, lowest, m - 1);
        if (!ahead || *ahead > end - t) {
            t = end + 1;
            continue;
        }
        const WholeNumber candidate = t + *ahead;
        if (remainder_of(a * candidate + b, m) >= needed(candidate)) return candidate;
        t = candidate + 1;
    }
    return std::nullopt;
}

RoundingEffects rounding_effects(WholeNumber sum, WholeNumber coset, WholeNumber divisor, bool any_sign) {
    RoundingEffects effects = effects_of_positive_sums(sum, coset, divisor);
    if (any_sign) {
        // Below zero e(X) = -e(-X), with -X = -sum (mod coset).
        const RoundingEffects negative = effects_of_positive_sums(-sum, coset, divisor);
        effects.highest = std::max(effects.highest, -negative.lowest);
        effects.lowest = std::min(effects.lowest, -negative.highest);
    }
    return effects;
}

}  // namespace gewinnrechner
