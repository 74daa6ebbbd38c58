// Runs the General Decimal Arithmetic conformance vectors (IBM decTest files)
// for the operations the exact decimal offers, under each file's own context.
//
// Skip rule: a case is skipped when it needs something the type does not
// model: an operation it does not offer (power); a context section with
// clamp 1, extended 0, a precision beyond Decimal::MAX_PRECISION, exponent
// limits beyond the type's range or a rounding mode it does not offer; a NaN,
// sNaN or infinite operand or result (a text that only resembles one and is
// expected to fail conversion still runs); a '#' operand; an expected
// Subnormal, Underflow, Overflow or Clamped condition; an operand or result
// with more than 38 coefficient digits or an exponent outside the type's range.
// Every other case runs and must match by sign, coefficient and exponent, or
// throw when the expected conditions name an error.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "domain/decimal.h"

namespace gewinnrechner {
namespace {

// Reads each decTest file into cases, filters out those that cannot be judged and compares the
// rest with what Decimal computes, one parameterised test per file. load_cases gives every case a
// copy of the directives in force at its line, skip_reason decides whether it runs, and run_case
// evaluates it and returns a message, empty on success. skip_reason has to come first, because
// run_case dereferences the looked-up rounding mode without testing it. Each test counts into its
// own Tally and adds that to the process-wide totals(), which VectorSummary prints once all tests
// are done.
constexpr const char* SKIP_RULE =
    "skipped: operations not offered (power); sections with clamp 1, extended 0, precision "
    "beyond 36, exponent limits beyond the type's or rounding not offered; NaN/sNaN/Infinity "
    "operands or results; '#' operands; Subnormal/Underflow/Overflow/Clamped conditions; "
    "operands or results beyond 38 digits or the type's exponent range";

// The declaration order is also the print order: Tally keys a std::map by this enum, so the
// breakdown in a summary lists the reasons in this sequence.
enum class SkipReason {
    OPERATION,
    CLAMP,
    EXTENDED,
    PRECISION,
    EXPONENT_LIMITS,
    ROUNDING,
    SPECIAL_VALUE,
    HASH_OPERAND,
    LIMIT_CONDITION,
    COEFFICIENT_DIGITS,
    EXPONENT_RANGE,
};

// A new SkipReason needs an entry here and a larger array size; without an entry, reason_name
// falls through to "?" in the summaries.
constexpr std::array<std::pair<SkipReason, const char*>, 11> SKIP_REASON_NAMES{{
    {SkipReason::OPERATION, "operation not offered"},
    {SkipReason::CLAMP, "clamp 1"},
    {SkipReason::EXTENDED, "extended 0"},
    {SkipReason::PRECISION, "precision beyond 36"},
    {SkipReason::EXPONENT_LIMITS, "context exponent limits beyond the type's"},
    {SkipReason::ROUNDING, "rounding not offered"},
    {SkipReason::SPECIAL_VALUE, "NaN/sNaN/Infinity"},
    {SkipReason::HASH_OPERAND, "'#' operand"},
    {SkipReason::LIMIT_CONDITION, "Subnormal/Underflow/Overflow/Clamped"},
    {SkipReason::COEFFICIENT_DIGITS, "beyond 38 digits"},
    {SkipReason::EXPONENT_RANGE, "exponent beyond the type's range"},
}};

const char* reason_name(SkipReason reason) {
    for (const auto& [r, name] : SKIP_REASON_NAMES) {
        if (r == reason) return name;
    }
    return "?";
}

std::string lower(std::string text) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold for non-ASCII bytes.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The context directives in force for a test line, as written in the file.
struct Directives {
    // These defaults hold from the start of a file until a directive replaces them. A directive
    // then stays in force for all following test lines, not just the next one.
    long long precision = 9;
    std::string rounding = "half_up";
    long long max_exponent = 999;
    long long min_exponent = -999;
    int clamp = 0;
    int extended = 1;
};

struct VectorCase {
    int line = 0;
    std::string id;
    std::string operation;
    std::vector<std::string> operands;
    std::string result;
    std::vector<std::string> conditions;  // lower case
    Directives directives;

