#include "domain/target_price.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

#include "domain/formatting.h"
#include "domain/input_changes.h"
#include "domain/returns.h"
#include "domain/target_price_bounds.h"

// How the search works. It starts from the first price the bounds of
// target_price_bounds.h leave open (a straight line in the price and a
// slack around it that no price's figures can leave, per goal). From there
// it checks prices with the calculator itself, and where
// a price misses the goal it skips ahead by a step no price in between can
// beat. The step rests on what holds for the figures the goal is judged on,
// whatever the channel and whether or not sales carry VAT: net sales and
// total cost never fall as the price rises; net sales, a rounded share of at
// most the whole gross total, rise by no more whole cents than the price
// does; and the judged profit, net sales less costs (and less what returns
// may cost), rises by at most as much as the net sales (a cent more where it
// is rounded from more places). So Q rises from a calculated price to a
// higher one by at most (1 - m) times the price difference for a margin goal
// and by at most the price difference for a profit or markup goal (markup
// goals below zero add the rise of the cost, bounded from the percentages),
// and a price that misses by a shortfall d keeps every price less than d /
// (that rate) above it from reaching the goal. Profit is not monotone cent
// by cent, so the step is never taken from a bound on the line, only from the
// figures of a price actually calculated; with at least one cent per step,
// the first price reached that meets the goal is the smallest.
//
// Near the highest margin or markup the fees allow, Q lies within its
// rounding room of zero over a long stretch of prices, the steps shrink to a
// cent or two, and whether a price reaches the goal depends on how its
// figures happen to round. There the search stops after MAX_CALCULATIONS and
// says that no cent-exact price can be given.

namespace gewinnrechner {

const Decimal TARGET_PRICE_MAXIMUM = Decimal::parse("99999999.99");

namespace {

using namespace target_price_bounds;

// Calculations one solve makes at most, the price ending's included. Only a
// goal within the rounding room of what the fees allow at all needs more.
constexpr std::int64_t MAX_CALCULATIONS = 150;

const std::string INVALID_INPUT_MESSAGE = "Kein Zielpreis, weil die Eingaben ungültig sind:";
const std::string PERCENTAGES_MESSAGE =
    "Kein Preis erreicht das Ziel: Gebühren und Werbekosten in Prozent zehren den ganzen "
    "Nettopreis auf.";
const std::string MARGIN_OVER_100_MESSAGE =
    "Eine Gewinnmarge über 100 % erreicht kein Preis, denn der Gewinn ist nie größer als der "
    "Nettoumsatz.";
const std::string MARGIN_LIMIT_MESSAGE =
    "Diese Gewinnmarge erreicht kein Preis: Gebühren und Werbekosten in Prozent lassen keine so "
    "hohe Marge zu.";
const std::string MARKUP_LIMIT_MESSAGE =
    "Diesen Aufschlag erreicht kein Preis: Gebühren und Werbekosten in Prozent lassen keinen so "
    "hohen Aufschlag zu.";
const std::string NO_COST_MESSAGE =
    "Ohne Kosten gibt es keinen Aufschlag auf Kosten, daher erreicht kein Preis dieses Ziel.";
const std::string RETURNS_MESSAGE =
    "Kein Preis erreicht das Ziel: Bei dieser Retourenquote wächst der erwartete Gewinn nicht mit "
    "dem Preis.";
const std::string RETURNS_MARGIN_LIMIT_MESSAGE =
    "Diese Gewinnmarge erreicht kein Preis: Gebühren und Werbekosten in Prozent und die Retouren "
    "lassen keine so hohe Marge zu.";
const std::string RETURNS_MARKUP_LIMIT_MESSAGE =
    "Diesen Aufschlag erreicht kein Preis: Gebühren und Werbekosten in Prozent und die Retouren "
    "lassen keinen so hohen Aufschlag zu.";
const std::string TOO_CLOSE_MESSAGE =
    "Das Ziel liegt so nah an dem, was mit diesen Gebühren höchstens erreichbar ist, dass sich "
    "kein centgenauer Zielpreis bestimmen lässt.";

std::string above_maximum_message() {
    return "Das Ziel wird erst über dem höchsten Verkaufspreis von " +
           format_currency(TARGET_PRICE_MAXIMUM) + " erreicht.";
}


Decimal price_of(std::int64_t cents) {
    return Decimal::from_parts(false, static_cast<DecimalCoefficient>(cents), -2);
}


std::string validation_message(const ValidationError& error) {
    std::string text = INVALID_INPUT_MESSAGE;
    for (const std::string& message : error.messages()) text += " " + message;
    return text;
}

// Why no price reaches the goal, once the search has found none.
std::string unreachable_message(const GoalModel& model, const PriceTarget& target) {
    if (model.slope > 0) return above_maximum_message();
    if (model.profit_slope <= 0) return PERCENTAGES_MESSAGE;
    if (model.expected_profit_slope <= 0) return RETURNS_MESSAGE;
    if (target.kind == TargetKind::MARKUP_PERCENT) {
        return model.returns ? RETURNS_MARKUP_LIMIT_MESSAGE : MARKUP_LIMIT_MESSAGE;
    }
    return model.returns ? RETURNS_MARGIN_LIMIT_MESSAGE : MARGIN_LIMIT_MESSAGE;
}

// The figures a goal is judged on: the profit with the two bases of its
// ratios, and the rounded ratios themselves. meets_target and the search's
// step both read them here and nowhere else.
struct JudgedFigures {
    const Decimal& profit;
    const Decimal& sales_net;
    const Decimal& total_cost;
    const Decimal& margin_percent;
    const Decimal& markup_percent;
};

// The expected figures: without returns they are the plain ones.
JudgedFigures judged_figures(const CalculationResult& result) {
    return {result.expected_profit_eur, result.sales_net, result.total_cost,
            result.expected_margin_percent, result.expected_markup_on_total_cost_percent};
}

// How far a price that misses the goal lets the search skip. For a judged
// figure Q (below) that is at least 0 wherever the goal is met, Q at a higher
// price exceeds Q here by at most rise_per_euro * (price difference) + slack.
class GoalStep {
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

// The calculation of the searched input at one sales price.
using PricedCalculation = std::function<CalculationResult(const Decimal& sales_gross)>;

// Runs the calculations of one solve and counts them against the budget.
class PriceSearch {
public:
    PriceSearch(const PricedCalculation& calculate, const CalculationInput& input,
                const PriceTarget& target)
        : _calculate(calculate), _target(target), _step(input, target) {}

