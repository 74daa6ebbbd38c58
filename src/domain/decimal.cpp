/*
 * Computes with decimals held as sign, integer coefficient and exponent; text enters through parse
 * and leaves through to_string. An addition, multiplication, division or comparison first works
 * out how many digits its intermediate values can need, then runs one template on a narrow or a
 * wide integer accordingly. Arithmetic results are formed with enough digits to round correctly
 * and pass through finish, which rounds to the precision, checks the exponent range and packs the
 * value. Quantizing has checks of its own, because it must hit a given exponent and may not
 * shorten the result to fit.
 */
#include "domain/decimal.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <tuple>

#include "domain/decimal_arithmetic.h"

namespace gewinnrechner {

using namespace decimal_internal;

namespace {

// Gives 10^38 - 1. The intermediate 10^38 still fits, as an unsigned 128-bit integer reaches about
// 3.4 * 10^38.
constexpr DecimalCoefficient max_coefficient() {
    DecimalCoefficient v = 1;
    for (int i = 0; i < Decimal::MAX_COEFFICIENT_DIGITS; ++i) v *= 10;
    return v - 1;
}

// Has to run before the digit estimates, which grow with the precision: the scaled dividend of a
// division can take 38 + 36 + 1 = 75 digits.
void check_context(const DecimalContext& context) {
    if (context.precision < 1 || context.precision > Decimal::MAX_PRECISION) {
        throw InvalidOperation("decimal precision out of range: " +
                               std::to_string(context.precision));
    }
    if (context.min_exponent < Decimal::MIN_EXPONENT ||
        context.max_exponent > Decimal::MAX_EXPONENT ||
        context.min_exponent > context.max_exponent) {
        throw InvalidOperation("decimal context exponent limits out of range");
    }
}

// Lowest exponent a result may have under the context (Etiny).
std::int64_t lowest_exponent(const DecimalContext& context) {
    // With the default context the second value is -999,999,999 - 27, below what the type stores,
    // so the type's own minimum wins.
    return std::max(Decimal::MIN_EXPONENT, context.min_exponent - (context.precision - 1));
}

}  // namespace

template <class W>
DecimalArithmetic::Raw<W> DecimalArithmetic::raw(const Decimal& d) {
    return Raw<W>{d.negative_, widen<W>(d.coefficient_), d.exponent_};
}

// The value at exponent `exponent`: zeros appended, or digits dropped with
// rounding. The coefficient may then need more digits than the precision.
template <class W>
DecimalArithmetic::Raw<W> DecimalArithmetic::rescale(const Raw<W>& value, std::int64_t exponent,
                                                     Rounding rounding) {
    Raw<W> result{value.negative, value.coefficient, exponent};
    // A zero skips the scaling: its exponent may lie very far from the target, and the power of
    // ten would be huge for nothing.
    if (value.coefficient == 0) {
        result.coefficient = 0;
    } else if (value.exponent >= exponent) {
        // The caller must have chosen W wide enough for the appended zeros.
        result.coefficient = value.coefficient * pow10<W>(value.exponent - exponent);
    } else {
        result.coefficient =
            round_off(value.coefficient, exponent - value.exponent, rounding, value.negative);
    }
    return result;
}

// Rounds to the context's precision and checks the exponent range. A zero's
// exponent is brought into the range; a non-zero value outside it throws
// (the type has neither infinities nor subnormal values).
template <class W>
Decimal DecimalArithmetic::finish(Raw<W> value, const DecimalContext& context) {
    int digits = digit_count(value.coefficient);
    if (digits > context.precision) {
        const int drop = digits - context.precision;
        value.coefficient =
            round_off(value.coefficient, drop, context.rounding, value.negative);
        value.exponent += drop;
        digits = digit_count(value.coefficient);
        // Rounding up can carry into one more digit. With precision 3, 9995E-3 loses a digit and
        // becomes 1000E-2, which this turns into 100E-1, that is 10.0. After such a carry the
        // coefficient is a power of ten, so the division loses nothing.
        if (digits > context.precision) {
            value.coefficient /= 10;
            value.exponent += 1;
            digits -= 1;
        }
    }
    if (value.coefficient == 0) {
        value.exponent = std::clamp(value.exponent, lowest_exponent(context),
                                    context.max_exponent);
    } else {
        // Taken after the rounding, because a carry can lift the leading digit just beyond the
        // maximum.
        const std::int64_t adjusted = value.exponent + digits - 1;
        if (adjusted > context.max_exponent) {
            throw DecimalOverflow("decimal result too large for its exponent range");
        }
        if (adjusted < context.min_exponent || value.exponent < Decimal::MIN_EXPONENT) {
            throw DecimalOverflow("decimal result too small for its exponent range");
        }
    }
    return Decimal::from_raw(value.negative, narrow(value.coefficient), value.exponent);
}


Decimal DecimalArithmetic::add_general(const Decimal& a, const Decimal& b,
                                             const DecimalContext& context) {
    check_context(context);
    // The aligned coefficients span from the highest digit to the lowest
    // exponent, plus one digit for a carry.
    const std::int64_t span =
        std::max(a.adjusted(), b.adjusted()) - std::min(a.exponent_, b.exponent_) + 2;
    // For 19.00 + 0.005 the leading digit is at 1 and the lowest exponent is -3, so the span is 1
    // + 3 + 2 = 6 digits.
    return span <= NARROW_DIGITS ? add_as<Narrow>(a, b, context)
                                 : add_as<Wide>(a, b, context);
}

template <class W>
Decimal DecimalArithmetic::add_as(const Decimal& a, const Decimal& b, const DecimalContext& context) {
    const std::int64_t exponent = std::min(a.exponent_, b.exponent_);
    // Operands of opposite sign that cancel give +0, except under FLOOR, where they give -0.
    const bool negative_zero = context.rounding == Rounding::FLOOR && a.negative_ != b.negative_;
    if (a.is_zero() && b.is_zero()) {
        const bool negative = (a.negative_ && b.negative_) || negative_zero;
        return finish(Raw<W>{negative, 0, exponent}, context);
    }
    if (a.is_zero() || b.is_zero()) {
        const Decimal& other = a.is_zero() ? b : a;
        // Adding a zero still takes over its places: 5 + 0.00 becomes 5.00. Appending at most
        // precision + 1 zeros keeps a zero with a very low exponent from inflating the
        // coefficient; finish cuts surplus zeros off again.
        const std::int64_t target =
            std::max(exponent, other.exponent_ - context.precision - 1);
        return finish(rescale(raw<W>(other), target, context.rounding), context);
    }

    Raw<W> high = raw<W>(a.exponent_ >= b.exponent_ ? a : b);
    Raw<W> low = raw<W>(a.exponent_ >= b.exponent_ ? b : a);
    // A far smaller addend only matters for the rounding: stand it in by
    // one unit just below the digits that can survive.
    const int high_digits = digit_count(high.coefficient);
    // With precision 28 and a high value of 1 the floor is -29, so adding 1E-50 works like adding
    // 1E-29. The sum then has 30 digits ending in 01, which finish sees as inexact and not as a
    // tie. This also bounds the power of ten needed to align the two.
    const std::int64_t floor_exponent =
        high.exponent + std::min<std::int64_t>(-1, high_digits - context.precision - 2);
    if (digit_count(low.coefficient) + low.exponent - 1 < floor_exponent) {
        low.coefficient = 1;
        low.exponent = floor_exponent;
    }
    // low has the lower or the same exponent here, so the power is not negative.
    high.coefficient *= pow10<W>(high.exponent - low.exponent);
    high.exponent = low.exponent;

    Raw<W> result;
    result.exponent = low.exponent;
    if (high.negative != low.negative) {
        // Tested before subtracting, so that the zero takes its sign from the rounding mode and
        // not from an operand.
        if (high.coefficient == low.coefficient) {
            return finish(Raw<W>{negative_zero, 0, exponent}, context);
        }
        // The coefficients are magnitudes, so the smaller is taken from the larger and the result
        // keeps the larger one's sign.
        const Raw<W>& larger = high.coefficient > low.coefficient ? high : low;
        const Raw<W>& smaller = high.coefficient > low.coefficient ? low : high;
        result.negative = larger.negative;
        result.coefficient = larger.coefficient - smaller.coefficient;
    } else {
        result.negative = high.negative;
        result.coefficient = high.coefficient + low.coefficient;
    }
    return finish(result, context);
}

Decimal DecimalArithmetic::multiply_general(const Decimal& a, const Decimal& b,
                                                  const DecimalContext& context) {
    check_context(context);
    // A product has at most as many digits as both factors together.
    return a.digits() + b.digits() <= NARROW_DIGITS ? multiply_as<Narrow>(a, b, context)
                                                    : multiply_as<Wide>(a, b, context);
}

template <class W>
Decimal DecimalArithmetic::multiply_as(const Decimal& a, const Decimal& b, const DecimalContext& context) {
    // The exponents add up and no trailing zero is dropped: 1900E-2 * 19E-2 gives 36100E-4, so
    // 19.00 * 0.19 is 3.6100.
    Raw<W> result{a.negative_ != b.negative_,
                  W(widen<W>(a.coefficient_) * widen<W>(b.coefficient_)),
                  a.exponent_ + b.exponent_};
    return finish(result, context);
}

Decimal DecimalArithmetic::divide(const Decimal& a, const Decimal& b, const DecimalContext& context) {
    check_context(context);
    const bool negative = a.negative_ != b.negative_;
    // Comes before the test for a zero dividend, so that 0 / 0 throws instead of returning zero.
    if (b.is_zero()) {
        if (a.is_zero()) throw InvalidOperation("decimal division 0 / 0 is undefined");
        throw DivisionByZero("decimal division by zero");
    }
    // The exponent an exact quotient aims for: 6.00 / 3 has -2 and stays 2.00.
    const std::int64_t ideal_exponent = a.exponent_ - b.exponent_;
    if (a.is_zero()) return finish(Raw<Narrow>{negative, 0, ideal_exponent}, context);

    // The dividend is scaled to b's digits and one more than the precision
    // (or the divisor scaled down to it), so the quotient carries a
    // rounding digit.
    const int b_digits = b.digits();
    // For 1 / 3 at precision 28 the shift is 1 - 1 + 28 + 1 = 29, and 10^29 / 3 gives 29 digits,
    // one more than the precision. In general the quotient gets one or two digits more.
    const int shift = b_digits - a.digits() + context.precision + 1;
    // A negative shift scales the divisor to fewer digits than the dividend has, so the narrow
    // type is enough at any permitted precision.
    return shift < 0 || b_digits + context.precision + 1 <= NARROW_DIGITS
               ? divide_as<Narrow>(a, b, shift, context)
               : divide_as<Wide>(a, b, shift, context);
}

template <class W>
Decimal DecimalArithmetic::divide_as(const Decimal& a, const Decimal& b, int shift,
                         const DecimalContext& context) {
    const bool negative = a.negative_ != b.negative_;
    const std::int64_t ideal_exponent = a.exponent_ - b.exponent_;
    // Takes the scaling by 10^shift back out of the value.
    std::int64_t exponent = ideal_exponent - shift;
    W quotient;
    W remainder;
    if (shift >= 0) {
        divide_qr(W(widen<W>(a.coefficient_) * pow10<W>(shift)), widen<W>(b.coefficient_),
                  quotient, remainder);
    } else {
        divide_qr(widen<W>(a.coefficient_), W(widen<W>(b.coefficient_) * pow10<W>(-shift)),
                  quotient, remainder);
    }
    // A last digit of 0 or 5 could pass for an exact value or a tie, so it becomes 1 or 6. The
    // quotient has more digits than the precision, so the altered digit is itself rounded away.
    if (remainder != 0) {
        // Inexact: make the last digit carry the remainder for rounding.
        if (quotient % 5 == 0) quotient += 1;
    } else {
        // Exact: drop trailing zeros towards the ideal exponent, in steps
        // of several digits first.
        for (const int step : {16, 4, 1}) {
            // 1 / 4 at precision 28 arrives as 25 with 27 zeros at exponent -29. One step of 16,
            // two of 4 and three of 1 leave 25E-2. The condition stops at the ideal exponent, so
            // wanted zeros such as those of 2.00 survive.
            while (ideal_exponent - exponent >= step) {
                W reduced;
                W rest;
                divide_qr(quotient, pow10<W>(step), reduced, rest);
                if (rest != 0) break;
                quotient = reduced;
                exponent += step;
            }
        }
    }
    return finish(Raw<W>{negative, quotient, exponent}, context);
}

Decimal DecimalArithmetic::quantize_general(const Decimal& value, std::int64_t exponent,
                                                  Rounding rounding, const DecimalContext& context) {
    check_context(context);
    if (exponent < lowest_exponent(context) || exponent > context.max_exponent) {
        throw InvalidOperation("quantize exponent out of range");
    }
    if (value.is_zero()) return Decimal::from_raw(value.negative_, 0, exponent);
    // adjusted - exponent + 1 is the digit count before any carry: 19.995 at exponent -2 needs 1 +
    // 2 + 1 = 4. Testing it first keeps the rescaled coefficient within the narrow type.
    if (value.adjusted() > context.max_exponent ||
        value.adjusted() - exponent + 1 > context.precision) {
        throw InvalidOperation("quantize result has too many digits");
    }
    const Raw<Narrow> result = rescale(raw<Narrow>(value), exponent, rounding);
    // Counted again because rounding may carry: with precision 3 and ties to even, 9.995 at two
    // places passes the first test but becomes 10.00, which has four digits.
    const int digits = digit_count(result.coefficient);
    if (digits > context.precision ||
        (result.coefficient != 0 && exponent + digits - 1 > context.max_exponent)) {
        throw InvalidOperation("quantize result has too many digits");
    }
    return Decimal::from_raw(result.negative, result.coefficient, exponent);
}

// The value rounded to the context, with the given sign.
Decimal DecimalArithmetic::round_to(const Decimal& value, bool negative, const DecimalContext& context) {
    check_context(context);
    return finish(Raw<Narrow>{negative, value.coefficient_, value.exponent_}, context);
}

// Both values must be non-zero. A zero's adjusted exponent says nothing about its size, so 0E+5
// would rank above 1; Decimal::compare settles zeros beforehand.
int DecimalArithmetic::compare_magnitude(const Decimal& a, const Decimal& b) {
    const std::int64_t adjusted_a = a.adjusted();
    const std::int64_t adjusted_b = b.adjusted();
    if (adjusted_a != adjusted_b) return adjusted_a < adjusted_b ? -1 : 1;
    // Same leading digit position: align both to the lower exponent.
    const std::int64_t span = adjusted_a - std::min(a.exponent_, b.exponent_) + 1;
    // With equal leading positions the span is simply the digit count of the longer coefficient.
    return span <= NARROW_DIGITS ? compare_aligned<Narrow>(a, b) : compare_aligned<Wide>(a, b);
}

template <class W>
int DecimalArithmetic::compare_aligned(const Decimal& a, const Decimal& b) {
    W ca = widen<W>(a.coefficient_);
    W cb = widen<W>(b.coefficient_);
    // At most one of the two is scaled: for 1.0 against 1.00, the 10 becomes 100 and the values
    // are equal.
    if (a.exponent_ > b.exponent_) ca *= pow10<W>(a.exponent_ - b.exponent_);
    if (b.exponent_ > a.exponent_) cb *= pow10<W>(b.exponent_ - a.exponent_);
    return ca < cb ? -1 : (ca == cb ? 0 : 1);
}

// Constant-initialised, so static Decimals in other places can use it whatever the order of
// initialisation.
const DecimalContext Decimal::DEFAULT_CONTEXT{};

Decimal::Decimal(int value) : Decimal(static_cast<long long>(value)) {}
Decimal::Decimal(long value) : Decimal(static_cast<long long>(value)) {}
Decimal::Decimal(long long value) {
    // The exponent keeps its default 0. For -5 the magnitude below is -(-5 + 1) + 1 = 4 + 1.
    negative_ = value < 0;
    // Magnitude without overflow for the most negative value.
    coefficient_ = negative_ ? static_cast<DecimalCoefficient>(-(value + 1)) + 1
                             : static_cast<DecimalCoefficient>(value);
}

Decimal Decimal::from_parts(bool negative, DecimalCoefficient coefficient, std::int64_t exponent) {
    if (coefficient > max_coefficient()) {
        throw InvalidOperation("decimal coefficient has more than 38 digits");
    }
    // The upper limit applies to the leading digit, not to the exponent alone: 1E+999999999 is
    // accepted, 10E+999999999 is not.
    const Decimal value = from_raw(negative, coefficient, exponent);
    // The most significant digit lies at most 37 places above the exponent.
    if (exponent < MIN_EXPONENT ||
        (exponent > MAX_EXPONENT - (MAX_COEFFICIENT_DIGITS - 1) && value.adjusted() > MAX_EXPONENT)) {
        throw InvalidOperation("decimal exponent out of range");
    }
    return value;
}

namespace {

// The common plain form: optional sign, then at most 18 digits with at most one
// point, nothing else. Its coefficient is the number the digits spell (which
// fits 64 bits) and its exponent minus the count of digits after the point,
// exactly what the general reading below gives. Anything else: no value.
std::optional<std::tuple<bool, std::uint64_t, std::int64_t>> parse_plain(std::string_view text) {
    std::size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) ++i;
    std::uint64_t coefficient = 0;
    int digits = 0;
    int fraction_digits = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.' && !point) {
            point = true;
        } else if (c >= '0' && c <= '9' && digits < 18) {
            // The limit of 18 counts leading zeros too; a 19th digit leaves the text to the
            // general reading. "-0.05" ends as true, 5 and -2.
            coefficient = coefficient * 10 + static_cast<unsigned>(c - '0');
            ++digits;
            if (point) ++fraction_digits;
        } else {
            return std::nullopt;
        }
    }
    // Catches empty text, a lone sign and a lone point, which the general reading then rejects.
    if (digits == 0) return std::nullopt;
    return std::tuple{negative, coefficient, -static_cast<std::int64_t>(fraction_digits)};
}

}  // namespace