    // Expects the condition in lower case, since load_cases lowers the conditions when it stores
    // them. It is an exact match on the whole word.
    bool expects(std::string_view condition) const {
        return std::find(conditions.begin(), conditions.end(), condition) != conditions.end();
    }
};

// Splits a line into tokens: blanks separate, quotes (' or ") group with a
// doubled quote standing for itself, "--" outside quotes starts a comment.
std::vector<std::string> tokenize(const std::string& line) {
    std::vector<std::string> tokens;
    std::size_t i = 0;
    while (i < line.size()) {
        if (std::isspace(static_cast<unsigned char>(line[i]))) {
            ++i;
            continue;
        }
        // Tested only where a new token would begin. The arrow "->" and negative numbers such as
        // -1 do not match and are read as ordinary tokens.
        if (line.compare(i, 2, "--") == 0) break;
        std::string token;
        if (line[i] == '\'' || line[i] == '"') {
            const char quote = line[i++];
            while (i < line.size()) {
                if (line[i] == quote) {
                    // Looks one character ahead to tell an escaped quote from the closing one:
                    // 'a''b' yields a'b, and '' yields an empty token that is still pushed, so an
                    // empty operand keeps its place in the list.
                    if (i + 1 < line.size() && line[i + 1] == quote) {
                        token += quote;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                token += line[i++];
            }
        } else {
            while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) {
                token += line[i++];
            }
        }
        tokens.push_back(token);
    }
    return tokens;
}

// Throws when the file cannot be opened or a line is neither a directive nor a complete test, so a
// damaged file fails its test instead of silently losing cases. Blank and comment-only lines give
// no tokens and are passed over.
std::vector<VectorCase> load_cases(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot open " + path);
    std::vector<VectorCase> cases;
    Directives directives;
    std::string line;
    int line_number = 0;
    while (std::getline(in, line)) {
        ++line_number;
        const auto tokens = tokenize(line);
        if (tokens.empty()) continue;
        // A directive is a first token ending in a colon with at least one value after it, such as
        // "precision: 9". Names not listed below are ignored.
        if (tokens[0].size() > 1 && tokens[0].back() == ':' && tokens.size() >= 2) {
            const std::string name = lower(tokens[0].substr(0, tokens[0].size() - 1));
            const std::string& value = tokens[1];
            if (name == "precision") directives.precision = std::stoll(value);
            else if (name == "rounding") directives.rounding = lower(value);
            else if (name == "maxexponent") directives.max_exponent = std::stoll(value);
            else if (name == "minexponent") directives.min_exponent = std::stoll(value);
            else if (name == "clamp") directives.clamp = std::stoi(value);
            else if (name == "extended") directives.extended = std::stoi(value);
            continue;
        }
        const auto arrow = std::find(tokens.begin(), tokens.end(), "->");
        // A test line needs an id and an operation before the arrow and a result after it. For
        // "addx001 add 1 2 -> 3 Inexact" the arrow is token 4, the operands are tokens 2 and 3,
        // the result is 3 and the one condition is "inexact". The operand count is not checked
        // here; evaluate reports a missing one.
        if (arrow == tokens.end() || arrow - tokens.begin() < 2 || arrow + 1 == tokens.end()) {
            throw std::runtime_error(path + ":" + std::to_string(line_number) +
                                     ": unreadable test line");
        }
        VectorCase c;
        c.line = line_number;
        c.id = tokens[0];
        c.operation = lower(tokens[1]);
        c.operands.assign(tokens.begin() + 2, arrow);
        c.result = *(arrow + 1);
        for (auto it = arrow + 2; it != tokens.end(); ++it) c.conditions.push_back(lower(*it));
        // Copied, not referenced, because directives keeps changing while the rest of the file is
        // read.
        c.directives = directives;
        cases.push_back(std::move(c));
    }
    return cases;
}

// Takes the name in lower case, as load_cases stores it. An empty result makes skip_reason drop
// the case, so the names in this map decide which rounding sections run.
std::optional<Rounding> rounding_from_name(const std::string& name) {
    static const std::map<std::string, Rounding> names{
        {"half_even", Rounding::HALF_EVEN}, {"half_up", Rounding::HALF_UP},
        {"half_down", Rounding::HALF_DOWN}, {"up", Rounding::UP},
        {"down", Rounding::DOWN},           {"ceiling", Rounding::CEILING},
        {"floor", Rounding::FLOOR},         {"05up", Rounding::ZERO_FIVE_UP},
    };
    const auto it = names.find(name);
    if (it == names.end()) return std::nullopt;
    return it->second;
}

// Matches by prefix after one optional sign, so NaN123 and -Infinity count, but so does a
// malformed text that merely starts with "inf". skip_reason therefore lets such operands through
// when conversion_syntax is expected.
bool is_special(const std::string& text) {
    std::string t = lower(text);
    if (!t.empty() && (t[0] == '+' || t[0] == '-')) t.erase(0, 1);
    return t.rfind("nan", 0) == 0 || t.rfind("snan", 0) == 0 || t.rfind("inf", 0) == 0;
}

// Coefficient digits (without leading zeros) and exponent of a finite number
// in the decTest syntax, or nothing for other text. The exponent saturates
// far outside any range of interest.
struct NumberShape {
    int digits = 0;
    long long exponent = 0;
    // The exponent of the leading digit. For 1.5E+3 the shape has 2 digits and exponent 2, so this
    // gives 3. A zero has no counted digits but is treated as one digit wide, so 0.00 gives -2.
    long long adjusted() const { return exponent + std::max(digits, 1) - 1; }
};

std::optional<NumberShape> number_shape(const std::string& text) {
    constexpr long long LIMIT = 1'000'000'000'000'000LL;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    NumberShape shape;
    bool any = false;
    bool point = false;
    long long fraction = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.' && !point) {
            point = true;
        } else if (c >= '0' && c <= '9') {
            any = true;
            if (point) ++fraction;
            // Leading zeros are not counted, while zeros after the first nonzero digit are.
            // 0.00120 has 3 digits, 5 fraction digits and so the exponent -5.
            if (shape.digits > 0 || c != '0') ++shape.digits;
        } else {
            break;
        }
    }
    if (!any) return std::nullopt;
    long long exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negative = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
        bool exponent_digits = false;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
            exponent_digits = true;
            // Capping at every step keeps the product far below the long long limit however many
            // exponent digits follow, and the capped value still lies well outside the type's
            // range.
            exponent = std::min(LIMIT, exponent * 10 + (text[i] - '0'));
        }
        if (!exponent_digits) return std::nullopt;
        if (negative) exponent = -exponent;
    }
    // Leftover characters, such as a second point or trailing letters, mean the text is not a
    // number in this syntax.
    if (i != text.size()) return std::nullopt;
    shape.exponent = exponent - fraction;
    return shape;
}

