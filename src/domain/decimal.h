#pragma once

// Exact decimal number with sign, integer coefficient and exponent.
//
// A value keeps its scale (19.00 has two places, 19 none) and a zero keeps its
// sign (-0.00). Arithmetic follows the General Decimal Arithmetic rules: every
// result is rounded to the context's precision (28 significant digits, ties to
// even, unless another context is given), quotients are carried to the full
// precision and exact quotients keep their ideal exponent.

#include <compare>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace gewinnrechner {

using DecimalCoefficient = unsigned __int128;

enum class Rounding {
    HALF_EVEN,
    HALF_UP,
    HALF_DOWN,
    UP,
    DOWN,
    CEILING,
    FLOOR,
    ZERO_FIVE_UP,
};

// Precision and rounding of the arithmetic, and the range a result's most
// significant digit must stay in (the limits of General Decimal Arithmetic's
// Emax and Emin; by default the type's own range, see Decimal).
struct DecimalContext {
    int precision = 28;
    Rounding rounding = Rounding::HALF_EVEN;
    std::int64_t max_exponent = 999'999'999;
    std::int64_t min_exponent = -999'999'999;
};

// Text that is no decimal number, an operation without a defined result
// (quantize beyond the precision, 0 / 0) or a context the arithmetic does not
// support. Carries the decimal arithmetic's invalid-operation kind.
class InvalidOperation : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// A non-zero value divided by zero.
class DivisionByZero : public std::domain_error {
public:
    using std::domain_error::domain_error;
};

// A result whose exponent leaves the type's range or the context's limits.
// The type has no infinities and no subnormal values.
class DecimalOverflow : public std::overflow_error {
public:
    using std::overflow_error::overflow_error;
};

class Decimal {
public:
    // Largest coefficient the type holds: 38 digits.
    static constexpr int MAX_COEFFICIENT_DIGITS = 38;
    // Largest context precision the arithmetic supports.
    static constexpr int MAX_PRECISION = 36;
    // Range of stored values: the exponent is at least MIN_EXPONENT and the
    // exponent of the most significant digit (adjusted()) at most MAX_EXPONENT.
    static constexpr std::int64_t MAX_EXPONENT = 999'999'999;
    static constexpr std::int64_t MIN_EXPONENT = -999'999'999;

    static const DecimalContext DEFAULT_CONTEXT;

    // Zero without places.
    constexpr Decimal() = default;
    // Integer value without places.
    Decimal(int value);
    Decimal(long value);
    Decimal(long long value);

    // Exact value from its parts; the coefficient may have at most 38 digits
    // and the exponent must lie in the range above (else InvalidOperation).
    static Decimal from_parts(bool negative, DecimalCoefficient coefficient, std::int64_t exponent);

    // Usual decimal syntax: optional sign, digits with an optional point,
    // optional exponent ("E" or "e", optional sign, digits). No blanks, no
    // NaN or Infinity. Throws InvalidOperation for anything else. A whole
    // number may have more digits than the coefficient holds when the rest are
    // trailing zeros: they move into the exponent, so every text to_string
    // writes reads back.
    static Decimal parse(std::string_view text);

    bool is_negative() const { return negative_; }  // sign bit, also for -0
    bool is_zero() const { return coefficient_ == 0; }
    DecimalCoefficient coefficient() const { return coefficient_; }
    std::int64_t exponent() const { return exponent_; }
    int digits() const;  // digits of the coefficient, 1 for zero
    // Places after the decimal point (0 for values without).
    int scale() const { return exponent_ < 0 ? static_cast<int>(-exponent_) : 0; }
    // Exponent of the most significant digit.
    std::int64_t adjusted() const { return exponent_ + digits() - 1; }

    // Plain fixed-point text with exactly the digits held: 19.00, -0.00,
    // 1E+1 as 10, 1E-3 as 0.001.
    std::string to_string() const;

    // Same sign, coefficient and exponent (19.00 and 19.0 differ).
    bool identical(const Decimal& other) const {
        return negative_ == other.negative_ && coefficient_ == other.coefficient_ &&
               exponent_ == other.exponent_;
    }

    // Numeric comparison: -0.00 equals 0, 1.0 equals 1.00.
    int compare(const Decimal& other) const;
    friend bool operator==(const Decimal& a, const Decimal& b) { return a.compare(b) == 0; }
    friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b) {
        return a.compare(b) <=> 0;
    }

    Decimal abs(const DecimalContext& context = DEFAULT_CONTEXT) const;
    Decimal plus(const DecimalContext& context = DEFAULT_CONTEXT) const;
    Decimal minus(const DecimalContext& context = DEFAULT_CONTEXT) const;
    // The value with the opposite sign, exact, without rounding.
    Decimal negated() const { return from_raw(!negative_, coefficient_, exponent_); }
    // The value without its sign, exact, without rounding (-0.00 gives 0.00).
    Decimal copy_abs() const { return from_raw(false, coefficient_, exponent_); }

    static Decimal add(const Decimal& a, const Decimal& b,
                       const DecimalContext& context = DEFAULT_CONTEXT);
    static Decimal subtract(const Decimal& a, const Decimal& b,
                            const DecimalContext& context = DEFAULT_CONTEXT);
    static Decimal multiply(const Decimal& a, const Decimal& b,
                            const DecimalContext& context = DEFAULT_CONTEXT);
    static Decimal divide(const Decimal& a, const Decimal& b,
                          const DecimalContext& context = DEFAULT_CONTEXT);

    // The value at the exponent of `exponent_of` (0.01 gives two places),
    // rounded with `rounding`. Throws InvalidOperation when the result would
    // need more digits than the context's precision. A zero keeps its sign.
    Decimal quantize(const Decimal& exponent_of, Rounding rounding,
                     const DecimalContext& context = DEFAULT_CONTEXT) const;
    Decimal quantize(const Decimal& exponent_of) const {
        return quantize(exponent_of, DEFAULT_CONTEXT.rounding, DEFAULT_CONTEXT);
    }
    // The value rounded to the context's precision.
    Decimal rounded(const DecimalContext& context) const;

    friend Decimal operator+(const Decimal& a, const Decimal& b) { return add(a, b); }
    friend Decimal operator-(const Decimal& a, const Decimal& b) { return subtract(a, b); }
    friend Decimal operator*(const Decimal& a, const Decimal& b) { return multiply(a, b); }
    friend Decimal operator/(const Decimal& a, const Decimal& b) { return divide(a, b); }
    Decimal operator-() const { return minus(); }

private:
    static Decimal from_raw(bool negative, DecimalCoefficient coefficient, std::int64_t exponent) {
        Decimal d;
        d.negative_ = negative;
        d.coefficient_ = coefficient;
        d.exponent_ = exponent;
        return d;
    }
    friend struct DecimalArithmetic;

    DecimalCoefficient coefficient_ = 0;
    std::int64_t exponent_ = 0;
    bool negative_ = false;
};

static_assert(DecimalContext{}.max_exponent == Decimal::MAX_EXPONENT &&
                  DecimalContext{}.min_exponent == Decimal::MIN_EXPONENT,
              "the default context spans the type's exponent range");

}  // namespace gewinnrechner
