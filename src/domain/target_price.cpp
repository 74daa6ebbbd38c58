#include "domain/target_price.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

#include "domain/formatting.h"
#include "domain/input_changes.h"
#include "domain/returns.h"

// How the search works. With every input field fixed but the sales price s,
// each figure of the calculation is a rounded linear function of x = s +
// customer shipping charge. Dropping the roundings gives straight lines: net
// sales x / r (r = 1 + VAT rate), costs K + k * x. Every rounded line of the
// calculation moves its value by at most half a cent from the straight line,
// and the steps after it carry that error on with a known factor, so each
// figure stays within a slack of its line that follows from the input alone.
//
// A goal becomes "Q >= 0" for a Q built from net sales and total cost:
//   profit  >= g:  N - C - g                     (exact)
//   margin  >= g:  N * (1 - m) - C, m = (g - 0.005) / 100
//   markup  >= g:  N - (1 + m) * C
// The rounded margin and markup can reach g only when the unrounded ratio is
// at least g - 0.005, so the last two are necessary conditions.
// With returns at a rate q the goal is judged on the expected profit
// E = (1 - q) * (N - C) - q * L, where L, the loss of one return, is bounded
// below by a line of its own (Amazon's kept fee, which is capped, by zero):
//   profit  >= g:  E - g,   margin >= g:  E - m * N,   markup >= g:  E - m * C
// which without returns are the three lines above. Q's line plus
// its slack is an upper bound of Q; below the price where that bound turns
// negative no price can reach the goal.
//
// From there the search checks prices with the calculator itself, and where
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

using Real = long double;

constexpr std::int64_t MAX_CENTS = 9'999'999'999;
// Calculations one solve makes at most, the price ending's included. Only a
// goal within the rounding room of what the fees allow at all needs more.
constexpr std::int64_t MAX_CALCULATIONS = 150;
constexpr Real HALF_CENT = 0.005L;
constexpr Real CENT = 0.01L;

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

Real real(const Decimal& value) {
    Real magnitude = static_cast<Real>(value.coefficient());
    const std::int64_t exponent = value.exponent();
    if (exponent == -2) {
        magnitude /= 100.0L;
    } else if (exponent != 0) {
        magnitude *= std::pow(10.0L, static_cast<Real>(exponent));
    }
    return value.is_negative() ? -magnitude : magnitude;
}

// Half a cent when a value with more than two places is added before a
// rounding (the sum is then really rounded), else nothing.
Real rounding_slack(const Decimal& value) { return value.scale() > 2 ? HALF_CENT : 0.0L; }

Decimal price_of(std::int64_t cents) {
    return Decimal::from_parts(false, static_cast<DecimalCoefficient>(cents), -2);
}

const Decimal& zero_money() {
    static const Decimal zero = Decimal::parse("0.00");
    return zero;
}

// Q's straight line q0 + slope * x and the slack within which Q stays.
struct GoalModel {
    Real charge = 0;        // customer shipping charge: x = s + charge
    Real q0 = 0;
    Real slope = 0;
    Real slack = 0;
    Real profit_slope = 0;  // what one more euro of x adds to the profit line
    Real expected_profit_slope = 0;  // the same for the expected profit
    bool returns = false;
};

// How the fee Amazon keeps of a return, a share of its fee up to a cap, is
// bounded below: by the share of the fee's line, or by the cap. The smaller
// of the two is a lower bound, so a goal can be reached only where one of the
// two models allows it.
enum class KeptFeeBound { SHARE, CAP };

