/*
 * Checks a decimal number type that stores sign, coefficient and exponent, so that 19.00 and 19
 * are equal but not identical. Most operands come from text through d(), and results are compared
 * by text or identical() where the scale matters and by operator== where the value is enough.
 * Tables of cases drive the suites for text, rounding, comparison and integer width, and single
 * tests cover division, construction and the limits of the range. The closing test runs the
 * operators and quantize() against the same operations under a copied context, using outcome() to
 * compare results and errors alike.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "domain/decimal.h"

namespace gewinnrechner {
namespace {

// Text fixes the exponent along with the value: "19.00" is 1900 × 10^-2, "19" is 19 × 10^0. A
// malformed literal throws and so fails the test that uses it.
Decimal d(const char* text) { return Decimal::parse(text); }

// Text round trip: the value keeps exactly the digits it was written with,
// and the text is always plain (never an exponent).
struct TextCase {
    const char* input;
    const char* plain;
    // Places after the point in the plain text, so it does not go below zero: 1E+1 has exponent 1
    // but scale 0.
    int scale;
};

class DecimalTextTest : public testing::TestWithParam<TextCase> {};

TEST_P(DecimalTextTest, KeepsScaleAndWritesPlainText) {
    const Decimal value = d(GetParam().input);
    EXPECT_EQ(value.to_string(), GetParam().plain);
    EXPECT_EQ(value.scale(), GetParam().scale);
    // A positive exponent does not survive plain text. 1E+1 is coefficient 1 with exponent 1, but
    // its text "10" reads back as coefficient 10 with exponent 0, which is equal without being
    // identical.
    EXPECT_TRUE(d(GetParam().plain).identical(value) || value.exponent() > 0)
        << "plain text reads back as the same value";
}

// Leading zeros and a plus sign leave no trace (007.10, +0.455), while the minus of a zero stays.
// The last example fills the coefficient with 38 digits.
INSTANTIATE_TEST_SUITE_P(Examples, DecimalTextTest,
                         testing::Values(TextCase{"19.00", "19.00", 2}, TextCase{"19", "19", 0},
                                         TextCase{"-0.00", "-0.00", 2}, TextCase{"+0.455", "0.455", 3},
                                         TextCase{"1E+1", "10", 0}, TextCase{"1e3", "1000", 0},
                                         TextCase{"0E+2", "0", 0}, TextCase{"1E-3", "0.001", 3},
                                         TextCase{"-1.5E-1", "-0.15", 2},
                                         TextCase{"123E-2", "1.23", 2}, TextCase{".5", "0.5", 1},
                                         TextCase{"5.", "5", 0}, TextCase{"007.10", "7.10", 2},
                                         TextCase{"99999999999999999999999999999999999999",
                                                  "99999999999999999999999999999999999999", 0}));

// operator== compares values, identical() the exponent as well. A sum takes the larger scale of
// its operands, as in 19.00 + 4.9 = 23.90. A product adds the scales: 2 + 4 places give 0.741520,
// final zero included.
TEST(DecimalText, ScaleTellsEqualValuesApart) {
    EXPECT_TRUE(d("19.00") == d("19"));
    EXPECT_FALSE(d("19.00").identical(d("19")));
    EXPECT_FALSE(d("19.00").identical(d("19.0")));
    EXPECT_TRUE(d("19.00").identical(Decimal::from_parts(false, 1900, -2)));
    // Exact sums and products keep the scale the operands give them.
    EXPECT_EQ((d("19.00") + d("4.9")).to_string(), "23.90");
    EXPECT_EQ((d("1.00") - d("1.00")).to_string(), "0.00");
    EXPECT_EQ((d("24.80") * d("0.0299")).to_string(), "0.741520");
    // An exact quotient aims at the difference of the exponents, here -2 - 0 = -2, and 1900 / 100
    // = 19 fits it.
    EXPECT_EQ((d("19.00") / Decimal(100)).to_string(), "0.19");
}

// The sign is kept apart from the coefficient, so -0.00 is negative and zero at once. The checks
// use text and sign queries because operator== takes -0.00 for 0.
TEST(DecimalText, NegativeZeroKeepsItsSign) {
    const Decimal negative_zero = d("-0.00");
    EXPECT_TRUE(negative_zero.is_negative());
    EXPECT_TRUE(negative_zero.is_zero());
    EXPECT_EQ(negative_zero.to_string(), "-0.00");
    EXPECT_EQ(negative_zero.quantize(d("0.01"), Rounding::HALF_UP).to_string(), "-0.00");
    EXPECT_EQ(negative_zero.quantize(d("0.1"), Rounding::HALF_EVEN).to_string(), "-0.0");
    // A small loss rounds to a zero that remembers it was negative.
    EXPECT_EQ(d("-0.004975").quantize(d("0.01"), Rounding::HALF_UP).to_string(), "-0.00");
    EXPECT_EQ(d("-0.004").quantize(d("0.01"), Rounding::HALF_EVEN).to_string(), "-0.00");
    // Both calls change the sign of a zero as they would that of another value, so either one
    // yields 0.00.
    EXPECT_EQ(negative_zero.copy_abs().to_string(), "0.00");
    EXPECT_EQ(negative_zero.negated().to_string(), "0.00");
}

// Whatever text the type writes, its own parser reads back to the same value
// and the same text, also where the plain text needs more digits than the
// coefficient holds (a large exponent) or many leading zeros (a small one).
TEST(DecimalText, EveryWrittenTextReadsBack) {
    // 38 digits fill the coefficient, so such a number has no room to take back zeros from a large
    // exponent.
    const std::string nines(38, '9');
    const Decimal cases[] = {
        Decimal::from_parts(false, 6, 600),
        Decimal::from_parts(true, 6, 600),
        d(("0." + nines).c_str()),
        Decimal::from_parts(false, d(nines.c_str()).coefficient(), 600),
        Decimal::from_parts(true, d(nines.c_str()).coefficient(), 1),
        Decimal::from_parts(false, 1, 1'000'000),
        Decimal::from_parts(false, d("1000000000000000000000000000000000000").coefficient(), 5),
        Decimal::from_parts(false, d(nines.c_str()).coefficient(), -1'000'000),
        Decimal::from_parts(true, 1, -1'000'000),
        Decimal::from_parts(true, 0, 700),
        Decimal::from_parts(false, 0, -1'000'000),
    };
    for (const Decimal& value : cases) {
        const std::string text = value.to_string();
        // An exponent of a million makes a text of about a million characters, so the trace shows
        // the two ends.
        SCOPED_TRACE(text.size() > 60 ? text.substr(0, 30) + "..." + text.substr(text.size() - 30) : text);
        Decimal back;
        ASSERT_NO_THROW(back = Decimal::parse(text));
        // Equality alone would accept 0 for -0 and overlook a changed scale, hence the separate
        // checks. The exponent is left out, because 6E+600 may come back as a longer coefficient
        // with a smaller exponent.
        EXPECT_EQ(back, value);
        EXPECT_EQ(back.is_negative(), value.is_negative());
        EXPECT_EQ(back.scale(), value.scale());
        EXPECT_EQ(back.to_string(), text);
    }
}

// Short plain texts take a quicker way through the parser than texts with an
// exponent. Both ways give the same value: the text and the same text with
// "E0" appended read alike, digit for digit, place for place, sign for sign.
TEST(DecimalText, PlainTextsReadAsTheSameTextWithAnExponent) {
    std::vector<std::string> texts = {"0",   "-0",     "+0",    "-0.00", "0.",  ".5",   "-.5", "+.05",
                                      "00",  "007.50", "-000.0", "1",    "-1",  "19.00", "12.34"};
    // Every length up to 20 digits with the point at every place and each sign.
    const std::string digits = "90817263545362718090";
    // Lengths 1 to 20 with length + 1 places for the point make 230 shapes; three signs and two
    // spellings turn them into 1380 texts. Place 0 gives ".9" and the last place "9.".
    for (std::size_t length = 1; length <= digits.size(); ++length) {
        for (std::size_t point = 0; point <= length; ++point) {
            for (const char* sign : {"", "-", "+"}) {
                const std::string number = digits.substr(0, length);
                texts.push_back(sign + number);
                texts.push_back(sign + number.substr(0, point) + "." + number.substr(point));
            }
        }
    }
    // Whole numbers on both sides of 10^18, and a fraction with many leading zeros whose
    // coefficient is just 1.
    texts.push_back("999999999999999999");
    texts.push_back("-9999999999999999999");
    texts.push_back("0.000000000000000001");
    texts.push_back("1000000000000000000");
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        const Decimal plain = Decimal::parse(text);
        const Decimal general = Decimal::parse(text + "E0");
        // The fields are compared one by one because operator== would let 1.0 pass for 1 and -0
        // for 0.
        EXPECT_EQ(plain.coefficient(), general.coefficient());
        EXPECT_EQ(plain.exponent(), general.exponent());
        EXPECT_EQ(plain.is_negative(), general.is_negative());
        EXPECT_EQ(plain.to_string(), general.to_string());
    }
    // Malformed text must be refused on either way: no skipped blank, no comma read as a point, no
    // stopping at the first odd character with the digits read so far.
    for (const char* text : {"", "-", "+", ".", "-.", "1..2", "1.2.3", "1-", "+-1", " 1", "1 ", "1,5", "0x10"}) {
        EXPECT_THROW(Decimal::parse(text), InvalidOperation) << '"' << text << '"';
    }
}

// Long runs of trailing zeros of a whole number move into the exponent; zeros
// that are places cannot, so such a text still fails.
TEST(DecimalText, TrailingZerosBeyondTheCoefficientMoveIntoTheExponent) {
    // The text has 601 digits. As many zeros leave as needed and no more: 38 digits stay, a 6 with
    // 37 zeros, and the exponent becomes 563.
    const Decimal six = Decimal::parse("6" + std::string(600, '0'));
    EXPECT_EQ(six, Decimal::from_parts(false, 6, 600));
    EXPECT_EQ(six.digits(), 38);
    EXPECT_EQ(Decimal::parse("12" + std::string(50, '0') + "E+3"), Decimal::from_parts(false, 12, 53));
    // E-3 turns the last three zeros into places. The text is refused although its value, 12E+47,
    // would fit, since dropping those zeros would lose the written scale.
    EXPECT_THROW(Decimal::parse("12" + std::string(50, '0') + "E-3"), InvalidOperation);
    // Zeros before the first significant digit take no room, so 47 of them read as a plain zero
    // that keeps its sign.
    EXPECT_EQ(Decimal::parse("-00" + std::string(45, '0')).to_string(), "-0");
    EXPECT_THROW(Decimal::parse("1" + std::string(40, '0') + ".00"), InvalidOperation);
    // The final 1 is significant, so no zero is trailing and 42 digits remain.
    EXPECT_THROW(Decimal::parse("1" + std::string(40, '0') + "1"), InvalidOperation);
    // The most significant digit must stay within the exponent range.
    EXPECT_NO_THROW(Decimal::parse("1" + std::string(40, '0') + "E+999999959"));
    // The leading 1 stands 40 places above the exponent: 40 + 999999959 = 999999999 is still
    // allowed, one more is not.
    EXPECT_THROW(Decimal::parse("1" + std::string(40, '0') + "E+999999960"), InvalidOperation);
}

class DecimalParseErrorTest : public testing::TestWithParam<const char*> {};

TEST_P(DecimalParseErrorTest, ThrowsInvalidOperation) {
    EXPECT_THROW(Decimal::parse(GetParam()), InvalidOperation) << '"' << GetParam() << '"';
}

// 12E+999999999 names an exponent within the range, but its leading digit would stand at
// 10^1000000000. The long text of 1 with zeros fails because those zeros are places and cannot
// move into the exponent.
INSTANTIATE_TEST_SUITE_P(
    NotADecimal, DecimalParseErrorTest,
    testing::Values("", "abc", "1.2.3", " 1", "1 ", "+", "-", ".", "NaN", "nan", "Infinity",
                    "-Inf", "sNaN", "1e", "1e+", "E5", "1,5", "1.234,56", "--1", "0x10",
                    "1e5.0", "12e3e4",
                    // 39 digits: more than the coefficient holds.
                    "123456789012345678901234567890123456789",
                    "1.00000000000000000000000000000000000000",
                    // Exponent outside the type's range.
                    "1E+1000000000", "1E-1000000000", "12E+999999999"));

struct QuantizeCase {
    const char* value;
    // Its exponent sets the places: 0.01 has exponent -2 and asks for two.
    const char* exponent_of;
    Rounding rounding;
    const char* expected;
};

class DecimalQuantizeTest : public testing::TestWithParam<QuantizeCase> {};

TEST_P(DecimalQuantizeTest, RoundsToTheGivenPlaces) {
    const auto& c = GetParam();
    const Decimal result = d(c.value).quantize(d(c.exponent_of), c.rounding);
    EXPECT_EQ(result.to_string(), c.expected);
    // The result takes the target's exponent even when the value has fewer places: 19 becomes
    // 19.00.
    EXPECT_EQ(result.exponent(), d(c.exponent_of).exponent());
}

// On a tie HALF_EVEN goes to the even last digit, so 0.125 falls to 0.12 and 0.135 rises to 0.14,
// while HALF_UP goes away from zero for either sign. 0.1249999 lies below the tie and falls.
// 999.995 carries through the nines and gains a digit.
INSTANTIATE_TEST_SUITE_P(
    TiesAndScale, DecimalQuantizeTest,
    testing::Values(QuantizeCase{"0.125", "0.01", Rounding::HALF_UP, "0.13"},
                    QuantizeCase{"-0.125", "0.01", Rounding::HALF_UP, "-0.13"},
                    QuantizeCase{"0.125", "0.01", Rounding::HALF_EVEN, "0.12"},
                    QuantizeCase{"0.135", "0.01", Rounding::HALF_EVEN, "0.14"},
                    QuantizeCase{"-0.125", "0.01", Rounding::HALF_EVEN, "-0.12"},
                    QuantizeCase{"0.1249999", "0.01", Rounding::HALF_UP, "0.12"},
                    QuantizeCase{"999.995", "0.01", Rounding::HALF_EVEN, "1000.00"},
                    QuantizeCase{"19", "0.01", Rounding::HALF_UP, "19.00"},
                    QuantizeCase{"0.455", "0.01", Rounding::DOWN, "0.45"},
                    QuantizeCase{"0", "0.01", Rounding::HALF_UP, "0.00"},
                    QuantizeCase{"1E+3", "0.01", Rounding::HALF_UP, "1000.00"},
                    QuantizeCase{"0.0049", "0.01", Rounding::HALF_UP, "0.00"}));

// quantize() must throw rather than return fewer places than asked, as a shortened amount would
// carry the wrong scale. The default precision of 28 digits just fits 10^25 with two places.
TEST(DecimalQuantize, ResultBeyondThePrecisionThrows) {
    // 27 integer digits and two places need 29 digits.
    EXPECT_THROW(d("100000000000000000000000000").quantize(d("0.01"), Rounding::HALF_UP),
                 InvalidOperation);
    EXPECT_NO_THROW(d("10000000000000000000000000").quantize(d("0.01"), Rounding::HALF_UP));
    // Rounding up may carry into one digit too many.
    EXPECT_THROW(d("99999999999999999999999999.995").quantize(d("0.01"), Rounding::HALF_UP),
                 InvalidOperation);
}

struct CompareCase {
    const char* a;
    const char* b;
    int expected;
};

class DecimalCompareTest : public testing::TestWithParam<CompareCase> {};

TEST_P(DecimalCompareTest, ComparesNumerically) {
    const auto& c = GetParam();
    const Decimal a = d(c.a);
    const Decimal b = d(c.b);
    EXPECT_EQ(a.compare(b), c.expected);
    // Swapping the operands must flip the sign, and the operators below must agree with compare().
    EXPECT_EQ(b.compare(a), -c.expected);
    EXPECT_EQ(a == b, c.expected == 0);
    EXPECT_EQ(a < b, c.expected < 0);
    EXPECT_EQ(a > b, c.expected > 0);
}

// Zeros are equal whatever their sign and exponent. In the last pair, bringing 1E+43 to exponent 5
// takes 39 digits, more than a coefficient holds, so the two cannot be aligned within the type
// itself.
INSTANTIATE_TEST_SUITE_P(
    Values, DecimalCompareTest,
    testing::Values(CompareCase{"-0.00", "0", 0}, CompareCase{"0", "0.00", 0},
                    CompareCase{"1.0", "1.00", 0}, CompareCase{"-0", "0E+5", 0},
                    CompareCase{"1E+2", "100.000", 0}, CompareCase{"-0.00", "0.01", -1},
                    CompareCase{"-0.01", "-0.00", -1}, CompareCase{"99.99", "1E+2", -1},
                    CompareCase{"-2", "-1", -1}, CompareCase{"-1", "1", -1},
                    CompareCase{"0.1", "0.099999999999999999999999999999999999", 1},
                    CompareCase{"99999999999999999999999999999999999999E+5", "1E+43", -1}));

// The 28 digits count from the first significant one, so 2 / 3 ends in a rounded 7. Of the two
// exact halves, the first ends in 0.5 above an even 0 and falls to 0; the second ends in 1.5 and
// rises to 2.
TEST(DecimalDivision, QuotientCarriedToTwentyEightDigitsTiesToEven) {
    EXPECT_EQ((Decimal(1) / Decimal(3)).to_string(), "0.3333333333333333333333333333");
    EXPECT_EQ((Decimal(2) / Decimal(3)).to_string(), "0.6666666666666666666666666667");
    EXPECT_EQ((d("24.80") / d("1.19")).to_string(), "20.84033613445378151260504202");
    EXPECT_EQ((d("8.01") / d("20.84")).to_string(), "0.3843570057581573896353166987");
    // Exact halves in the 29th digit go to the even neighbour, down and up.
    EXPECT_EQ((d("10000000000000000000000000001") / Decimal(2)).to_string(),
              "5000000000000000000000000000");
    EXPECT_EQ((d("10000000000000000000000000003") / Decimal(2)).to_string(),
              "5000000000000000000000000002");
    // Exact quotients keep the ideal scale.
    EXPECT_EQ((d("19.00") / Decimal(1)).to_string(), "19.00");
    EXPECT_EQ((d("10.00") / Decimal(2)).to_string(), "5.00");
    // The ideal exponent here is 0, which cannot hold a quarter, so the quotient takes the two
    // places it needs.
    EXPECT_EQ((Decimal(1) / Decimal(4)).to_string(), "0.25");
    EXPECT_EQ((d("-0.00") / Decimal(5)).to_string(), "-0.00");
}

// A divisor is zero whatever its scale or sign. A nonzero dividend reports DivisionByZero, while
// zero by zero has no defined quotient and reports InvalidOperation.
TEST(DecimalDivision, ByZeroThrows) {
    EXPECT_THROW(Decimal(1) / d("0.00"), DivisionByZero);
    EXPECT_THROW(d("-5") / d("-0"), DivisionByZero);
    EXPECT_THROW(d("0.00") / Decimal(0), InvalidOperation);
}

TEST(DecimalConstruction, FromIntegersAndParts) {
    EXPECT_TRUE(Decimal().identical(Decimal::from_parts(false, 0, 0)));
    EXPECT_EQ(Decimal().to_string(), "0");
    EXPECT_TRUE(Decimal(19).identical(d("19")));
    EXPECT_TRUE(Decimal(-5L).identical(d("-5")));
    // The magnitude of LLONG_MIN is one more than LLONG_MAX, so negating it as a long long would
    // overflow.
    EXPECT_EQ(Decimal(LLONG_MIN).to_string(), "-9223372036854775808");
    EXPECT_EQ(Decimal(LLONG_MAX).to_string(), "9223372036854775807");
    EXPECT_EQ(Decimal::from_parts(true, 1900, -2).to_string(), "-19.00");
    EXPECT_EQ(Decimal::from_parts(false, 5, 2).to_string(), "500");

    DecimalCoefficient largest = 1;
    // Multiplying by ten 38 times gives 10^38, the smallest number with 39 digits. One less is 38
    // nines, the largest coefficient.
    for (int i = 0; i < Decimal::MAX_COEFFICIENT_DIGITS; ++i) largest *= 10;
    EXPECT_THROW(Decimal::from_parts(false, largest, 0), InvalidOperation);
    EXPECT_EQ(Decimal::from_parts(false, largest - 1, 0).digits(), 38);
    EXPECT_THROW(Decimal::from_parts(false, 1, Decimal::MIN_EXPONENT - 1), InvalidOperation);
    // The upper limit applies to the leading digit: 10 at the highest exponent stands one place
    // above it, while 1 at that exponent fits.
    EXPECT_THROW(Decimal::from_parts(false, 10, Decimal::MAX_EXPONENT), InvalidOperation);
    EXPECT_NO_THROW(Decimal::from_parts(false, 1, Decimal::MAX_EXPONENT));
}

// The widest operands the type accepts, at the largest precision: the results
// must come out exact and rounded, never wrapped.
TEST(DecimalExtremes, WidestOperandsStayExact) {
    // The rounded coefficients have 36 digits. The square of the nines is 10^76 - 2 × 10^38 + 1,
    // which rounds to 10^76, written as 10^35 with exponent 41. Where the exponents lie up to two
    // billion apart, aligning digit by digit is out of the question, and the distant operand
    // leaves no digit in the result.
    const DecimalContext wide{.precision = Decimal::MAX_PRECISION};
    const Decimal nines = d("99999999999999999999999999999999999999");
    EXPECT_TRUE(Decimal::multiply(nines, nines, wide)
                    .identical(d("100000000000000000000000000000000000E+41")));
    EXPECT_TRUE(Decimal::divide(Decimal(1), nines, wide)
                    .identical(d("100000000000000000000000000000000000E-73")));
    EXPECT_TRUE(Decimal::divide(nines, Decimal(7), wide)
                    .identical(d("142857142857142857142857142857142857E+2")));
    EXPECT_TRUE(Decimal::add(nines, d("1E-999999999"), wide)
                    .identical(d("100000000000000000000000000000000000E+3")));
    EXPECT_TRUE(Decimal::subtract(d("1E+999999960"), d("1E-999999999"), wide)
                    .identical(d("100000000000000000000000000000000000E+999999925")));
    EXPECT_TRUE(Decimal::add(d("99999999999999999999999999999999999999E-999999999"),
                             d("99999999999999999999999999999999999999E+999999961"), wide)
                    .identical(d("100000000000000000000000000000000000E+999999964")));
    // At the default 28 digits the true sum, a little under 10^37, rounds back to 10^37, and the
    // plain text fills in the remaining zeros.
    EXPECT_EQ(Decimal::add(d("1E+37"), d("-1E-20")).to_string(),
              "10000000000000000000000000000000000000");
}

// Operations just inside and just beyond 38-digit intermediates, where the
// arithmetic changes its integer width: both sides must round alike.
struct WidthCase {
    char op;
    const char* a;
    const char* b;
    Rounding rounding;
    const char* expected;
};

class DecimalWidthTest : public testing::TestWithParam<WidthCase> {};

TEST_P(DecimalWidthTest, RoundsAlikeOnBothSidesOfTheBoundary) {
    const auto& c = GetParam();
    // A context object of its own instead of DEFAULT_CONTEXT, so these cases run the general
    // arithmetic.
    const DecimalContext context{.precision = 28, .rounding = c.rounding};
    const Decimal a = d(c.a);
    const Decimal b = d(c.b);
    // A character other than '+' and '*' divides, so a new operation needs its own branch here.
    const Decimal result = c.op == '+'   ? Decimal::add(a, b, context)
                           : c.op == '*' ? Decimal::multiply(a, b, context)
                                         : Decimal::divide(a, b, context);
    EXPECT_TRUE(result.identical(d(c.expected)))
        << c.a << ' ' << c.op << ' ' << c.b << " gave " << result.to_string();
}

// 19 nines squared have 38 digits; 19 nines times 20 nines have 39, one past the boundary. UP
// shows whether discarded digits are noticed: 28 nines plus 1E-9 carry to 10^28, and 28 nines less
// 1E-10 round back up to 28 nines. In the last case the ideal exponent is -2 + 10 = 8, but 20 has
// a single zero to give, so it becomes 2E+1.
INSTANTIATE_TEST_SUITE_P(
    NearThirtyEightDigits, DecimalWidthTest,
    testing::Values(
        WidthCase{'+', "9999999999999999999999999999", "1E-9", Rounding::HALF_EVEN,
                  "9999999999999999999999999999"},
        WidthCase{'+', "9999999999999999999999999999", "1E-10", Rounding::HALF_EVEN,
                  "9999999999999999999999999999"},
        WidthCase{'+', "9999999999999999999999999999", "1E-9", Rounding::UP,
                  "1.000000000000000000000000000E+28"},
        WidthCase{'+', "9999999999999999999999999999", "-1E-10", Rounding::UP,
                  "9999999999999999999999999999"},
        WidthCase{'+', "12345678901234567890123456789012345678", "1E-1", Rounding::HALF_EVEN,
                  "1.234567890123456789012345679E+37"},
        WidthCase{'*', "9999999999999999999", "9999999999999999999", Rounding::HALF_EVEN,
                  "9.999999999999999998000000000E+37"},
        WidthCase{'*', "9999999999999999999", "99999999999999999999", Rounding::HALF_EVEN,
                  "9.999999999999999998900000000E+38"},
        WidthCase{'*', "9999999999999999999", "99999999999999999999", Rounding::UP,
                  "9.999999999999999998900000001E+38"},
        WidthCase{'/', "1", "999999999", Rounding::HALF_EVEN,
                  "1.000000001000000001000000001E-9"},
        WidthCase{'/', "1", "9999999999", Rounding::HALF_EVEN,
                  "1.000000000100000000010000000E-10"},
        WidthCase{'/', "1", "9999999999", Rounding::UP, "1.000000000100000000010000001E-10"},
        WidthCase{'/', "12345678901234567890123456789012345678", "7", Rounding::HALF_EVEN,
                  "1.763668414462081127160493827E+36"},
        WidthCase{'/', "2", "99999999999999999999999999999999999999", Rounding::HALF_EVEN,
                  "2.000000000000000000000000000E-38"},
        // Exact quotient: trailing zeros give way to the ideal exponent.
        WidthCase{'/', "7.00", "0.3500000000", Rounding::HALF_EVEN, "2E+1"}));

TEST(DecimalExtremes, RangeAndContextErrorsThrow) {
    // DecimalOverflow reports both ends of the range: 9E+999999999 times ten rises above the top,
    // and a third of 1E-999999999 needs an exponent below the bottom.
    EXPECT_THROW(d("9E+999999999") * Decimal(10), DecimalOverflow);
    EXPECT_THROW(d("1E-999999999") / d("3"), DecimalOverflow);
    // The precision is refused for itself, not for the result, as 1 + 1 needs a single digit.
    EXPECT_THROW(Decimal::add(Decimal(1), Decimal(1), DecimalContext{.precision = 0}),
                 InvalidOperation);
    EXPECT_THROW(Decimal::add(Decimal(1), Decimal(1),
                              DecimalContext{.precision = Decimal::MAX_PRECISION + 1}),
                 InvalidOperation);
    // A zero result takes the nearest exponent in range rather than failing.
    EXPECT_TRUE((d("0E-999999999") * d("1E-5")).identical(d("0E-999999999")));
}

// Operands of everyday size under the default context take a shorter road
// than any other context; a copy of the default context takes the general
// one. Both must give the same sign, coefficient and exponent, or the same
// error, on both sides of every limit of the shorter road: coefficients
// around 10^18, results around 28 digits, exponents a million from zero,
// alignments and quantize shifts around 18 digits, zeros of either sign and
// every rounding.
std::string outcome(const std::function<Decimal()>& operation) {
    // Turns a result or an error into text, so one assertion compares either and shows both on
    // failure. -19.00 becomes "-1900E-2" and a negative zero keeps its minus, so differences that
    // operator== ignores count here. An exception of another kind passes through and fails the
    // test.
    try {
        const Decimal result = operation();
        // With exponent 0, to_string() prints the bare digits of the coefficient.
        return (result.is_negative() ? "-" : "+") + Decimal::from_parts(false, result.coefficient(), 0).to_string() +
               "E" + std::to_string(result.exponent());
    } catch (const InvalidOperation&) {
        return "InvalidOperation";
    } catch (const DecimalOverflow&) {
        return "DecimalOverflow";
    }
}

TEST(DecimalEverydayOperands, GiveWhatTheGeneralArithmeticGives) {
    const DecimalContext general = Decimal::DEFAULT_CONTEXT;
    // The copy has equal contents at another address. If both were one object, the two sides would
    // take the same road and the comparisons would show nothing.
    ASSERT_NE(&general, &Decimal::DEFAULT_CONTEXT);
    const DecimalCoefficient e18 = 1'000'000'000'000'000'000;
    // The set steps over the limits: 10^18 - 1, 10^18 and 10^18 + 1, and at the end 10^28, whose
    // 29 digits exceed the precision. 17 coefficients, 26 exponents and both signs give 884
    // values.
    const std::vector<DecimalCoefficient> coefficients{
        0, 1, 5, 15, 25, 99, 100, 4990, 12345, 9'999'999'999, 99'999'999'999'999,
        e18 / 2, e18 / 2 + 5, e18 - 1, e18, e18 + 1, e18 * 10'000'000'000};
    const std::vector<std::int64_t> exponents{-1'000'001, -1'000'000, -999'999, -30, -20, -19, -18, -12, -6, -4, -3,
                                              -2, -1, 0, 1, 2, 8, 9, 10, 11, 17, 18, 19, 999'999, 1'000'000, 1'000'001};
    std::vector<Decimal> values;
    for (const auto coefficient : coefficients) {
        for (const auto exponent : exponents) {
            for (const bool negative : {false, true}) {
                values.push_back(Decimal::from_parts(negative, coefficient, exponent));
            }
        }
    }
    // The operators use the default context, the named functions the copy. A failed ASSERT leaves
    // just this lambda, so the loops go on with the next pair.
    const auto check_pair = [&](const Decimal& a, const Decimal& b) {
        ASSERT_EQ(outcome([&] { return a + b; }), outcome([&] { return Decimal::add(a, b, general); }))
            << a.to_string() << " + " << b.to_string();
        ASSERT_EQ(outcome([&] { return a - b; }), outcome([&] { return Decimal::subtract(a, b, general); }))
            << a.to_string() << " - " << b.to_string();
        ASSERT_EQ(outcome([&] { return a * b; }), outcome([&] { return Decimal::multiply(a, b, general); }))
            << a.to_string() << " * " << b.to_string();
    };
    // Every pair of the coefficients up to 10^18 at exponents 0 to 19 apart,
    // then pairs drawn from the whole set.
    std::vector<Decimal> amounts;
    for (const Decimal& value : values) {
        const std::int64_t e = value.exponent();
        // 15 coefficients, 5 exponents and 2 signs leave 150 amounts, hence 22,500 ordered pairs.
        // Pairing the whole set would take about 780,000.
        if (value.coefficient() <= e18 && (e == -19 || e == -18 || e == -2 || e == 0 || e == 1)) {
            amounts.push_back(value);
        }
    }
    for (const Decimal& a : amounts) {
        for (const Decimal& b : amounts) check_pair(a, b);
    }
    // The fixed seed repeats the same generator output. How the distribution maps it to an index
    // is up to the standard library, so another library may draw other pairs.
    std::mt19937_64 random(2718);
    std::uniform_int_distribution<std::size_t> pick(0, values.size() - 1);
    for (int i = 0; i < 50'000; ++i) check_pair(values[pick(random)], values[pick(random)]);

    const Rounding roundings[] = {Rounding::HALF_EVEN, Rounding::HALF_UP, Rounding::HALF_DOWN, Rounding::UP,
                                  Rounding::DOWN,      Rounding::CEILING, Rounding::FLOOR,     Rounding::ZERO_FIVE_UP};
    // 884 values, 18 shifts and 8 roundings. A positive shift drops digits, a negative one appends
    // zeros: at -19 the coefficient 10^18 - 1 would need 37 digits, so both roads must report
    // InvalidOperation.
    for (const Decimal& value : values) {
        for (const std::int64_t shift : {-30, -19, -18, -17, -11, -10, -9, -2, -1, 0, 1, 2, 3, 9, 17, 18, 19, 20}) {
            // from_parts() runs outside outcome(), where a throw would end the test, so the target
            // exponent is held within the type's range.
            const Decimal target = Decimal::from_parts(false, 1, std::clamp<std::int64_t>(
                                                                     value.exponent() + shift, Decimal::MIN_EXPONENT,
                                                                     Decimal::MAX_EXPONENT));
            for (const Rounding rounding : roundings) {
                ASSERT_EQ(outcome([&] { return value.quantize(target, rounding); }),
                          outcome([&] { return value.quantize(target, rounding, general); }))
                    << value.to_string() << " to the places of " << target.to_string();
            }
        }
    }
    // Remainders of every kind below, at and above half a unit.
    for (int i = 0; i < 20'000; ++i) {
        // Up to 18 digits with 0 to 11 places. The cast comes before the minus because the
        // remainder is unsigned, and negating it would wrap.
        const Decimal value = Decimal::from_parts(random() % 2 == 0, random() % e18, -static_cast<int>(random() % 12));
        // The target exponent lies 0 to 18 above the value's: 12.345 with an offset of 2 is
        // rounded to one place.
        const Decimal target = Decimal::from_parts(false, 1, value.exponent() + static_cast<int>(random() % 19));
        // The 8 is the length of roundings and must change with it.
        const Rounding rounding = roundings[random() % 8];
        ASSERT_EQ(outcome([&] { return value.quantize(target, rounding); }),
                  outcome([&] { return value.quantize(target, rounding, general); }))
            << value.to_string() << " to the places of " << target.to_string();
    }
}

}  // namespace
}  // namespace gewinnrechner
