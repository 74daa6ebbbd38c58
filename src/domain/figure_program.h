#pragma once

// Figures that follow from a price in whole cents by integer arithmetic
// alone: each is a sum of earlier figures times whole factors plus a whole
// constant, either taken as it is or divided by a whole divisor and rounded
// to a whole number, half away from zero. Where every figure of a
// calculation is a rounded linear function of the price, a program of such
// steps gives the calculation's figures in cents exactly, for a small part
// of what a decimal calculation costs, and shows how far each rounding can
// move them.

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace gewinnrechner {

using WholeNumber = __int128;

// Rounded half away from zero: numerator / divisor, divisor above zero.
inline WholeNumber round_quotient(WholeNumber numerator, WholeNumber divisor) {
    if (divisor == 1) return numerator;
    const bool negative = numerator < 0;
    const WholeNumber size = negative ? -numerator : numerator;
    // Everyday figures fit 64 bits, where the division is cheap.
    constexpr WholeNumber FAST_LIMIT = static_cast<WholeNumber>(1) << 61;
    WholeNumber quotient;
    if (size < FAST_LIMIT && divisor < FAST_LIMIT) {
        const auto n = static_cast<std::uint64_t>(size);
        const auto d = static_cast<std::uint64_t>(divisor);
        quotient = static_cast<WholeNumber>((2 * n + d) / (2 * d));
    } else {
        quotient = (2 * size + divisor) / (2 * divisor);
    }
    return negative ? -quotient : quotient;
}

// Greatest common divisor of the magnitudes; gcd(0, n) is |n|.
WholeNumber greatest_common_divisor(WholeNumber a, WholeNumber b);

// One figure: (sum of factor * earlier figure, plus constant) / divisor,
// rounded half away from zero; with divisor 1 the sum itself.
struct FigureStep {
    static constexpr int MAX_TERMS = 5;
    std::array<int, MAX_TERMS> figures{};
    std::array<WholeNumber, MAX_TERMS> factors{};
    int terms = 0;
    WholeNumber constant = 0;
    WholeNumber divisor = 1;

    bool rounded() const { return divisor != 1; }
};

class FigureProgram {
public:
    using Term = std::pair<int, WholeNumber>;

    // Figure 0 is the price in cents.
    static constexpr int PRICE = 0;
    // The most figures a program has.
    static constexpr int MAX_FIGURES = 24;

    // Adds a figure, the sum of the terms and the constant, and returns its
    // index. A term of a figure below 0 (one the program lacks) or with the
    // factor 0 is left out.
    int add_sum(const std::vector<Term>& terms, WholeNumber constant = 0);
    // Adds a figure, that sum divided by `divisor` and rounded. Factors,
    // constant and divisor are reduced by their common divisor.
    int add_rounded(const std::vector<Term>& terms, WholeNumber constant, WholeNumber divisor);

    // Figures including the price.
    int size() const { return static_cast<int>(_steps.size()) + 1; }
    // The index of the last figure added.
    int last() const { return size() - 1; }
    // The step of a figure from 1 on.
    const FigureStep& step(int figure) const { return _steps[static_cast<std::size_t>(figure - 1)]; }
    // Whether a figure can be below zero at some price: a negative factor or
    // constant, or a figure read that can.
    bool may_be_negative(int figure) const {
        return figure > 0 && _may_be_negative[static_cast<std::size_t>(figure - 1)];
    }

    // Every figure at `cents` into `values` (size() entries); with `sums`,
    // each step's sum before its division as well.
    void evaluate(std::int64_t cents, WholeNumber* values, WholeNumber* sums = nullptr) const;
    // One figure at `cents`.
    WholeNumber value(std::int64_t cents, int figure) const;

    // The most the last figure can rise from any price to the price
    // `price_step` cents higher.
    WholeNumber largest_rise(WholeNumber price_step) const;

private:
    int _add(FigureStep step);

    std::vector<FigureStep> _steps;
    std::vector<bool> _may_be_negative;
};

}  // namespace gewinnrechner
