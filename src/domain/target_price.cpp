#include "domain/target_price.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

#include "domain/formatting.h"
#include "domain/input_changes.h"
#include "domain/price_figures.h"
#include "domain/price_step_search.h"
#include "domain/returns.h"
#include "domain/target_price_bounds.h"
#include "domain/target_price_search.h"

// How the search works. It starts from the first price the bounds of
// target_price_bounds.h leave open (a straight line in the price and a
// slack around it that no price's figures can leave, per goal). From there
// it checks prices with the calculator itself and skips ahead from each that
// misses the goal (price_step_search.h); for everyday goals a few
// calculations find the price. Near the highest margin or markup the fees
// allow, the judged figure lies within its rounding room of the goal over a
// long stretch of prices, the steps shrink to a cent or two, and whether a
// price reaches the goal depends on how its figures happen to round. There
// the search hands over to the exact search on the figures in whole cents
// (price_figures.h, target_price_search.h), interval by interval, and the
// calculator confirms the price it finds. Every goal that some price up to
// TARGET_PRICE_MAXIMUM reaches gets its smallest such price; for every
// other the message says why none does.

namespace gewinnrechner {

const Decimal TARGET_PRICE_MAXIMUM = Decimal::parse("99999999.99");

namespace {

using namespace target_price_bounds;

// Calculations one stretch of the step search makes before it hands over
// to the exact search. A solve makes at most a few stretches, a search for
// the first price with a cost and a check of each price found: far fewer
// than 150 calculations.
constexpr std::int64_t STEP_CALCULATIONS = 12;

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
const std::string TOO_CLOSE_UNREACHABLE_MESSAGE =
    "Das Ziel liegt so knapp über dem, was mit diesen Gebühren höchstens erreichbar ist, dass es "
    "kein Preis erreicht.";
const std::string PLACES_MESSAGE =
    "Für Beträge mit mehr als neun Nachkommastellen lässt sich der Zielpreis so nah an dem, was "
    "mit diesen Gebühren höchstens erreichbar ist, nicht centgenau bestimmen.";
const std::string UNDECIDED_MESSAGE =
    "Für diese Eingaben lässt sich der Zielpreis so nah an dem, was mit diesen Gebühren höchstens "
    "erreichbar ist, nicht in vertretbarer Zeit centgenau bestimmen.";
const std::string DISAGREEMENT_MESSAGE =
    "Der Zielpreis lässt sich nicht bestimmen: Die Suche und die Rechnung ergeben für denselben "
    "Preis Verschiedenes.";

std::string above_maximum_message() {
    return "Das Ziel wird erst über dem höchsten Verkaufspreis von " +
           format_currency(TARGET_PRICE_MAXIMUM) + " erreicht.";
}

std::string too_close_above_maximum_message() {
    return "Das Ziel liegt so knapp unter dem, was mit diesen Gebühren höchstens erreichbar ist, "
           "dass es erst ein Preis über dem höchsten Verkaufspreis von " +
           format_currency(TARGET_PRICE_MAXIMUM) + " erreicht.";
}


std::string validation_message(const ValidationError& error) {
    std::string text = INVALID_INPUT_MESSAGE;
    for (const std::string& message : error.messages()) text += " " + message;
    return text;
}

// Why no price reaches the goal, where the bounds alone show it.
std::string unreachable_message(const GoalModel& model, const PriceTarget& target) {
    if (model.slope > 0) return above_maximum_message();
    if (model.profit_slope <= 0) return PERCENTAGES_MESSAGE;
    if (model.expected_profit_slope <= 0) return RETURNS_MESSAGE;
    if (target.kind == TargetKind::MARKUP_PERCENT) {
        return model.returns ? RETURNS_MARKUP_LIMIT_MESSAGE : MARKUP_LIMIT_MESSAGE;
    }
    return model.returns ? RETURNS_MARGIN_LIMIT_MESSAGE : MARGIN_LIMIT_MESSAGE;
}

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

// Why no price reaches the goal where the bounds left some open and the
// search found none: a goal within the rounding room of the highest figure
// the fees allow, reached only above the highest price where the figure
// still grows with the price.
std::string none_found_message(const GoalModel& model, const PriceTarget& target) {
    if (!(model.slope > 0)) return TOO_CLOSE_UNREACHABLE_MESSAGE;
    return target.kind == TargetKind::PROFIT_EUR ? above_maximum_message()
                                                 : too_close_above_maximum_message();
}

// The smallest price from `from` up to `last` that reaches the goal, ending
// in `ending` cents where given; or why it cannot be told.
struct Found {
    std::optional<std::int64_t> cents;
    std::string failure;
};

Found first_meeting(PriceStepSearch& steps, const CalculationInput& bare, const PriceTarget& target,
                    std::int64_t from, std::int64_t last, std::optional<std::int64_t> ending) {
    const PriceStepSearch::Found stepped = steps.first_meeting(from, last, ending, STEP_CALCULATIONS);
    if (!stepped.stopped_at) return {stepped.cents, {}};
    const std::optional<std::vector<PriceInterval>> intervals =
        goal_intervals(bare, target, *stepped.stopped_at, last);
    if (!intervals) return {std::nullopt, PLACES_MESSAGE};
    for (const PriceInterval& interval : *intervals) {
        const ReachingCent found = first_reaching_cent(interval.program, interval.first, interval.last,
                                                       ending ? 100 : 1, ending.value_or(0));
        if (!found.decided) return {std::nullopt, UNDECIDED_MESSAGE};
        if (!found.cents) continue;
        // The calculator has the last word on the price found.
        if (!meets_target(steps.result_at(*found.cents), target)) {
            return {std::nullopt, DISAGREEMENT_MESSAGE};
        }
        return {found.cents, {}};
    }
    return {};
}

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
    PriceStepSearch search(calculate, bare, target);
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
    if (zero_cost_meets_markup(model, target, [&]() -> const CalculationResult& { return search.result_at(1); })) {
        if (ending == PriceEnding::NONE) return {price_of(1), {}};
        reached = true;
        // The first price with the ending reaches the goal as well where it
        // has no cost yet; where it has one, so has every higher price, and
        // the goal line holds for all prices with the ending.
        if (judged_figures(search.result_at(ending_cents)).total_cost == Decimal(0)) {
            return {price_of(ending_cents), {}};
        }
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
        const auto has_cost = [&search](std::int64_t cents) {
            return judged_figures(search.result_at(cents)).total_cost != Decimal(0);
        };
        if (!has_cost(start)) {
            if (!has_cost(MAX_CENTS)) return no_price(NO_COST_MESSAGE);
            std::int64_t low = start;       // no cost here
            std::int64_t high = MAX_CENTS;  // a cost here
            while (high - low > 1) {
                const std::int64_t middle = low + (high - low) / 2;
                (has_cost(middle) ? high : low) = middle;
            }
            start = high;
        }
    }

    if (ending == PriceEnding::NONE) {
        const Found plain = first_meeting(search, bare, target, start, end, std::nullopt);
        if (!plain.failure.empty()) return no_price(plain.failure);
        if (!plain.cents) return no_price(none_found_message(model, target));
        return {price_of(*plain.cents), {}};
    }

    // No price below the target price reaches the goal, so the smallest
    // price with the ending that reaches it is at or above the target price
    // anyway: the search tries only prices with the ending, from the first
    // that may reach the goal, and needs the target price itself only to
    // tell why none does.
    const Found ended = first_meeting(search, bare, target, start, end, ending_cents);
    if (!ended.failure.empty()) return no_price(ended.failure);
    if (ended.cents) return {price_of(*ended.cents), {}};
    if (reached) return none_reaches({});
    const Found plain = first_meeting(search, bare, target, start, end, std::nullopt);
    if (!plain.failure.empty()) return no_price(plain.failure);
    if (!plain.cents) return no_price(none_found_message(model, target));
    reached = true;
    return none_reaches({});
}

}  // namespace

}  // namespace gewinnrechner