    // Null once the budget is spent; valid until the next call. The last
    // price asked for again costs no new calculation.
    const CalculationResult* result_at(std::int64_t cents) {
        if (_last && _last_cents == cents) return &*_last;
        if (++_calculations > MAX_CALCULATIONS) return nullptr;
        _last.reset();
        // Built in place from the calculation's own return value.
        _last.emplace(Calculated{_calculate, price_of(cents)});
        _last_cents = cents;
        return &*_last;
    }

    // The smallest price from `cents` up to `last` that reaches the goal,
    // trying only prices with `ending` (cents above the euro, or nothing).
    // Absent when none does; TOO_CLOSE_MESSAGE when the budget runs out.
    struct Found {
        std::optional<std::int64_t> cents;
        bool out_of_budget = false;
    };
    Found first_meeting(std::int64_t cents, std::int64_t last, std::optional<std::int64_t> ending) {
        if (ending) cents = with_ending(cents, *ending);
        while (cents <= last) {
            const CalculationResult* result = result_at(cents);
            if (!result) return {std::nullopt, true};
            if (meets_target(*result, _target)) return {cents, false};
            cents += _step.cents_ahead(*result);
            if (ending) cents = with_ending(cents, *ending);
        }
        return {};
    }

private:
    struct Calculated {
        const PricedCalculation& calculate;
        Decimal price;
        operator CalculationResult() const { return calculate(price); }
    };

    // The first price at or above `cents` that ends in `ending` cents.
    static std::int64_t with_ending(std::int64_t cents, std::int64_t ending) {
        std::int64_t priced = cents / 100 * 100 + ending;
        if (priced < cents) priced += 100;
        return priced;
    }