Decimal Decimal::parse(std::string_view text) {
    if (const auto plain = parse_plain(text)) {
        const auto [negative, coefficient, exponent] = *plain;
        // Needs no range check: the coefficient has at most 18 digits and the exponent lies
        // between -18 and 0.
        return from_raw(negative, coefficient, exponent);
    }
    // Always throws; the return type only allows the short form "return fail()".
    const auto fail = [&]() -> Decimal {
        throw InvalidOperation("invalid decimal text: '" + std::string(text) + "'");
    };
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    DecimalCoefficient coefficient = 0;
    int coefficient_digits = 0;
    // Zeros after the last non-zero digit, not yet taken into the coefficient:
    // a long run of them may end up in the exponent instead.
    std::int64_t pending_zeros = 0;
    std::int64_t any_digits = 0;
    std::int64_t fraction_digits = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.') {
            if (point) return fail();
            point = true;
            continue;
        }
        if (c < '0' || c > '9') break;
        ++any_digits;
        if (point) ++fraction_digits;
        if (c == '0') {
            // Leading zeros are dropped, but fraction_digits has already counted them, so 0.005E+2
            // still ends as 5E-1.
            if (coefficient_digits > 0) ++pending_zeros;
            continue;
        }
        // Tested before multiplying, so the 128-bit coefficient cannot overflow. Waiting zeros
        // count as soon as a non-zero digit follows them: in 1005 the 5 lifts the digit count from
        // 1 to 4.
        if (coefficient_digits + pending_zeros + 1 > MAX_COEFFICIENT_DIGITS) return fail();
        coefficient_digits += static_cast<int>(pending_zeros) + 1;
        for (; pending_zeros > 0; --pending_zeros) coefficient *= 10;
        coefficient = coefficient * 10 + static_cast<unsigned>(c - '0');
    }
    if (any_digits == 0) return fail();
    std::int64_t exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool exponent_negative = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            exponent_negative = text[i] == '-';
            ++i;
        }
        int exponent_digits = 0;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
            ++exponent_digits;
            exponent = exponent * 10 + (text[i] - '0');
            // Stops a long exponent before the 64-bit value can overflow. The limit lies above the
            // type's range because fraction digits may still bring the exponent down.
            if (exponent > 4 * MAX_EXPONENT) return fail();
        }
        if (exponent_digits == 0) return fail();
        if (exponent_negative) exponent = -exponent;
    }
    if (i != text.size()) return fail();
    // 1.50E+3 has two fraction digits, so the exponent becomes 1; its waiting zero then joins the
    // coefficient and gives 150E+1.
    exponent -= fraction_digits;
    // Trailing zeros join the coefficient as far as it holds them. Those of a
    // value without places that do not fit (the text of 6E+600 has 601 digits)
    // move into the exponent: the value and its lack of places stay the same.
    const std::int64_t fitting =
        std::min<std::int64_t>(pending_zeros, MAX_COEFFICIENT_DIGITS - coefficient_digits);
    for (std::int64_t k = 0; k < fitting; ++k) coefficient *= 10;
    // For a 6 with 600 zeros, 37 zeros fit beside the 6 and the other 563 move.
    const std::int64_t moved = pending_zeros - fitting;
    if (moved > 0 && exponent < 0) return fail();  // the zeros are places
    exponent += moved;
    const Decimal value = from_raw(negative, coefficient, exponent);
    // Checked on the finished value, since the place of the leading digit depends on the
    // coefficient too.
    if (exponent < MIN_EXPONENT || value.adjusted() > MAX_EXPONENT) return fail();
    return value;
}

