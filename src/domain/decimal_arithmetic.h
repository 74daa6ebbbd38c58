#pragma once

// The parts of the decimal arithmetic that its two source files share:
// decimal.cpp (the general arithmetic, text and comparison) and
// decimal_fast.cpp (the fast path for everyday operands). Only these two
// files include it.

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <type_traits>
#include <boost/multiprecision/cpp_int.hpp>

#include "domain/decimal.h"

namespace gewinnrechner {

namespace decimal_internal {

namespace mp = boost::multiprecision;

// The arithmetic runs on one of two unsigned integer types for its unrounded
// intermediates. Narrow is the coefficient type itself and holds every value
// up to 10^38; each operation uses it when its operands show that no
// intermediate can exceed 38 digits, which covers the amounts of everyday use.
// Wide takes the rest: a product of two 38-digit coefficients (76 digits), a
// dividend scaled for a 36-digit quotient (75), an addend aligned to another
// (at most 76 digits plus one for the carry). 320 bits hold 96 digits.
using Narrow = DecimalCoefficient;
using Wide = mp::number<mp::cpp_int_backend<320, 320, mp::unsigned_magnitude, mp::unchecked, void>>;

inline constexpr int NARROW_DIGITS = Decimal::MAX_COEFFICIENT_DIGITS;
inline constexpr int WIDE_DIGITS = 96;

template <class W>
inline constexpr int max_power = 0;
// Coefficients below 10^18, so that twice a remainder still fits.
template <>
inline constexpr int max_power<std::uint64_t> = 18;
template <>
inline constexpr int max_power<Narrow> = NARROW_DIGITS;
template <>
inline constexpr int max_power<Wide> = WIDE_DIGITS;

template <class W>
constexpr std::array<W, max_power<W> + 1> power_table() {
    std::array<W, max_power<W> + 1> values{};
    values[0] = 1;
    for (int i = 1; i <= max_power<W>; ++i) values[i] = values[i - 1] * 10;
    return values;
}

// The powers of the built-in types are constants; the wide ones are made on
// first use.
template <class W>
inline constexpr std::array<W, max_power<W> + 1> POWERS = power_table<W>();

template <class W>
const std::array<W, max_power<W> + 1>& powers() {
    if constexpr (std::is_same_v<W, Wide>) {
        static const auto table = power_table<W>();
        return table;
    } else {
        return POWERS<W>;
    }
}

template <class W>
const W& pow10(std::int64_t n) {
    return powers<W>()[static_cast<std::size_t>(n)];
}

// Digits of the value, 1 for zero.
template <class W>
int digit_count(const W& value) {
    if constexpr (std::is_same_v<W, Wide>) {
        const auto& table = powers<W>();
        // First power greater than the value.
        auto it = std::upper_bound(table.begin() + 1, table.end(), value);
        return static_cast<int>(it - table.begin());
    } else {
        // A value of b bits has floor(b * log10(2)) or one more digits;
        // (b * 1233) >> 12 is that floor for every width up to 128.
        int bits;
        if constexpr (std::is_same_v<W, Narrow>) {
            const auto high = static_cast<std::uint64_t>(value >> 64);
            bits = high != 0 ? 64 + std::bit_width(high) : std::bit_width(static_cast<std::uint64_t>(value));
        } else {
            bits = std::bit_width(value);
        }
        const int lower = (bits * 1233) >> 12;
        const int digits = lower + (value >= pow10<W>(lower) ? 1 : 0);
        return digits == 0 ? 1 : digits;
    }
}

template <class W>
W widen(DecimalCoefficient c) {
    if constexpr (std::is_same_v<W, Narrow>) {
        return c;
    } else {
        Wide w = static_cast<std::uint64_t>(c >> 64);
        w <<= 64;
        w |= static_cast<std::uint64_t>(c);
        return w;
    }
}

// The value as a coefficient; it has at most 38 digits.
template <class W>
DecimalCoefficient narrow(const W& w) {
    if constexpr (std::is_same_v<W, Narrow>) {
        return w;
    } else {
        const auto high = static_cast<std::uint64_t>(w >> 64);
        const auto low = static_cast<std::uint64_t>(w & Wide(~std::uint64_t{0}));
        return (static_cast<DecimalCoefficient>(high) << 64) | low;
    }
}

template <class W>
void divide_qr(const W& dividend, const W& divisor, W& quotient, W& remainder) {
    if constexpr (!std::is_same_v<W, Wide>) {
        quotient = dividend / divisor;
        remainder = dividend % divisor;
    } else {
        mp::divide_qr(dividend, divisor, quotient, remainder);
    }
}

// Drops `drop` trailing digits of `coefficient` and rounds what remains by
// `rounding`; `negative` is the sign of the value. The coefficient has at most
// max_power<W> digits, so twice a remainder still fits.
template <class W>
W round_off(const W& coefficient, std::int64_t drop, Rounding rounding, bool negative) {
    if (drop <= 0) return coefficient;
    W quotient;
    bool remainder_zero;
    int against_half;  // -1 below half a unit, 0 exactly half, 1 above
    if (drop > digit_count(coefficient)) {
        quotient = 0;
        remainder_zero = coefficient == 0;
        against_half = -1;
    } else {
        const W& divisor = pow10<W>(drop);
        W remainder;
        divide_qr(coefficient, divisor, quotient, remainder);
        remainder_zero = remainder == 0;
        const W twice = remainder * 2;
        against_half = twice < divisor ? -1 : (twice == divisor ? 0 : 1);
    }
    bool increment = false;
    switch (rounding) {
        case Rounding::DOWN:
            break;
        case Rounding::UP:
            increment = !remainder_zero;
            break;
        case Rounding::HALF_UP:
            increment = against_half >= 0;
            break;
        case Rounding::HALF_DOWN:
            increment = against_half > 0;
            break;
        case Rounding::HALF_EVEN:
            increment = against_half > 0 || (against_half == 0 && (quotient & 1) != 0);
            break;
        case Rounding::CEILING:
            increment = !remainder_zero && !negative;
            break;
        case Rounding::FLOOR:
            increment = !remainder_zero && negative;
            break;
        case Rounding::ZERO_FIVE_UP: {
            const auto last = static_cast<unsigned>(quotient % 10);
            increment = !remainder_zero && (last == 0 || last == 5);
            break;
        }
    }
    if (increment) quotient += 1;
    return quotient;
}

}  // namespace decimal_internal

// Unrounded intermediate values and the operations on them that the public
// arithmetic is built from, for either intermediate type. The general
// operations live in decimal.cpp, the fast path for everyday operands in
// decimal_fast.cpp.
struct DecimalArithmetic {
    using Narrow = decimal_internal::Narrow;

