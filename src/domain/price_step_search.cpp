#include "domain/price_step_search.h"

#include <algorithm>
#include <cmath>

#include "domain/target_price_bounds.h"

// How the steps work. They rest on what holds for the figures the goal is
// judged on, whatever the channel and whether or not sales carry VAT: net
// sales and total cost never fall as the price rises; net sales, a rounded
// share of at most the whole gross total, rise by no more whole cents than
// the price does; and the judged profit, net sales less costs (and less
// what returns may cost), rises by at most as much as the net sales (a cent
// more where it is rounded from more places). So Q rises from a calculated
// price to a higher one by at most (1 - m) times the price difference for a
// margin goal and by at most the price difference for a profit or markup
// goal (markup goals below zero add the rise of the cost, bounded from the
// percentages), and a price that misses by a shortfall d keeps every price
// less than d / (that rate) above it from reaching the goal. Profit is not
// monotone cent by cent, so the step is never taken from a bound on the
// line, only from the figures of a price actually calculated; with at least
// one cent per step, the first price reached that meets the goal is the
// smallest.

namespace gewinnrechner {

using namespace target_price_bounds;

JudgedFigures judged_figures(const CalculationResult& result) {
    return {result.expected_profit_eur, result.sales_net, result.total_cost,
            result.expected_margin_percent, result.expected_markup_on_total_cost_percent};
}

Decimal price_of(std::int64_t cents) {
    return Decimal::from_parts(false, static_cast<DecimalCoefficient>(cents), -2);
}

// How far a price that misses the goal lets the search skip. For a judged
// figure Q (below) that is at least 0 wherever the goal is met, Q at a higher
// price exceeds Q here by at most rise_per_euro * (price difference) + slack.
class PriceStepSearch::GoalStep {
public:
    GoalStep(const CalculationInput& in, const PriceTarget& target) : _kind(target.kind) {
        const Real goal = real(target.value.quantize(MONEY_QUANTIZER, Rounding::CEILING));
        // The rounded ratio reaches the goal only where the unrounded one is
        // at least half a hundredth lower; the quotient's 28 digits cost far
        // less than TOLERANCE.
        _goal = _kind == TargetKind::PROFIT_EUR ? goal : (goal - HALF_CENT) / 100.0L;

        // Net sales never rise by more than the price: the gross total rises
        // by the price difference d, or by less than d + 1 cent where the
        // customer's shipping charge has more places and the total is
        // rounded, and the net sales, a rounded share of at most all of it,
        // by less than that share of d + 1 cent. Both are whole cents, so the
        // rise is at most d. (Rounding half up moves a positive value by
        // more than -0.5 and at most +0.5 cents: two roundings differ by less
        // than a cent.) The judged profit is net sales less costs that never
        // fall (and perhaps, for a share of returns, less a loss that never
        // falls either): it rises by at most what the net sales rise.
        switch (_kind) {
            case TargetKind::PROFIT_EUR:
                _rise_per_euro = 1.0L;
                break;
            case TargetKind::MARGIN_PERCENT:
                // Q = profit - m * net sales, m < 1.
                _rise_per_euro = 1.0L - _goal;
                break;
            case TargetKind::MARKUP_PERCENT:
                // Q = profit - m * total cost. For m >= 0 the cost term never
                // rises; below zero it rises with the cost, bounded from the
                // percentages: fees and advertising on at most the gross
                // price, with VAT on top, and a cent for each rounding.
                _rise_per_euro = 1.0L;
                if (_goal < 0) {
                    const bool shop = in.channel == Channel::SHOP;
                    const Real percent =
                        real(shop ? in.paypal_percent_fee : in.platform_percent_fee) +
                        (shop ? 0.0L : real(in.ad_percent_fee));
                    // The larger of the two VAT rates covers the fee's VAT
                    // and the advertising on net sales alike.
                    const Real vat = std::max(real(in.vat_rate_percent), real(in.fee_vat_rate_percent));
                    const Real cost_per_euro = percent / 100.0L * (1.0L + vat / 100.0L);
                    _rise_per_euro += -_goal * cost_per_euro;
                    _slack = -_goal * 10.0L * CENT;
                }
                break;
        }
    }