int Decimal::digits() const { return digit_count(coefficient_); }

std::string Decimal::to_string() const {
    std::string digits_text;
    // Digits come out lowest first, hence the reversal below. The exit test stands at the end so
    // that a zero still yields one digit.
    for (DecimalCoefficient c = coefficient_;;) {
        digits_text.push_back(static_cast<char>('0' + static_cast<int>(c % 10)));
        c /= 10;
        if (c == 0) break;
    }
    std::reverse(digits_text.begin(), digits_text.end());

    std::string out = negative_ ? "-" : "";
    if (exponent_ >= 0) {
        out += digits_text;
        // A zero gets nothing appended, so 0E+5 is written as 0 and its exponent is not in the
        // text.
        if (coefficient_ != 0) out.append(static_cast<std::size_t>(exponent_), '0');
        return out;
    }
    const auto places = static_cast<std::size_t>(-exponent_);
    // 5E-3 has one digit for three places and becomes 0.005; 1900E-2 has more digits than places
    // and is split into 19 and 00.
    if (digits_text.size() <= places) {
        out += "0.";
        out.append(places - digits_text.size(), '0');
        out += digits_text;
    } else {
        out.append(digits_text, 0, digits_text.size() - places);
        out += '.';
        out.append(digits_text, digits_text.size() - places, places);
    }
    return out;
}