GoalModel goal_model(const CalculationInput& in, const PriceTarget& target,
                     KeptFeeBound kept_fee_bound = KeptFeeBound::SHARE) {
    const bool shop = in.channel == Channel::SHOP;
    const bool ebay = in.channel == Channel::EBAY;
    const bool amazon = in.channel == Channel::AMAZON;
    const bool small_business = in.tax_status == TaxStatus::SMALL_BUSINESS;
    const Real h = HALF_CENT;

    GoalModel model;
    const Real r = small_business ? 1.0L : 1.0L + real(in.vat_rate_percent) / 100.0L;
    const Real fee_vat = real(in.fee_vat_rate_percent) / 100.0L;
    const Decimal fee_vat_rate = percent_to_fraction(in.fee_vat_rate_percent);
    model.charge = real(in.shipping_charge_gross);
    const Real slack_gross = rounding_slack(in.shipping_charge_gross);
    const Real slack_net = slack_gross / r + h;

    const bool net_basis = amazon && in.amazon_fee_basis_mode == AmazonFeeBasisMode::NET_SALES;
    const Real basis_share = net_basis ? 1.0L / r : 1.0L;
    const Real slack_basis = net_basis ? slack_net : slack_gross;

    const Decimal& percent = shop ? in.paypal_percent_fee : in.platform_percent_fee;
    const Decimal& fixed = shop ? in.paypal_fixed_fee : in.platform_fixed_fee;
    const Real p = real(percent) / 100.0L;
    const Real f = real(fixed);
    const Real slack_percent_fee = percent.is_zero() ? 0.0L : p * slack_basis + h;
    const Real slack_total_fee = slack_percent_fee + rounding_slack(fixed);
    const bool gross_fee = !shop && (small_business ||
                                     (ebay && in.ebay_profit_mode == ProfitMode::CONSERVATIVE_CASH) ||
                                     (amazon && in.amazon_profit_mode == ProfitMode::CONSERVATIVE_CASH));
    const Real w = gross_fee ? 1.0L + fee_vat : 1.0L;
    // The fee's VAT is one more rounding; fee plus VAT add up exactly.
    const Real slack_fee = gross_fee ? w * slack_total_fee + h : slack_total_fee;

    // A small business pays VAT on its advertising too: one more rounding.
    const bool ad_with_vat = small_business && !shop;
    const Real ad_w = ad_with_vat ? 1.0L + fee_vat : 1.0L;
    const Decimal& ad_percent = shop ? zero_money() : in.ad_percent_fee;
    const Decimal& ad_fixed = shop ? zero_money() : in.ad_fixed_cost;
    const Real a = real(ad_percent) / 100.0L;
    const Real af = real(ad_fixed);
    const Real slack_ad = ad_w * (ad_percent.is_zero() ? 0.0L : a * slack_net + h) +
                          rounding_slack(ad_fixed) + (ad_with_vat ? h : 0.0L);

    const bool fba = amazon && in.amazon_fulfillment_mode == AmazonFulfillmentMode::FBA;
    Decimal fba_total = zero_money();
    if (fba) {
        const Decimal amazon_fees = in.amazon_fba_fulfillment_fee_net + in.amazon_fba_storage_cost_net +
                                    in.amazon_fba_additional_cost_net;
        const Decimal fba_vat = small_business ? round_money(amazon_fees * fee_vat_rate) : zero_money();
        fba_total = round_money(amazon_fees + in.amazon_preparation_cost_net + fba_vat);
    }
    const Decimal shipping_value = fba ? zero_money() : in.shipping_cost;
    const Decimal fixed_cost = in.purchase_net + shipping_value + fba_total;
    const Real k0 = real(fixed_cost) + w * f + ad_w * af;
    const Real k1 = w * p * basis_share + ad_w * a / r;
    const Real slack_cost = slack_fee + slack_ad + rounding_slack(fixed_cost);

    // The loss of one return, bounded below by l0 + l1 * x - slack_loss.
    const Real q = real(in.return_rate_percent) / 100.0L;
    model.returns = q > 0;
    Real l0 = 0.0L;
    Real l1 = 0.0L;
    Real slack_loss = 0.0L;
    if (model.returns) {
        Decimal loss_fixed = shipping_value + fba_total + in.return_cost +
                             round_money(percent_to_fraction(in.unsellable_return_percent) * in.purchase_net);
        if (!amazon) {
            // The kept fixed fee, with its VAT where that is a cost.
            loss_fixed = loss_fixed + fixed;
            if (gross_fee) loss_fixed = loss_fixed + round_money(fixed * fee_vat_rate);
        }
        if (ebay) {
            loss_fixed = loss_fixed + in.ad_fixed_cost;
            if (small_business) loss_fixed = loss_fixed + round_money(in.ad_fixed_cost * fee_vat_rate);
        }
        l0 = real(loss_fixed);
        slack_loss = h;
        if (amazon) {
            // All the advertising, and the kept fee with its VAT where that
            // is a cost.
            l0 += ad_w * af;
            l1 = ad_w * a / r;
            slack_loss += slack_ad;
            const Real share = real(AMAZON_KEPT_FEE_SHARE);
            const Real kept_w = gross_fee ? 1.0L + fee_vat : 1.0L;
            if (kept_fee_bound == KeptFeeBound::SHARE) {
                l0 += kept_w * share * f;
                l1 += kept_w * share * p * basis_share;
                slack_loss += kept_w * (share * slack_total_fee + h);
            } else {
                l0 += kept_w * real(AMAZON_KEPT_FEE_CAP);
            }
            if (gross_fee) slack_loss += h;
        }
    }

    // The figures have two places: reaching the goal means reaching it
    // rounded up to whole cents (or hundredths of a per cent).
    const Real goal = real(target.value.quantize(MONEY_QUANTIZER, Rounding::CEILING));
    // The margin or markup the unrounded ratio must at least reach, a little
    // lower still for the calculator's 28-digit quotient.
    const Real ratio = (goal - h) / 100.0L - 1e-18L * (1.0L + std::fabs(goal));
    const Real kept = 1.0L - q;  // the share of orders not returned
    Real c_net = kept;
    Real c_cost = kept;
    Real constant = 0.0L;
    switch (target.kind) {
        case TargetKind::PROFIT_EUR:
            constant = goal;
            break;
        case TargetKind::MARGIN_PERCENT:
            c_net = kept - ratio;
            break;
        case TargetKind::MARKUP_PERCENT:
            c_cost = kept + ratio;
            break;
    }
    model.q0 = -c_cost * k0 - q * l0 - constant;
    model.slope = c_net / r - c_cost * k1 - q * l1;
    model.profit_slope = 1.0L / r - k1;
    model.expected_profit_slope = kept * model.profit_slope - q * l1;
    // Room for the long double arithmetic itself, far above its real error.
    const Real largest_x = static_cast<Real>(MAX_CENTS) / 100.0L + std::fabs(model.charge);
    const Real magnitude = 1.0L + std::fabs(c_net) * largest_x / r +
                           std::fabs(c_cost) * (std::fabs(k0) + largest_x * std::fabs(k1)) +
                           q * (l0 + largest_x * l1) + std::fabs(constant);
    // The expected profit is rounded once more.
    model.slack = std::fabs(c_net) * slack_net + std::fabs(c_cost) * slack_cost + q * slack_loss +
                  (model.returns ? h : 0.0L) + 1e-12L * magnitude;
    return model;
}

