#include "domain/target_price_bounds.h"

#include <algorithm>
#include <cmath>

#include "domain/formatting.h"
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

namespace gewinnrechner::target_price_bounds {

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

const Decimal& zero_money() {
    static const Decimal zero = Decimal::parse("0.00");
    return zero;
}

Real line_at(const GoalModel& model, std::int64_t cents) {
    return model.q0 + model.slope * (static_cast<Real>(cents) / 100.0L + model.charge);
}

namespace {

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

}  // namespace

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

}  // namespace gewinnrechner::target_price_bounds