int Decimal::compare(const Decimal& other) const {
    // Zeros are settled first, because their sign must not count and their exponent would mislead
    // compare_magnitude.
    if (is_zero() && other.is_zero()) return 0;
    if (is_zero()) return other.negative_ ? 1 : -1;
    if (other.is_zero()) return negative_ ? -1 : 1;
    if (negative_ != other.negative_) return negative_ ? -1 : 1;
    const int magnitude = DecimalArithmetic::compare_magnitude(*this, other);
    // Between two negative values the larger magnitude is the smaller number.
    return negative_ ? -magnitude : magnitude;
}

Decimal Decimal::plus(const DecimalContext& context) const {
    bool negative = negative_;
    // Behaves like 0 + x: a negative zero turns positive, except under FLOOR.
    if (is_zero() && context.rounding != Rounding::FLOOR) negative = false;
    return DecimalArithmetic::round_to(*this, negative, context);
}

Decimal Decimal::minus(const DecimalContext& context) const {
    // Behaves like 0 - x and so rounds to the precision, while negated() flips the sign exactly.
    bool negative = !negative_;
    if (is_zero() && context.rounding != Rounding::FLOOR) negative = false;
    return DecimalArithmetic::round_to(*this, negative, context);
}

Decimal Decimal::abs(const DecimalContext& context) const {
    // Both branches round to the context; copy_abs() is the exact counterpart.
    return negative_ ? minus(context) : plus(context);
}

Decimal Decimal::rounded(const DecimalContext& context) const {
    // Unlike plus, this keeps the sign of a negative zero.
    return DecimalArithmetic::round_to(*this, negative_, context);
}

Decimal Decimal::divide(const Decimal& a, const Decimal& b, const DecimalContext& context) {
    return DecimalArithmetic::divide(a, b, context);
}


}  // namespace gewinnrechner
