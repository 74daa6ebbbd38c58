/*
 * Converts amounts between decimals and the doubles of two-place fields, and works out what a form
 * would give back for a stored input. Each amount a channel uses goes from decimal to double, is
 * rounded, bounded to its field's range and read back as a decimal; unused amounts become a shared
 * zero.
 */
#include "ui/channel/form_values.h"

#include <QString>
#include <algorithm>

#include "domain/input_changes.h"

namespace gewinnrechner {

// Parsed from "0.00" so that it carries two places like the amounts read from a field. The static
// lives until the program ends, so callers may keep the reference.
const Decimal& zero_two_places() {
    static const Decimal zero = Decimal::parse("0.00");
    return zero;
}

double decimal_to_field_value(const Decimal& value) {
    if (value.is_zero()) return 0.0;
    if (value.adjusted() > 15) return value.is_negative() ? -1e16 : 1e16;
    // Anything this small rounds to 0.00 at two places anyway.
    if (value.adjusted() < -12) return 0.0;
    return QString::fromStdString(value.to_string()).toDouble() + 0.0;
}

Decimal field_value_to_decimal(double value) {
    // Adding +0.0 turns a negative zero into a positive one.
    return Decimal::parse(QString::number(value + 0.0, 'f', 2).toStdString());
}

namespace {

// What a two-place spin box of the range 0..maximum holds after being set
// to the value: rounded to its places first, then bounded.
Decimal held(const Decimal& value, double maximum) {
    // Rounding before bounding matters at the edges: with a maximum of 99.99, 99.996 first becomes
    // 100.00 and is then clamped to 99.99. A value of -0.004 becomes -0.00, passes the clamp and
    // loses its sign in field_value_to_decimal.
    const double rounded = QString::number(decimal_to_field_value(value), 'f', 2).toDouble();
    return field_value_to_decimal(std::clamp(rounded, 0.0, maximum));
}

std::string held_text(const std::string& text) {
    // Cut first, trim second: leading blanks count towards the length, so 40000 blanks followed by
    // a word leave an empty text.
    return QString::fromStdString(text).left(TEXT_FIELD_MAXIMUM_LENGTH).trimmed().toStdString();
}

}  // namespace

// The channel comes from the argument, not from the stored input. Shop keeps the PayPal fees and
// zeroes platform and ad costs, the other channels do the reverse, and the Amazon modes and costs
// survive for Amazon alone. Tariff and category are fixed even there, while the eBay profit mode
// is carried over for every channel.
CalculationInput input_as_form_holds(Channel channel, const CalculationInput& stored) {
    const bool shop = channel == Channel::SHOP;
    const bool amazon = channel == Channel::AMAZON;
    const Decimal& zero = zero_two_places();
    auto money = [](const Decimal& value) { return held(value, MONEY_MAXIMUM); };
    auto percent = [](const Decimal& value) { return held(value, PERCENT_MAXIMUM); };
    return CalculationInput{
        .channel = channel,
        .purchase_net = money(stored.purchase_net),
        .shipping_cost = money(stored.shipping_cost),
        .sales_gross = money(stored.sales_gross),
        .vat_rate_percent = held(stored.vat_rate_percent, VAT_MAXIMUM),
        .shipping_charge_gross = money(stored.shipping_charge_gross),
        .paypal_percent_fee = shop ? percent(stored.paypal_percent_fee) : zero,
        .paypal_fixed_fee = shop ? money(stored.paypal_fixed_fee) : zero,
        .platform_percent_fee = shop ? zero : percent(stored.platform_percent_fee),
        .platform_fixed_fee = shop ? zero : money(stored.platform_fixed_fee),
        .ad_percent_fee = shop ? zero : percent(stored.ad_percent_fee),
        .ad_fixed_cost = shop ? zero : money(stored.ad_fixed_cost),
        .amazon_tariff = AmazonTariff::INDIVIDUAL,
        .amazon_category = AmazonCategory::PET_SUPPLIES,
        .ebay_profit_mode = stored.ebay_profit_mode,
        .amazon_profit_mode = amazon ? stored.amazon_profit_mode : ProfitMode::NET_BUSINESS,
        .amazon_fulfillment_mode = amazon ? stored.amazon_fulfillment_mode : AmazonFulfillmentMode::FBM,
        .amazon_fee_basis_mode =
            amazon ? stored.amazon_fee_basis_mode : AmazonFeeBasisMode::GROSS_TRANSACTION,
        .amazon_fba_fulfillment_fee_net = amazon ? money(stored.amazon_fba_fulfillment_fee_net) : zero,
        .amazon_fba_storage_cost_net = amazon ? money(stored.amazon_fba_storage_cost_net) : zero,
        .amazon_fba_additional_cost_net = amazon ? money(stored.amazon_fba_additional_cost_net) : zero,
        .amazon_preparation_cost_net = amazon ? money(stored.amazon_preparation_cost_net) : zero,
        .product_name = held_text(stored.product_name),
        .note = held_text(stored.note),
        .tax_status = stored.tax_status,
        .fee_vat_rate_percent = held(stored.fee_vat_rate_percent, VAT_MAXIMUM),
        .return_rate_percent = percent(stored.return_rate_percent),
        .unsellable_return_percent = percent(stored.unsellable_return_percent),
        .return_cost = money(stored.return_cost),
    };
}

CalculationInput with_tax_settings(const CalculationInput& input, TaxStatus status,
                                   const Decimal& fee_vat_rate_percent) {
    // Only the two named changes are set. The rate is passed on as given, without the rounding and
    // clamping that input_as_form_holds applies.
    return changed_input(input, InputChanges{.tax_status = status, .fee_vat_rate_percent = fee_vat_rate_percent});
}

}  // namespace gewinnrechner
