/*
 * Builds and runs a list of integer steps that turn a price in cents into further figures. Adding
 * a step checks it, reduces it and stores it with a sign flag. A step reads only figures added
 * before it, so evaluation is one pass in order. The bound on the last figure's rise walks the
 * same steps with ranges of movement, and the sign flags decide how much it allows for rounding.
 */
#include "domain/figure_program.h"

#include <numeric>
#include <stdexcept>

namespace gewinnrechner {

namespace {

constexpr WholeNumber FAST_LIMIT = static_cast<WholeNumber>(1) << 61;

WholeNumber magnitude(WholeNumber value) { return value < 0 ? -value : value; }

}  // namespace

// Euclid's algorithm. Operands below 2^61 fit 64 bits, where no 128-bit division is needed; two
// zeros give 0.
WholeNumber greatest_common_divisor(WholeNumber a, WholeNumber b) {
    a = magnitude(a);
    b = magnitude(b);
    if (a < FAST_LIMIT && b < FAST_LIMIT) {
        return std::gcd(static_cast<std::uint64_t>(a), static_cast<std::uint64_t>(b));
    }
    while (b != 0) {
        const WholeNumber rest = a % b;
        a = b;
        b = rest;
    }
    return a;
}

// The flag is cautious: a negative factor or constant marks the figure and its readers, even if
// the sum stays above zero. The price counts as not negative.
int FigureProgram::_add(FigureStep step) {
    if (size() >= MAX_FIGURES) throw std::logic_error("figure program too long");
    bool negative = step.constant < 0;
    for (int term = 0; term < step.terms; ++term) {
        const auto t = static_cast<std::size_t>(term);
        negative = negative || step.factors[t] < 0 || may_be_negative(step.figures[t]);
    }
    _steps.push_back(step);
    _may_be_negative.push_back(negative);
    return last();
}

int FigureProgram::add_sum(const std::vector<Term>& terms, WholeNumber constant) {
    return add_rounded(terms, constant, 1);
}

int FigureProgram::add_rounded(const std::vector<Term>& terms, WholeNumber constant,
                               WholeNumber divisor) {
    if (divisor <= 0) throw std::logic_error("figure step without divisor");
    FigureStep step;
    // Starting from the positive divisor keeps the common divisor at least 1, so the signs stay. A
    // factor 1900 over 10000 with constant 0 has 100 in common and becomes 19 over 100.
    WholeNumber common = divisor;
    for (const auto& [figure, factor] : terms) {
        if (figure < 0 || factor == 0) continue;
        if (figure >= size()) throw std::logic_error("figure step reads ahead");
        if (step.terms == FigureStep::MAX_TERMS) throw std::logic_error("figure step too long");
        step.figures[static_cast<std::size_t>(step.terms)] = figure;
        step.factors[static_cast<std::size_t>(step.terms)] = factor;
        ++step.terms;
        common = greatest_common_divisor(common, factor);
    }
    common = greatest_common_divisor(common, constant);
    for (int term = 0; term < step.terms; ++term) step.factors[static_cast<std::size_t>(term)] /= common;
    step.constant = constant / common;
    step.divisor = divisor / common;
    return _add(step);
}

void FigureProgram::evaluate(std::int64_t cents, WholeNumber* values, WholeNumber* sums) const {
    values[0] = cents;
    for (std::size_t i = 0; i < _steps.size(); ++i) {
        const FigureStep& step = _steps[i];
        WholeNumber sum = step.constant;
        for (int term = 0; term < step.terms; ++term) {
            const auto t = static_cast<std::size_t>(term);
            sum += step.factors[t] * values[step.figures[t]];
        }
        // Entry 0 of the sums stays unwritten, as the price has no step.
        if (sums) sums[i + 1] = sum;
        values[i + 1] = round_quotient(sum, step.divisor);
    }
}

WholeNumber FigureProgram::value(std::int64_t cents, int figure) const {
    std::array<WholeNumber, MAX_FIGURES> values;
    evaluate(cents, values.data());
    return values[static_cast<std::size_t>(figure)];
}

WholeNumber FigureProgram::largest_rise(WholeNumber price_step) const {
    // Every figure moves up (down) by at most its sum's largest (smallest)
    // move divided by its divisor, rounded up (down), as long as no sum is
    // negative; rounding half away from zero moves a value by at most half
    // its unit either way, so otherwise by one more at most.
    std::array<WholeNumber, MAX_FIGURES> most;
    std::array<WholeNumber, MAX_FIGURES> least;
    most[0] = least[0] = price_step;
    for (int figure = 1; figure < size(); ++figure) {
        const FigureStep& s = step(figure);
        WholeNumber up = 0;
        WholeNumber down = 0;
        const bool negative = may_be_negative(figure);
        for (int term = 0; term < s.terms; ++term) {
            const auto t = static_cast<std::size_t>(term);
            const auto input = static_cast<std::size_t>(s.figures[t]);
            const WholeNumber factor = s.factors[t];
            // A negative factor swaps the ends: with factor -2 and an input moving by 1 to 3, the
            // term moves by -6 to -2. Terms are bounded separately, so shared inputs can make the
            // bound wider than the real movement.
            up += factor * (factor > 0 ? most[input] : least[input]);
            down += factor * (factor > 0 ? least[input] : most[input]);
        }
        const WholeNumber d = s.divisor;
        // Integer division truncates towards zero, so negative values need their own branch: -250
        // over 100 has floor -3 and ceiling -2.
        const auto floor_of = [d](WholeNumber x) { return x >= 0 ? x / d : -((-x + d - 1) / d); };
        const auto ceiling_of = [d](WholeNumber x) { return x >= 0 ? (x + d - 1) / d : -((-x) / d); };
        const auto f = static_cast<std::size_t>(figure);
        if (d == 1) {
            most[f] = up;
            least[f] = down;
        } else {
            // A sum rising by 200 over 100 gives 2, or 3 where it may be negative.
            most[f] = negative ? floor_of(up) + 1 : ceiling_of(up);
            least[f] = negative ? ceiling_of(down) - 1 : floor_of(down);
        }
    }
    return most[static_cast<std::size_t>(last())];
}

}  // namespace gewinnrechner
