#include "domain/price_figures.h"

#include <algorithm>

#include "domain/calculator.h"
#include "domain/cost_parts.h"
#include "domain/returns.h"

// Every amount below is in cents. With s the price, the calculation's steps
// become (r = 1 + VAT rate, p, a, v, q the fee, advertising, fee VAT and
// return rates as shares, rnd rounding half away from zero):
//   gross total    G = s + rnd(shipping charge)
//   net sales      N = rnd(G / r), or G for a small business
//   fee            T = rnd(p * G or p * N) + rnd(fixed fee)
//   fee VAT        V = rnd(v * T), where it is a cost
//   advertising    A = rnd(a * N) + rnd(fixed advertising) + rnd(v * (rnd(a * N) + fixed advertising))
//                      for a small business, without the last term otherwise
//   total cost     C = T (+ V) + A + rnd(purchase, shipping and FBA costs)
//   profit         P = N - C
//   loss of a return  L = Amazon: min(rnd(share * T), cap) (+ its VAT) + A + rnd(the rest);
//                      else a constant
//   expected profit   E = rnd((1 - q) * P - q * L), P without returns
// Adding an amount of two places to one of more places and rounding gives
// the first plus the second rounded, as long as both are not negative:
// that is how the sums of the calculator split into whole cents here.