// The first matching check decides which reason is counted, so the order of the checks shapes the
// summary. Empty means the case must run.
std::optional<SkipReason> skip_reason(const VectorCase& c) {
    static const std::vector<std::string> offered{"add",  "subtract", "multiply", "divide",
                                                  "quantize", "compare", "plus", "minus",
                                                  "abs",  "tosci",    "toeng",    "apply"};
    const Directives& d = c.directives;
    if (std::find(offered.begin(), offered.end(), c.operation) == offered.end()) {
        return SkipReason::OPERATION;
    }
    if (d.clamp != 0) return SkipReason::CLAMP;
    if (d.extended == 0) return SkipReason::EXTENDED;
    if (d.precision > Decimal::MAX_PRECISION) return SkipReason::PRECISION;
    if (d.max_exponent > Decimal::MAX_EXPONENT || d.min_exponent < Decimal::MIN_EXPONENT) {
        return SkipReason::EXPONENT_LIMITS;
    }
    // Guarantees that run_case can dereference the same lookup later.
    if (!rounding_from_name(d.rounding)) return SkipReason::ROUNDING;

    const bool conversion_error = c.expects("conversion_syntax");
    // With an expected error the result column holds a NaN or an infinity that is never compared,
    // because run_case only wants the exception. Such a result must not cause a skip, nor be
    // measured for digits and exponent.
    const bool any_error = conversion_error || c.expects("invalid_operation") ||
                           c.expects("division_by_zero") || c.expects("division_undefined") ||
                           c.expects("division_impossible");
    for (const auto& operand : c.operands) {
        if (is_special(operand) && !conversion_error) return SkipReason::SPECIAL_VALUE;
    }
    if (is_special(c.result) && !any_error) return SkipReason::SPECIAL_VALUE;
    for (const auto& operand : c.operands) {
        if (operand.find('#') != std::string::npos) return SkipReason::HASH_OPERAND;
    }
    for (const char* condition : {"subnormal", "underflow", "overflow", "clamped"}) {
        if (c.expects(condition)) return SkipReason::LIMIT_CONDITION;
    }
    std::vector<std::string> numbers = c.operands;
    if (!any_error) numbers.push_back(c.result);
    for (const auto& text : numbers) {
        const auto shape = number_shape(text);
        // Text that is not a number still runs: it goes to Decimal::parse, whose reaction is part
        // of the test.
        if (!shape) continue;
        if (shape->digits > Decimal::MAX_COEFFICIENT_DIGITS) return SkipReason::COEFFICIENT_DIGITS;
    }
    // A separate pass, so that too many digits in one number take precedence over an exponent out
    // of range in another.
    for (const auto& text : numbers) {
        const auto shape = number_shape(text);
        if (!shape) continue;
        // The lower limit applies to the exponent of the last digit, the upper one to that of the
        // leading digit. 1.5E+3 is thus checked with 2 at the bottom and 3 at the top.
        if (shape->exponent < Decimal::MIN_EXPONENT || shape->adjusted() > Decimal::MAX_EXPONENT) {
            return SkipReason::EXPONENT_RANGE;
        }
    }
    return std::nullopt;
}