Real line_at(const GoalModel& model, std::int64_t cents) {
    return model.q0 + model.slope * (static_cast<Real>(cents) / 100.0L + model.charge);
}

// The first cent that may reach the goal (MAX_CENTS + 1 when none in range
// may), or nothing when the bound rules out every price.
std::optional<std::int64_t> first_candidate(const GoalModel& model) {
    if (model.slope > 0) {
        const Real x = (-model.slack - model.q0) / model.slope;
        const Real cents = (x - model.charge) * 100.0L;
        if (!(cents > 2)) return 1;
        if (cents > static_cast<Real>(MAX_CENTS) + 2) return MAX_CENTS + 1;
        // One cent lower for the floating-point division.
        return std::max<std::int64_t>(1, static_cast<std::int64_t>(std::floor(cents)) - 1);
    }
    if (line_at(model, 1) + model.slack < 0) return std::nullopt;
    return 1;
}

// The last cent that may reach the goal.
std::int64_t last_candidate(const GoalModel& model) {
    if (model.slope >= 0) return MAX_CENTS;
    const Real x = (-model.slack - model.q0) / model.slope;
    const Real cents = (x - model.charge) * 100.0L;
    if (cents > static_cast<Real>(MAX_CENTS) - 2) return MAX_CENTS;
    return std::max<std::int64_t>(0, static_cast<std::int64_t>(std::ceil(cents)) + 1);
}

// The goal's models: for Amazon with returns one per bound of the kept fee.
std::vector<GoalModel> goal_models(const CalculationInput& in, const PriceTarget& target) {
    std::vector<GoalModel> models{goal_model(in, target)};
    if (models.front().returns && in.channel == Channel::AMAZON) {
        models.push_back(goal_model(in, target, KeptFeeBound::CAP));
    }
    return models;
}

// The first cent that one of the models allows.
std::optional<std::int64_t> first_candidate(const std::vector<GoalModel>& models) {
    std::optional<std::int64_t> first;
    for (const GoalModel& model : models) {
        const std::optional<std::int64_t> own = first_candidate(model);
        if (own && (!first || *own < *first)) first = own;
    }
    return first;
}

std::int64_t last_candidate(const std::vector<GoalModel>& models) {
    std::int64_t last = 0;
    for (const GoalModel& model : models) last = std::max(last, last_candidate(model));
    return last;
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
