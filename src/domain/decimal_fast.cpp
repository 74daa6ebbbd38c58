// The fast path of the decimal arithmetic: addition, subtraction,
// multiplication and quantizing of everyday operands, without rounding to the
// precision or range checks. What it cannot do exactly goes to the general
// operations in decimal.cpp.

#include <algorithm>
#include <cstdint>

#include "domain/decimal.h"
#include "domain/decimal_arithmetic.h"

namespace gewinnrechner {

using namespace decimal_internal;

// Operands of everyday size under the default context: coefficients below
// 10^18 and exponents within a million of zero. An operation on them whose
// exact result fits the precision needs neither rounding nor a range check,
// and its result is the exact one; the general operations give the same (a
// copy of the default context takes them, which the tests compare). Anything
// else, or a result beyond the precision, goes the general way.
bool DecimalArithmetic::everyday(const Decimal& d) {
    return d.coefficient_ < EVERYDAY_COEFFICIENT && d.exponent_ >= -EVERYDAY_EXPONENT &&
           d.exponent_ <= EVERYDAY_EXPONENT;
}

bool DecimalArithmetic::everyday(const Decimal& a, const Decimal& b, const DecimalContext& context) {
    return &context == &Decimal::DEFAULT_CONTEXT && everyday(a) && everyday(b);
}

bool DecimalArithmetic::fits_precision(const Narrow& coefficient) {
    return coefficient < pow10<Narrow>(Decimal::DEFAULT_CONTEXT.precision);
}

// The exact sum at the lower exponent into `sum`; a zero sum is negative
// only when both addends are (the default rounding is not FLOOR). False
// when it would need rounding.
bool DecimalArithmetic::add_everyday(const Decimal& a, const Decimal& b, Decimal& sum) {
    const std::int64_t exponent = std::min(a.exponent_, b.exponent_);
    const std::int64_t shift_a = a.exponent_ - exponent;
    const std::int64_t shift_b = b.exponent_ - exponent;
    if (shift_a > EVERYDAY_SHIFT || shift_b > EVERYDAY_SHIFT) return false;
    const Narrow ca = shift_a == 0 ? a.coefficient_ : a.coefficient_ * pow10<Narrow>(shift_a);
    const Narrow cb = shift_b == 0 ? b.coefficient_ : b.coefficient_ * pow10<Narrow>(shift_b);
    bool negative = a.negative_;
    Narrow coefficient;
    if (a.negative_ == b.negative_) {
        coefficient = ca + cb;
    } else if (ca > cb) {
        coefficient = ca - cb;
    } else if (cb > ca) {
        coefficient = cb - ca;
        negative = b.negative_;
    } else {
        coefficient = 0;
        negative = false;
    }
    if (!fits_precision(coefficient)) return false;
    sum.negative_ = negative;
    sum.coefficient_ = coefficient;
    sum.exponent_ = exponent;
    return true;
}

Decimal DecimalArithmetic::add(const Decimal& a, const Decimal& b, const DecimalContext& context) {
    Decimal sum;
    if (everyday(a, b, context) && add_everyday(a, b, sum)) return sum;
    return add_general(a, b, context);
}

Decimal DecimalArithmetic::multiply(const Decimal& a, const Decimal& b, const DecimalContext& context) {
    if (everyday(a, b, context)) {
        const Narrow product = a.coefficient_ * b.coefficient_;
        if (fits_precision(product)) {
            return Decimal::from_raw(a.negative_ != b.negative_, product, a.exponent_ + b.exponent_);
        }
    }
    return multiply_general(a, b, context);
}

// The coefficient has at most 38 digits and the result at most the
// precision, so everything here fits the narrow type.
Decimal DecimalArithmetic::quantize(const Decimal& value, std::int64_t exponent,
                                    Rounding rounding, const DecimalContext& context) {
    if (&context == &Decimal::DEFAULT_CONTEXT && everyday(value) && exponent >= -EVERYDAY_EXPONENT &&
        exponent <= EVERYDAY_EXPONENT) {
        const std::int64_t shift = value.exponent_ - exponent;
        // Up to ten zeros appended keep an everyday coefficient within
        // the precision; up to 18 digits dropped round in 64 bits.
        if (shift >= 0 && shift <= 10) {
            return Decimal::from_raw(value.negative_, value.coefficient_ * pow10<Narrow>(shift), exponent);
        }
        if (shift < 0 && -shift <= EVERYDAY_SHIFT) {
            const auto coefficient = static_cast<std::uint64_t>(value.coefficient_);
            return Decimal::from_raw(value.negative_, round_off(coefficient, -shift, rounding, value.negative_),
                                     exponent);
        }
    }
    return quantize_general(value, exponent, rounding, context);
}

Decimal Decimal::add(const Decimal& a, const Decimal& b, const DecimalContext& context) {
    return DecimalArithmetic::add(a, b, context);
}

Decimal Decimal::subtract(const Decimal& a, const Decimal& b, const DecimalContext& context) {
    return DecimalArithmetic::add(a, b.negated(), context);
}

Decimal Decimal::multiply(const Decimal& a, const Decimal& b, const DecimalContext& context) {
    return DecimalArithmetic::multiply(a, b, context);
}

Decimal Decimal::quantize(const Decimal& exponent_of, Rounding rounding,
                          const DecimalContext& context) const {
    return DecimalArithmetic::quantize(*this, exponent_of.exponent_, rounding, context);
}

}  // namespace gewinnrechner