    // Cents from a price that misses the goal to the next price that may
    // reach it: at least one.
    std::int64_t cents_ahead(const CalculationResult& result) const {
        const JudgedFigures figures = judged_figures(result);
        Real q = real(figures.profit);
        switch (_kind) {
            case TargetKind::PROFIT_EUR:
                q -= _goal;
                break;
            case TargetKind::MARGIN_PERCENT:
                // Without net sales the margin is zero, which says nothing.
                if (!(figures.sales_net > Decimal(0))) return 1;
                q -= _goal * real(figures.sales_net);
                break;
            case TargetKind::MARKUP_PERCENT:
                if (!(figures.total_cost > Decimal(0))) return 1;
                q -= _goal * real(figures.total_cost);
                break;
        }
        // The profit of the result is net sales less total cost, both with
        // two places, so exact. A judged profit rounded from more places (a
        // share of returns taken off) may gain up to a cent more.
        const Real profit_slack = &figures.profit == &result.profit_eur ? 0.0L : CENT;
        // Q stays below zero for every price less than room / rise_per_euro
        // above this one: the first that may reach the goal is that many
        // cents up, rounded up. TOLERANCE keeps the rounding up from passing
        // a price where Q would be exactly zero.
        const Real room = -q - TOLERANCE * (1.0L + std::fabs(q) + std::fabs(real(figures.profit))) -
                          _slack - profit_slack;
        if (!(room > 0)) return 1;
        const Real cents = std::ceil(room / _rise_per_euro * 100.0L);
        if (!(cents < static_cast<Real>(MAX_CENTS))) return MAX_CENTS;
        return std::max<std::int64_t>(1, static_cast<std::int64_t>(cents));
    }

private:
    // Room for the long double arithmetic and the calculator's quotients,
    // relative to the size of the figures (and at least a millionth of a
    // cent for small ones).
    static constexpr Real TOLERANCE = 1e-8L;

    TargetKind _kind;
    Real _goal = 0;  // the profit, or the ratio m the unrounded ratio needs
    Real _rise_per_euro = 1;
    Real _slack = 0;  // what Q may rise beyond rise_per_euro * price difference
};

PriceStepSearch::PriceStepSearch(const PricedCalculation& calculate, const CalculationInput& input,
                                 const PriceTarget& target)
    : _calculate(calculate), _target(target), _step(std::make_unique<const GoalStep>(input, target)) {}

PriceStepSearch::~PriceStepSearch() = default;

const CalculationResult& PriceStepSearch::result_at(std::int64_t cents) {
    if (_last && _last_cents == cents) return *_last;
    ++_calculations;
    _last.reset();
    // Built in place from the calculation's own return value.
    _last.emplace(Calculated{_calculate, price_of(cents)});
    _last_cents = cents;
    return *_last;
}

PriceStepSearch::Found PriceStepSearch::first_meeting(std::int64_t cents, std::int64_t last,
                                                      std::optional<std::int64_t> ending,
                                                      std::int64_t calculations) {
    if (ending) cents = with_ending(cents, *ending);
    const std::int64_t budget_end = _calculations + calculations;
    while (cents <= last) {
        if (_calculations >= budget_end && !(_last && _last_cents == cents)) return {std::nullopt, cents};
        const CalculationResult& result = result_at(cents);
        if (meets_target(result, _target)) return {cents, std::nullopt};
        cents += _step->cents_ahead(result);
        if (ending) cents = with_ending(cents, *ending);
    }
    return {};
}

std::int64_t PriceStepSearch::with_ending(std::int64_t cents, std::int64_t ending) {
    std::int64_t priced = cents / 100 * 100 + ending;
    if (priced < cents) priced += 100;
    return priced;
}

}  // namespace gewinnrechner