std::string coefficient_text(DecimalCoefficient c) {
    std::string digits;
    // The loop body runs at least once, so a zero coefficient yields "0" and not an empty text.
    // The remainder gives the lowest digit first, hence the insertion at the front.
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(c % 10)));
        c /= 10;
    } while (c != 0);
    return digits;
}

// Sign, coefficient and exponent, short also for huge exponents.
std::string describe(const Decimal& d) {
    return std::string(d.is_negative() ? "-" : "") + coefficient_text(d.coefficient()) + "E" +
           std::to_string(d.exponent());
}

// The engineering notation of General Decimal Arithmetic's to-engineering-
// string: the exponent a multiple of three, zeros added where needed. It does
// not keep the exponent (10E+10 and 100E+9 read alike), so toEng results are
// compared by this text.
std::string engineering_text(const Decimal& d) {
    const std::string digits = coefficient_text(d.coefficient());
    const long long size = static_cast<long long>(digits.size());
    // Where the decimal point falls, counted from the left end of the digits: 123 with exponent -5
    // gives -2, meaning two zeros between the point and the digits.
    const long long left_digits = d.exponent() + size;
    // The % operator keeps the sign of the dividend, so -5 % 3 is -2. Adding 3 and reducing again
    // gives 1, which the formulas below need for negative positions.
    const auto floor_mod3 = [](long long v) { return ((v % 3) + 3) % 3; };
    long long dot;
    // Small negative exponents are written plainly: dot equals left_digits, so no exponent is
    // appended. 123 with exponent -5 becomes 0.00123.
    if (d.exponent() <= 0 && left_digits > -6) {
        dot = left_digits;
    } else if (d.is_zero()) {
        // A zero gets dot -1, 0 or 1, so the padding appears after the point: 0 with exponent 1
        // has left_digits 2 and dot -1, which reads 0.00E+3.
        dot = floor_mod3(left_digits + 1) - 1;
    } else {
        // Puts one to three digits before the point and leaves left_digits - dot a multiple of
        // three. 123 with exponent 1 has left_digits 4 and dot 1, giving 1.23E+3; 10 with exponent
        // 10 has left_digits 12 and dot 3, giving 100E+9.
        dot = floor_mod3(left_digits - 1) + 1;
    }
    std::string text = d.is_negative() ? "-" : "";
    if (dot <= 0) {
        text += "0." + std::string(static_cast<std::size_t>(-dot), '0') + digits;
    } else if (dot >= size) {
        text += digits + std::string(static_cast<std::size_t>(dot - size), '0');
    } else {
        text += digits.substr(0, static_cast<std::size_t>(dot)) + "." +
                digits.substr(static_cast<std::size_t>(dot));
    }
    if (left_digits != dot) {
        const long long exponent = left_digits - dot;
        text += std::string("E") + (exponent < 0 ? "-" : "+") + std::to_string(std::llabs(exponent));
    }
    return text;
}