    template <class W>
    struct Raw {
        bool negative = false;
        W coefficient{};
        std::int64_t exponent = 0;
    };

    // General operations (decimal.cpp).
    template <class W>
    static Raw<W> raw(const Decimal& d);
    template <class W>
    static Raw<W> rescale(const Raw<W>& value, std::int64_t exponent, Rounding rounding);
    template <class W>
    static Decimal finish(Raw<W> value, const DecimalContext& context);
    [[gnu::noinline]] static Decimal add_general(const Decimal& a, const Decimal& b,
                                                 const DecimalContext& context);
    template <class W>
    static Decimal add_as(const Decimal& a, const Decimal& b, const DecimalContext& context);
    [[gnu::noinline]] static Decimal multiply_general(const Decimal& a, const Decimal& b,
                                                      const DecimalContext& context);
    template <class W>
    static Decimal multiply_as(const Decimal& a, const Decimal& b, const DecimalContext& context);
    static Decimal divide(const Decimal& a, const Decimal& b, const DecimalContext& context);
    template <class W>
    static Decimal divide_as(const Decimal& a, const Decimal& b, int shift,
                             const DecimalContext& context);
    [[gnu::noinline]] static Decimal quantize_general(const Decimal& value, std::int64_t exponent,
                                                      Rounding rounding, const DecimalContext& context);
    static Decimal round_to(const Decimal& value, bool negative, const DecimalContext& context);
    static int compare_magnitude(const Decimal& a, const Decimal& b);
    template <class W>
    static int compare_aligned(const Decimal& a, const Decimal& b);

    // Fast path (decimal_fast.cpp): operands of everyday size under the
    // default context, coefficients below 10^18 and exponents within a
    // million of zero.
    static constexpr DecimalCoefficient EVERYDAY_COEFFICIENT = 1'000'000'000'000'000'000;
    static constexpr std::int64_t EVERYDAY_EXPONENT = 1'000'000;
    static constexpr int EVERYDAY_SHIFT = 18;

    static bool everyday(const Decimal& d);
    static bool everyday(const Decimal& a, const Decimal& b, const DecimalContext& context);
    static bool fits_precision(const Narrow& coefficient);
    static bool add_everyday(const Decimal& a, const Decimal& b, Decimal& sum);
    static Decimal add(const Decimal& a, const Decimal& b, const DecimalContext& context);
    static Decimal multiply(const Decimal& a, const Decimal& b, const DecimalContext& context);
    static Decimal quantize(const Decimal& value, std::int64_t exponent, Rounding rounding,
                            const DecimalContext& context);
};

}  // namespace gewinnrechner