namespace gewinnrechner {

namespace {

// Values with more places than this are left to the calculator alone.
constexpr std::int64_t MAX_PLACES = 9;

constexpr WholeNumber power_of_ten(std::int64_t exponent) {
    WholeNumber power = 1;
    for (std::int64_t i = 0; i < exponent; ++i) power *= 10;
    return power;
}

constexpr WholeNumber LARGEST_COEFFICIENT = power_of_ten(20);

struct Fraction {
    WholeNumber numerator = 0;
    WholeNumber denominator = 1;
};

// value / 10^shift in lowest terms: shift 2 turns a percentage into a
// share, shift -2 euros into cents.
std::optional<Fraction> fraction_of(const Decimal& value, std::int64_t shift) {
    DecimalCoefficient coefficient = value.coefficient();
    if (coefficient == 0) return Fraction{};
    std::int64_t exponent = value.exponent();
    while (exponent < 0 && coefficient % 10 == 0) {
        coefficient /= 10;
        ++exponent;
    }
    exponent -= shift;
    if (coefficient > static_cast<DecimalCoefficient>(LARGEST_COEFFICIENT) ||
        exponent + shift < -MAX_PLACES || exponent > 12) {
        return std::nullopt;
    }
    Fraction fraction{static_cast<WholeNumber>(coefficient), 1};
    if (exponent >= 0) {
        fraction.numerator *= power_of_ten(exponent);
    } else {
        fraction.denominator = power_of_ten(-exponent);
    }
    if (value.is_negative()) fraction.numerator = -fraction.numerator;
    const WholeNumber common = greatest_common_divisor(fraction.numerator, fraction.denominator);
    return Fraction{fraction.numerator / common, fraction.denominator / common};
}

// An amount rounded to whole cents, as round_money rounds it.
std::optional<WholeNumber> cents(const Decimal& amount) {
    const std::optional<Fraction> rounded = fraction_of(round_money(amount), -2);
    if (!rounded) return std::nullopt;
    return rounded->numerator;
}

// Collects the conversions and says at the end whether all succeeded.
class Reader {
public:
    Fraction share(const Decimal& percent) { return _take(fraction_of(percent, 2)); }
    Fraction plain(const Decimal& value) { return _take(fraction_of(value, 0)); }
    Fraction in_cents(const Decimal& amount) { return _take(fraction_of(amount, -2)); }
    WholeNumber rounded_cents(const Decimal& amount) {
        const std::optional<WholeNumber> value = cents(amount);
        if (!value) _ok = false;
        return value.value_or(0);
    }
    bool ok() const { return _ok; }

private:
    Fraction _take(const std::optional<Fraction>& fraction) {
        if (!fraction) _ok = false;
        return fraction.value_or(Fraction{});
    }
    bool _ok = true;
};

const Decimal& zero_money() {
    static const Decimal zero = Decimal::parse("0.00");
    return zero;
}

}  // namespace

std::optional<CalculationFigures> calculation_figures(const CalculationInput& in, KeptFeeCap cap) {
    const bool shop = in.channel == Channel::SHOP;
    const bool amazon = in.channel == Channel::AMAZON;
    const bool small_business = in.tax_status == TaxStatus::SMALL_BUSINESS;
    const bool net_basis = amazon && in.amazon_fee_basis_mode == AmazonFeeBasisMode::NET_SALES;
    const bool fee_vat_counts = fee_vat_is_cost(in);
    const Decimal fee_vat_rate = percent_to_fraction(in.fee_vat_rate_percent);
    const Decimal& fixed_fee = shop ? in.paypal_fixed_fee : in.platform_fixed_fee;
    const Decimal& ad_fixed = shop ? zero_money() : in.ad_fixed_cost;

    Reader read;
    const Fraction vat = read.share(in.vat_rate_percent);
    const Fraction fee_rate = read.share(shop ? in.paypal_percent_fee : in.platform_percent_fee);
    const Fraction fee_vat = read.share(in.fee_vat_rate_percent);
    const Fraction ad_rate = read.share(shop ? zero_money() : in.ad_percent_fee);
    const Fraction ad_fixed_cents = read.in_cents(ad_fixed);
    const WholeNumber charge = read.rounded_cents(in.shipping_charge_gross);
    const WholeNumber fixed_fee_cents = read.rounded_cents(fixed_fee);
    const WholeNumber ad_fixed_rounded = read.rounded_cents(ad_fixed);

    // The costs no price changes, as the calculator adds them up.
    const Decimal fba_vat =
        amazon_ships(in) && small_business
            ? round_money((in.amazon_fba_fulfillment_fee_net + in.amazon_fba_storage_cost_net +
                           in.amazon_fba_additional_cost_net) *
                          fee_vat_rate)
            : zero_money();
    const Decimal shipping_value = counted_shipping_cost(in);
    const Decimal fba_total = counted_fba_cost(in, fba_vat);
    const WholeNumber fixed_cost = read.rounded_cents(in.purchase_net + shipping_value + fba_total);

    CalculationFigures figures;
    FigureProgram& program = figures.program;
    const int gross = program.add_sum({{FigureProgram::PRICE, 1}}, charge);
    // r = (denominator + numerator) / denominator
    const int net = small_business ? gross
                                   : program.add_rounded({{gross, vat.denominator}}, 0,
                                                         vat.denominator + vat.numerator);
    const int percent_fee = program.add_rounded({{net_basis ? net : gross, fee_rate.numerator}}, 0,
                                                fee_rate.denominator);
    const int total_fee = program.add_sum({{percent_fee, 1}}, fixed_fee_cents);
    const int fee_vat_figure =
        fee_vat_counts ? program.add_rounded({{total_fee, fee_vat.numerator}}, 0, fee_vat.denominator) : -1;
    const int ad_percent = program.add_rounded({{net, ad_rate.numerator}}, 0, ad_rate.denominator);
    // A small business pays VAT on all its advertising:
    // (ad_percent + n / d) * v = (ad_percent * d + n) * v / d.
    const int ad_vat =
        small_business && !shop
            ? program.add_rounded({{ad_percent, ad_fixed_cents.denominator * fee_vat.numerator}},
                                  ad_fixed_cents.numerator * fee_vat.numerator,
                                  ad_fixed_cents.denominator * fee_vat.denominator)
            : -1;
    figures.sales_net = net;
    figures.total_cost = program.add_sum(
        {{total_fee, 1}, {fee_vat_figure, 1}, {ad_percent, 1}, {ad_vat, 1}}, ad_fixed_rounded + fixed_cost);
    const int profit = program.add_sum({{net, 1}, {figures.total_cost, -1}});
    figures.judged_profit = profit;

    if (!in.return_rate_percent.is_zero()) {
        // What one return loses apart from Amazon's kept fee and the
        // advertising: the calculator's own rule with neither.
        const OrderFigures without_fees{
            .sales_net = zero_money(),
            .total_cost = zero_money(),
            .profit_eur = zero_money(),
            .profit_margin_percent = zero_money(),
            .markup_on_total_cost_percent = zero_money(),
            .shipping_cost_value = shipping_value,
            .amazon_fba_cost_total = fba_total,
            .platform_fixed_fee_value = fixed_fee,
            .platform_total_fee = zero_money(),
            .ad_total_cost = zero_money(),
            .fee_vat_rate = fee_vat_rate,
            .fee_vat_is_cost = fee_vat_counts,
        };
        const WholeNumber base_loss = read.rounded_cents(return_figures(in, without_fees).return_loss);
        int loss;
        if (amazon) {
            const Fraction share = read.plain(AMAZON_KEPT_FEE_SHARE);
            const int kept_fee =
                cap == KeptFeeCap::BELOW
                    ? program.add_rounded({{total_fee, share.numerator}}, 0, share.denominator)
                    : program.add_sum({}, read.rounded_cents(AMAZON_KEPT_FEE_CAP));
            if (cap == KeptFeeCap::BELOW) figures.kept_fee = kept_fee;
            const int kept_fee_vat =
                fee_vat_counts ? program.add_rounded({{kept_fee, fee_vat.numerator}}, 0, fee_vat.denominator)
                               : -1;
            loss = program.add_sum({{kept_fee, 1}, {kept_fee_vat, 1}, {ad_percent, 1}, {ad_vat, 1}},
                                   ad_fixed_rounded + base_loss);
        } else {
            loss = program.add_sum({}, base_loss);
        }
        const Fraction rate = read.share(in.return_rate_percent);
        figures.judged_profit = program.add_rounded(
            {{profit, rate.denominator - rate.numerator}, {loss, -rate.numerator}}, 0, rate.denominator);
    }
    if (!read.ok()) return std::nullopt;
    return figures;
}

void add_goal(CalculationFigures& figures, const PriceTarget& target, bool without_cost) {
    FigureProgram& program = figures.program;
    // The figures have two places: a goal with more is reached where its
    // value rounded up to them is.
    const Decimal ceiling = target.value.quantize(MONEY_QUANTIZER, Rounding::CEILING);
    const WholeNumber goal =
        (ceiling.is_negative() ? -1 : 1) * static_cast<WholeNumber>(ceiling.coefficient());
    if (target.kind == TargetKind::PROFIT_EUR) {
        program.add_sum({{figures.judged_profit, 1}}, -goal);
        return;
    }
    if (target.kind == TargetKind::MARKUP_PERCENT && without_cost) {
        program.add_sum({}, goal <= 0 ? 0 : -1);
        return;
    }
    // The ratio E / B in hundredths of a per cent, rounded half away from
    // zero, reaches g where 10000 * E / B >= g - 1/2, or > where g is 0 or
    // less (a tie below zero rounds down).
    const int basis = target.kind == TargetKind::MARGIN_PERCENT ? figures.sales_net : figures.total_cost;
    program.add_sum({{figures.judged_profit, 20000}, {basis, -(2 * goal - 1)}}, goal <= 0 ? -1 : 0);
}

std::optional<std::vector<PriceInterval>> goal_intervals(const CalculationInput& input,
                                                         const PriceTarget& target,
                                                         std::int64_t first, std::int64_t last) {
    const std::optional<CalculationFigures> below = calculation_figures(input, KeptFeeCap::BELOW);
    if (!below) return std::nullopt;
    // The first price from `first` on at which a figure that never falls
    // as the price rises exceeds `limit`; last + 1 when none does.
    const auto first_above = [&](int figure, WholeNumber limit) {
        std::int64_t low = first - 1;  // at or below the limit (or before the range)
        std::int64_t high = last + 1;  // above it (or after the range)
        while (high - low > 1) {
            const std::int64_t middle = low + (high - low) / 2;
            (below->program.value(middle, figure) > limit ? high : low) = middle;
        }
        return high;
    };
    std::int64_t capped = last + 1;
    if (below->kept_fee >= 0) {
        const std::optional<WholeNumber> cap = cents(AMAZON_KEPT_FEE_CAP);
        if (!cap) return std::nullopt;
        capped = first_above(below->kept_fee, *cap);
    }
    std::int64_t costed = first;
    if (target.kind == TargetKind::MARKUP_PERCENT) costed = first_above(below->total_cost, 0);

    std::vector<std::int64_t> edges{first, capped, costed, last + 1};
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    std::vector<PriceInterval> intervals;
    for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
        const std::int64_t from = edges[i];
        const std::int64_t to = edges[i + 1] - 1;
        if (from > last) break;
        std::optional<CalculationFigures> figures =
            from >= capped ? calculation_figures(input, KeptFeeCap::REACHED) : below;
        if (!figures) return std::nullopt;
        add_goal(*figures, target, from < costed);
        intervals.push_back({from, to, std::move(figures->program)});
    }
    return intervals;
}

}  // namespace gewinnrechner