    const PricedCalculation& _calculate;
    const PriceTarget& _target;
    const GoalStep _step;
    std::int64_t _calculations = 0;
    std::optional<CalculationResult> _last;
    std::int64_t _last_cents = 0;
};

// With returns the expected profit can be negative where the total cost is
// still zero, but the markup is then zero, and a markup goal of zero or less
// is reached. The total cost never falls as the price rises: when the first
// cent has a cost, every price has one, and the goal line holds.
template <class ResultAtFirstCent>
bool zero_cost_meets_markup(const GoalModel& model, const PriceTarget& target,
                            ResultAtFirstCent&& result_at_first_cent) {
    return model.returns && target.kind == TargetKind::MARKUP_PERCENT &&
           target.value <= Decimal(0) && result_at_first_cent().total_cost == Decimal(0);
}

TargetPriceResult no_price(std::string message) { return {std::nullopt, std::move(message)}; }

}  // namespace

CalculationInput with_sales_gross(const CalculationInput& in, const Decimal& sales_gross) {
    return changed_input(in, InputChanges{.sales_gross = sales_gross});
}

CalculationInput target_price_input(const CalculationInput& input) {
    return changed_input(input, InputChanges{.sales_gross = price_of(1), .without_texts = true});
}


bool meets_target(const CalculationResult& result, const PriceTarget& target) {
    const JudgedFigures figures = judged_figures(result);
    switch (target.kind) {
        case TargetKind::PROFIT_EUR:
            return figures.profit >= target.value;
        case TargetKind::MARGIN_PERCENT:
            return figures.margin_percent >= target.value;
        case TargetKind::MARKUP_PERCENT:
            return figures.markup_percent >= target.value;
    }
    return false;
}

std::optional<Decimal> target_price_lower_bound(const CalculationInput& input,
                                                const PriceTarget& target) {
    try {
        ProfitCalculator().validate(with_sales_gross(input, price_of(1)));
    } catch (const ValidationError&) {
        return std::nullopt;
    }
    if (target.kind == TargetKind::MARGIN_PERCENT && target.value > HUNDRED) return std::nullopt;
    const std::vector<GoalModel> models = goal_models(input, target);
    if (zero_cost_meets_markup(models.front(), target, [&] {
            return ProfitCalculator().calculate(with_sales_gross(input, price_of(1)));
        })) {
        return price_of(1);
    }
    const std::optional<std::int64_t> first = first_candidate(models);
    if (!first || *first > MAX_CENTS) return std::nullopt;
    return price_of(*first);
}

TargetPriceResult solve_target_price(const ProfitCalculator& calculator,
                                     const CalculationInput& input, const PriceTarget& target) {
    return solve_target_price(calculator, input, target, PriceEnding::NONE);
}

namespace {

TargetPriceResult solve_validated(const PricedCalculation& calculate, const CalculationInput& bare,
                                  const PriceTarget& target, PriceEnding ending);

}  // namespace

// Both solves run on the input as a solve reads it (the calculator reads
// neither name nor note), validated once at 0,01 €: then it is valid at every
// price the search tries.
TargetPriceResult solve_target_price(const ProfitCalculator& calculator,
                                     const CalculationInput& input, const PriceTarget& target,
                                     PriceEnding ending) {
    const CalculationInput bare = target_price_input(input);
    std::optional<PreparedCalculation> prepared;
    try {
        prepared.emplace(calculator.prepare(bare));
    } catch (const ValidationError& error) {
        return no_price(validation_message(error));
    }
    const PricedCalculation calculate = [&prepared](const Decimal& sales_gross) {
        return prepared->at(sales_gross);
    };
    return solve_validated(calculate, bare, target, ending);
}

TargetPriceResult solve_target_price(const PriceCalculation& calculate,
                                     const CalculationInput& input, const PriceTarget& target,
                                     PriceEnding ending) {
    const CalculationInput bare = target_price_input(input);
    try {
        ProfitCalculator().validate(bare);
    } catch (const ValidationError& error) {
        return no_price(validation_message(error));
    }
    const PricedCalculation at_price = [&calculate, &bare](const Decimal& sales_gross) {
        return calculate(with_sales_gross(bare, sales_gross));
    };
    return solve_validated(at_price, bare, target, ending);
}

namespace {

TargetPriceResult solve_validated(const PricedCalculation& calculate, const CalculationInput& bare,
                                  const PriceTarget& target, PriceEnding ending) {
    if (target.kind == TargetKind::MARGIN_PERCENT && target.value > HUNDRED) {
        return no_price(MARGIN_OVER_100_MESSAGE);
    }

    const std::vector<GoalModel> models = goal_models(bare, target);
    // The last model describes the high prices that decide why none reaches the goal.
    const GoalModel& model = models.back();
    PriceSearch search(calculate, bare, target);
    const std::int64_t ending_cents = ending == PriceEnding::CENTS_99   ? 99
                                      : ending == PriceEnding::CENTS_95 ? 95
                                      : ending == PriceEnding::CENTS_90 ? 90
                                                                        : 0;
    // Whether some price is known to reach the goal: where none with the
    // ending does, the ending is why.
    bool reached = false;
    const auto none_reaches = [&](std::string why) {
        if (!reached) return no_price(std::move(why));
        return no_price("Mit der Preisendung " + std::string(PRICE_ENDING_LABELS[ending]) +
                        " erreicht kein Preis bis " + format_currency(TARGET_PRICE_MAXIMUM) +
                        " das Ziel.");
    };
    if (zero_cost_meets_markup(model, target, [&] { return *search.result_at(1); })) {
        if (ending == PriceEnding::NONE) return {price_of(1), {}};
        reached = true;
        // The first price with the ending reaches the goal as well where it
        // has no cost yet; where it has one, so has every higher price, and
        // the goal line holds for all prices with the ending.
        const CalculationResult* first_ended = search.result_at(ending_cents);
        if (!first_ended) return no_price(TOO_CLOSE_MESSAGE);
        if (judged_figures(*first_ended).total_cost == Decimal(0)) return {price_of(ending_cents), {}};
    }
    const std::optional<std::int64_t> first = first_candidate(models);
    if (!first) return none_reaches(unreachable_message(model, target));
    if (*first > MAX_CENTS) return none_reaches(above_maximum_message());
    std::int64_t start = *first;
    const std::int64_t end = last_candidate(models);

    // The markup stays zero while the total cost is zero, and the total cost
    // never falls as the price rises: a positive markup goal starts where the
    // first cost appears.
    if (target.kind == TargetKind::MARKUP_PERCENT && target.value > Decimal(0)) {
        const auto has_cost = [&search](std::int64_t cents) -> std::optional<bool> {
            const CalculationResult* result = search.result_at(cents);
            if (!result) return std::nullopt;
            return judged_figures(*result).total_cost != Decimal(0);
        };
        const std::optional<bool> cost_at_start = has_cost(start);
        if (!cost_at_start) return no_price(TOO_CLOSE_MESSAGE);
        if (!*cost_at_start) {
            const std::optional<bool> cost_at_end = has_cost(MAX_CENTS);
            if (!cost_at_end) return no_price(TOO_CLOSE_MESSAGE);
            if (!*cost_at_end) return no_price(NO_COST_MESSAGE);
            std::int64_t low = start;       // no cost here
            std::int64_t high = MAX_CENTS;  // a cost here
            while (high - low > 1) {
                const std::int64_t middle = low + (high - low) / 2;
                const std::optional<bool> cost = has_cost(middle);
                if (!cost) return no_price(TOO_CLOSE_MESSAGE);
                (*cost ? high : low) = middle;
            }
            start = high;
        }
    }

    if (ending == PriceEnding::NONE) {
        const PriceSearch::Found plain = search.first_meeting(start, end, std::nullopt);
        if (plain.out_of_budget) return no_price(TOO_CLOSE_MESSAGE);
        if (!plain.cents) return no_price(unreachable_message(model, target));
        return {price_of(*plain.cents), {}};
    }

    // No price below the target price reaches the goal, so the smallest
    // price with the ending that reaches it is at or above the target price
    // anyway: the search tries only prices with the ending, from the first
    // that may reach the goal, and needs the target price itself only to
    // tell why none does.
    const PriceSearch::Found ended = search.first_meeting(start, end, ending_cents);
    if (ended.out_of_budget) return no_price(TOO_CLOSE_MESSAGE);
    if (ended.cents) return {price_of(*ended.cents), {}};
    if (reached) return none_reaches({});
    const PriceSearch::Found plain = search.first_meeting(start, end, std::nullopt);
    if (plain.out_of_budget) return no_price(TOO_CLOSE_MESSAGE);
    if (!plain.cents) return no_price(unreachable_message(model, target));
    reached = true;
    return none_reaches({});
}

}  // namespace

}  // namespace gewinnrechner