Decimal evaluate(const VectorCase& c, const DecimalContext& context) {
    // Operands are parsed on demand, so a parse error is thrown inside run_case's try block and
    // counts as the outcome of the case. A missing operand throws a runtime_error, which is
    // reported as a failure whatever error was expected.
    const auto operand = [&](std::size_t i) {
        if (i >= c.operands.size()) throw std::runtime_error("missing operand");
        return Decimal::parse(c.operands[i]);
    };
    const std::string& op = c.operation;
    if (op == "add") return Decimal::add(operand(0), operand(1), context);
    if (op == "subtract") return Decimal::subtract(operand(0), operand(1), context);
    if (op == "multiply") return Decimal::multiply(operand(0), operand(1), context);
    if (op == "divide") return Decimal::divide(operand(0), operand(1), context);
    if (op == "quantize") return operand(0).quantize(operand(1), context.rounding, context);
    // The comparison result is wrapped in a Decimal so that run_case can match it like any other
    // numeric result.
    if (op == "compare") return Decimal(operand(0).compare(operand(1)));
    if (op == "plus") return operand(0).plus(context);
    if (op == "minus") return operand(0).minus(context);
    if (op == "abs") return operand(0).abs(context);
    // toSci, toEng and apply: a conversion, rounded to the context.
    return operand(0).rounded(context);
}

// Which error the expected conditions ask for, if any.
enum class ExpectedError { NONE, INVALID_OPERATION, DIVISION_BY_ZERO };

// Folds the error conditions into the two exception types that run_case tells apart. Only
// division_by_zero asks for DivisionByZero; division_undefined counts as an invalid operation.
ExpectedError expected_error(const VectorCase& c) {
    if (c.expects("division_by_zero")) return ExpectedError::DIVISION_BY_ZERO;
    if (c.expects("invalid_operation") || c.expects("conversion_syntax") ||
        c.expects("division_undefined") || c.expects("division_impossible")) {
        return ExpectedError::INVALID_OPERATION;
    }
    return ExpectedError::NONE;
}

// Runs one case; empty when it passes, else what went wrong.
std::string run_case(const VectorCase& c) {
    // Relies on skip_reason having passed the case: the precision is at most
    // Decimal::MAX_PRECISION when it is narrowed to int, and the rounding name is known.
    // Conditions such as inexact or rounded are not checked.
    const DecimalContext context{
        .precision = static_cast<int>(c.directives.precision),
        .rounding = *rounding_from_name(c.directives.rounding),
        .max_exponent = c.directives.max_exponent,
        .min_exponent = c.directives.min_exponent,
    };
    const ExpectedError expected = expected_error(c);
    try {
        const Decimal actual = evaluate(c, context);
        // Returns before the result column is parsed, since it holds no finite number when an
        // error is expected.
        if (expected != ExpectedError::NONE) return "no error, got " + describe(actual);
        if (c.operation == "toeng") {
            const std::string text = engineering_text(actual);
            if (text != c.result) return "got " + text + ", expected " + c.result;
            return {};
        }
        const Decimal wanted = Decimal::parse(c.result);
        // Compares representation rather than value, so 1.0 does not pass for 1.00.
        if (!actual.identical(wanted)) {
            return "got " + describe(actual) + ", expected " + describe(wanted);
        }
        // The exception type must match the expected one; the other type, or either when none is
        // expected, is a failure. The general handler stays last because handlers are tried in
        // order, and it turns other standard exceptions into a message so the remaining cases
        // still run.
        return {};
    } catch (const InvalidOperation& e) {
        if (expected == ExpectedError::INVALID_OPERATION) return {};
        return std::string("InvalidOperation: ") + e.what();
    } catch (const DivisionByZero& e) {
        if (expected == ExpectedError::DIVISION_BY_ZERO) return {};
        return std::string("DivisionByZero: ") + e.what();
    } catch (const std::exception& e) {
        return std::string("unexpected error: ") + e.what();
    }
}

