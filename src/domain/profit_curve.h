#pragma once

// A channel's profit over its sales price, for a chart: the calculator's own
// result at whole-cent prices from 0 € to the end of the price axis, and the
// three prices a chart marks on the line (the current price, the break-even
// price and the target price of a goal). Every figure is a result of
// ProfitCalculator::calculate; nothing here computes a profit of its own.

#include <optional>
#include <span>
#include <vector>

#include "domain/calculator.h"
#include "domain/decimal.h"
#include "domain/models.h"
#include "domain/target_price.h"

namespace gewinnrechner {

// The figure a curve shows for one result: the expected profit, which is the
// profit itself while no returns are entered. The only place that picks it.
Decimal curve_profit(const CalculationResult& result);

// Points a curve has at most, the marked prices included: enough for a
// smooth line at any chart width (the profit moves in a straight line with
// the price, give or take a rounded cent), few enough to follow every
// keystroke.
inline constexpr int CURVE_POINT_LIMIT = 121;

// The price axis begins at 0 € and ends at this factor of the highest marked
// price, and never below CURVE_MINIMUM_END.
extern const Decimal CURVE_END_FACTOR;
extern const Decimal CURVE_MINIMUM_END;

struct CurvePoint {
    Decimal sales_gross;
    Decimal profit;

    friend bool operator==(const CurvePoint& a, const CurvePoint& b) {
        return a.sales_gross == b.sales_gross && a.profit.identical(b.profit);
    }
};

// The prices a chart marks on a channel's line; each absent when there is
// none (no sales price entered, a goal no price reaches).
struct CurveMarkerPrices {
    std::optional<Decimal> current;
    std::optional<Decimal> break_even;
    std::optional<Decimal> target;
};

// The marked prices from target prices solved already: the input's sales
// price when it is above 0, the break-even price (the target price of a
// profit of 0,00 €) and the goal's target price.
CurveMarkerPrices curve_marker_prices(const CalculationInput& input,
                                      const TargetPriceResult& break_even,
                                      const TargetPriceResult& target);

// The same, solving both target prices with solve_target_price.
CurveMarkerPrices curve_marker_prices(const ProfitCalculator& calculator,
                                      const CalculationInput& input, const PriceTarget& goal,
                                      PriceEnding ending = PriceEnding::NONE);

// The end of the price axis shared by the given channels' lines: the highest
// of their marked prices times CURVE_END_FACTOR, rounded up to whole cents,
// at least CURVE_MINIMUM_END.
Decimal curve_price_end(std::span<const CurveMarkerPrices> markers);

struct ProfitCurve {
    // By rising price; the marked prices are among them.
    std::vector<CurvePoint> points;
    // The points at the marked prices; absent when the price is not marked,
    // lies beyond the axis or is rejected by the calculator.
    std::optional<CurvePoint> current;
    std::optional<CurvePoint> break_even;
    std::optional<CurvePoint> target;
};

// The channel's curve from 0 € to `price_end`: evenly spaced whole-cent
// prices (0,01 € in place of 0 €, which the calculator rejects), at most
// `point_limit` of them including the marked prices (but always both ends and
// the marked prices within the axis), each with the result of
// calculator.calculate for the input at that sales price. Prices the
// calculator rejects are left out, so an input it rejects at every price
// gives an empty curve.
ProfitCurve profit_curve(const ProfitCalculator& calculator, const CalculationInput& input,
                         const Decimal& price_end, const CurveMarkerPrices& markers,
                         int point_limit = CURVE_POINT_LIMIT);

}  // namespace gewinnrechner
