/*
 * Samples the expected profit of one input over a range of sales prices and picks out the points
 * of its current, break-even and target price. The marker prices come first, from the input and
 * two target-price searches; the highest of them sets the end of the range, and several sets of
 * markers can share one end. The curve then calculates the marker prices together with an even
 * grid, so that each marker it can show is itself a calculated point.
 */
#include "domain/profit_curve.h"

#include <algorithm>
#include <cstdint>

namespace gewinnrechner {

const Decimal CURVE_END_FACTOR = Decimal::parse("1.5");
const Decimal CURVE_MINIMUM_END = Decimal::parse("10.00");

namespace {

Decimal price_of(std::int64_t cents) {
    return Decimal::from_parts(false, static_cast<DecimalCoefficient>(cents), -2);
}

bool is_marked(const std::optional<Decimal>& price) { return price && *price > Decimal(0); }

}  // namespace

// The same figure a price goal is judged on, so the curve and the solved break-even price agree on
// where the profit reaches zero.
Decimal curve_profit(const CalculationResult& result) { return result.expected_profit_eur; }

CurveMarkerPrices curve_marker_prices(const CalculationInput& input,
                                      const TargetPriceResult& break_even,
                                      const TargetPriceResult& target) {
    CurveMarkerPrices prices;
    if (input.sales_gross > Decimal(0)) prices.current = input.sales_gross;
    prices.break_even = break_even.sales_gross;
    prices.target = target.sales_gross;
    return prices;
}

// Break-even is solved as a profit goal of 0 without passing the ending, which goes to the target
// search alone.
CurveMarkerPrices curve_marker_prices(const ProfitCalculator& calculator,
                                      const CalculationInput& input, const PriceTarget& goal,
                                      PriceEnding ending) {
    return curve_marker_prices(
        input, solve_target_price(calculator, input, PriceTarget{TargetKind::PROFIT_EUR, Decimal(0)}),
        solve_target_price(calculator, input, goal, ending));
}

Decimal curve_price_end(std::span<const CurveMarkerPrices> markers) {
    Decimal highest = Decimal(0);
    for (const CurveMarkerPrices& marked : markers) {
        for (const std::optional<Decimal>* price :
             {&marked.current, &marked.break_even, &marked.target}) {
            if (is_marked(*price) && **price > highest) highest = **price;
        }
    }
    // Rounding up keeps the end from falling below the product: 33.33 * 1.5 = 49.995 gives 50.00.
    // Without markers the highest price is 0 and the minimum end applies.
    const Decimal end = (highest * CURVE_END_FACTOR).quantize(MONEY_QUANTIZER, Rounding::CEILING);
    return end < CURVE_MINIMUM_END ? CURVE_MINIMUM_END : end;
}

ProfitCurve profit_curve(const ProfitCalculator& calculator, const CalculationInput& input,
                         const Decimal& price_end, const CurveMarkerPrices& markers,
                         int point_limit) {
    const Decimal end = price_end.quantize(MONEY_QUANTIZER, Rounding::CEILING);
    std::vector<Decimal> prices;
    for (const std::optional<Decimal>* price :
         {&markers.current, &markers.break_even, &markers.target}) {
        if (is_marked(*price) && !(**price > end)) prices.push_back(**price);
    }

    // Evenly spaced whole cents from 0 to the end, both ends included; the
    // first is 0,01 €, the lowest price the calculator takes.
    const auto end_cents = static_cast<std::int64_t>(end.coefficient());
    // n intervals have n + 1 grid prices, hence the - 1: a limit of 100 with three markers leaves
    // 96 intervals, 97 grid prices and 100 in all. At least one interval remains, even where that
    // exceeds the limit.
    const std::int64_t intervals =
        std::max<std::int64_t>(1, point_limit - static_cast<int>(prices.size()) - 1);
    for (std::int64_t index = 0; index <= intervals && end_cents > 0; ++index) {
        // Adding half the divisor rounds to the nearest cent: 1000 cents in 3 intervals give 0,
        // 333, 667 and 1000.
        const std::int64_t cents = (index * end_cents + intervals / 2) / intervals;
        prices.push_back(price_of(std::max<std::int64_t>(1, cents)));
    }
    // unique drops only neighbouring duplicates, so the sort must come first.
    std::sort(prices.begin(), prices.end());
    prices.erase(std::unique(prices.begin(), prices.end()), prices.end());

    ProfitCurve curve;
    curve.points.reserve(prices.size());
    for (const Decimal& price : prices) {
        try {
            const CalculationResult result = calculator.calculate(with_sales_gross(input, price));
            curve.points.push_back({price, curve_profit(result)});
        } catch (const ValidationError&) {
            // A price the calculator rejects has no point.
        }
    }

    // Finds a marker by its exact price; one beyond the end or rejected by the calculator may have
    // no point and then stays empty.
    const auto point_at = [&curve](const std::optional<Decimal>& price) -> std::optional<CurvePoint> {
        if (!price) return std::nullopt;
        const auto found = std::find_if(curve.points.begin(), curve.points.end(),
                                        [&price](const CurvePoint& point) {
                                            return point.sales_gross == *price;
                                        });
        if (found == curve.points.end()) return std::nullopt;
        return *found;
    };
    curve.current = point_at(markers.current);
    curve.break_even = point_at(markers.break_even);
    curve.target = point_at(markers.target);
    return curve;
}

}  // namespace gewinnrechner