struct Tally {
    int run = 0;
    int failed = 0;
    std::map<SkipReason, int> skipped;

    int skipped_total() const {
        int total = 0;
        for (const auto& [reason, count] : skipped) total += count;
        return total;
    }

    std::string summary() const {
        std::ostringstream out;
        out << run << " run, " << failed << " failed, " << skipped_total() << " skipped";
        if (!skipped.empty()) {
            out << " (";
            bool first = true;
            for (const auto& [reason, count] : skipped) {
                out << (first ? "" : ", ") << reason_name(reason) << ": " << count;
                first = false;
            }
            out << ")";
        }
        return out.str();
    }

    void add(const Tally& other) {
        run += other.run;
        failed += other.failed;
        for (const auto& [reason, count] : other.skipped) skipped[reason] += count;
    }
};

// A function-local static is created on first use, so its readiness does not depend on the
// initialisation order of other globals.
Tally& totals() {
    static Tally tally;
    return tally;
}

// Prints the totals over all files that ran in this process.
class VectorSummary : public testing::Environment {
public:
    void TearDown() override {
        // Stays silent when no vector test ran, for example when a test filter selected only other
        // tests.
        if (totals().run == 0 && totals().skipped.empty()) return;
        std::cout << "[decimal vectors] all files: " << totals().summary() << "\n"
                  << "[decimal vectors] " << SKIP_RULE << "\n";
    }
};

// The variable exists so that the registration runs during static initialisation, before
// RUN_ALL_TESTS. GoogleTest takes ownership of the environment, so it must not be deleted here.
const auto* const summary_environment = testing::AddGlobalTestEnvironment(new VectorSummary);

class DecimalVectors : public testing::TestWithParam<const char*> {};

TEST_P(DecimalVectors, MatchUnderTheFilesContext) {
    const std::string path = std::string(DECIMAL_VECTORS_DIR) + "/" + GetParam() + ".decTest";
    const auto cases = load_cases(path);
    // Fatal, because a file without a single case leaves nothing to check.
    ASSERT_FALSE(cases.empty()) << path;

    Tally tally;
    std::vector<std::string> failures;
    for (const auto& c : cases) {
        if (const auto reason = skip_reason(c)) {
            ++tally.skipped[*reason];
            continue;
        }
        ++tally.run;
        const std::string problem = run_case(c);
        if (!problem.empty()) {
            ++tally.failed;
            // Failures are collected instead of asserted one by one, so a single run lists every
            // failing case of the file with its id and line.
            failures.push_back(c.id + " (line " + std::to_string(c.line) + "): " + problem);
        }
    }
    totals().add(tally);
    std::cout << "[decimal vectors] " << GetParam() << ": " << tally.summary() << "\n";
    RecordProperty("cases_run", tally.run);
    RecordProperty("cases_skipped", tally.skipped_total());

    // Without this, a file whose cases were all skipped would pass without having tested anything.
    EXPECT_GT(tally.run, 0);
    std::string listing;
    for (const auto& failure : failures) listing += "\n  " + failure;
    EXPECT_TRUE(failures.empty()) << failures.size() << " failing case(s) in " << GetParam()
                                  << ".decTest:" << listing;
}

// Each value is both the base name of a .decTest file and the suffix of the test's name.
// GoogleTest requires these suffixes to be unique and made of letters, digits or underscores, so a
// file name with a hyphen would need converting in the lambda.
INSTANTIATE_TEST_SUITE_P(Files, DecimalVectors,
                         testing::Values("add", "subtract", "multiply", "divide", "quantize",
                                         "compare", "plus", "minus", "abs", "base", "rounding"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

}  // namespace
}  // namespace gewinnrechner
