#include "domain/returns.h"

#include <cstdint>

#include "domain/calculator.h"

namespace gewinnrechner {

const Decimal AMAZON_KEPT_FEE_SHARE = Decimal::parse("0.20");
const Decimal AMAZON_KEPT_FEE_CAP = Decimal::parse("5.00");

namespace {

const Decimal& zero_money() {
    static const Decimal zero = Decimal::parse("0.00");
    return zero;
}

// A percent value as a fraction. Multiplying by 0.01 gives exactly what the
// division by 100 gives, without a division.
Decimal fraction(const Decimal& percent) {
    static const Decimal one_hundredth = Decimal::parse("0.01");
    return percent * one_hundredth;
}

// What one returned order loses.
Decimal return_loss(const CalculationInput& input, const OrderFigures& order) {
    const bool ebay = input.channel == Channel::EBAY;
    const bool amazon = input.channel == Channel::AMAZON;
    const bool small_business = input.tax_status == TaxStatus::SMALL_BUSINESS;
    const Decimal& zero = zero_money();

    // The fee the marketplace keeps: PayPal and eBay their fixed fee per
    // order, Amazon a share of its whole fee up to the cap.
    Decimal kept_fee = order.platform_fixed_fee_value;
    if (amazon) {
        kept_fee = round_money(order.platform_total_fee * AMAZON_KEPT_FEE_SHARE);
        if (kept_fee > AMAZON_KEPT_FEE_CAP) kept_fee = AMAZON_KEPT_FEE_CAP;
    }
    const Decimal kept_fee_vat =
        order.fee_vat_is_cost ? round_money(kept_fee * order.fee_vat_rate) : zero;

    // Advertising already spent: Amazon all of it, eBay its fixed part.
    Decimal kept_advertising = zero;
    if (amazon) {
        kept_advertising = order.ad_total_cost;
    } else if (ebay) {
        kept_advertising = input.ad_fixed_cost;
        if (small_business) {
            kept_advertising =
                kept_advertising + round_money(input.ad_fixed_cost * order.fee_vat_rate);
        }
    }

    const Decimal unsellable =
        round_money(fraction(input.unsellable_return_percent) * input.purchase_net);
    return round_money(order.shipping_cost_value + order.amazon_fba_cost_total + input.return_cost +
                       kept_fee + kept_fee_vat + kept_advertising + unsellable);
}

}  // namespace

Decimal percent_of(const Decimal& numerator, const Decimal& denominator) {
    if (denominator.is_zero()) return Decimal();
    // Two amounts of two places: the quotient in hundredths of a per cent,
    // rounded half up, in whole numbers. Below 10^23 cents the exact quotient
    // lies further from a half hundredth than the 28-digit quotient's
    // rounding can move it, so both give the same figure, sign of a zero
    // included.
    static constexpr DecimalCoefficient LIMIT = static_cast<DecimalCoefficient>(100'000'000'000) * 1'000'000'000'000;
    if (numerator.exponent() == -2 && denominator.exponent() == -2 && numerator.coefficient() < LIMIT) {
        const DecimalCoefficient divisor = denominator.coefficient();
        const DecimalCoefficient scaled = numerator.coefficient() * 10'000;
        DecimalCoefficient hundredths;
        DecimalCoefficient rest;
        if ((scaled >> 64) == 0 && (divisor >> 64) == 0) {
            // Everyday amounts: one 64-bit division.
            const auto small_scaled = static_cast<std::uint64_t>(scaled);
            const auto small_divisor = static_cast<std::uint64_t>(divisor);
            hundredths = small_scaled / small_divisor;
            rest = small_scaled % small_divisor;
        } else {
            hundredths = scaled / divisor;
            rest = scaled % divisor;
        }
        if (rest >= divisor - rest) ++hundredths;
        return Decimal::from_parts(numerator.is_negative() != denominator.is_negative(), hundredths, -2);
    }
    return round_percent((numerator / denominator) * HUNDRED);
}

ReturnFigures return_figures(const CalculationInput& input, const OrderFigures& order) {
    if (input.return_rate_percent == Decimal(0)) {
        return ReturnFigures{
            .return_loss = zero_money(),
            .expected_profit_eur = order.profit_eur,
            .expected_margin_percent = order.profit_margin_percent,
            .expected_markup_on_total_cost_percent = order.markup_on_total_cost_percent,
        };
    }
    const Decimal loss = return_loss(input, order);
    const Decimal rate = fraction(input.return_rate_percent);
    const Decimal expected = round_money((ONE - rate) * order.profit_eur - rate * loss);
    return ReturnFigures{
        .return_loss = loss,
        .expected_profit_eur = expected,
        .expected_margin_percent = percent_of(expected, order.sales_net),
        .expected_markup_on_total_cost_percent = percent_of(expected, order.total_cost),
    };
}

}  // namespace gewinnrechner
