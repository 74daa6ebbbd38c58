/*
 * Turns LocalDateTime values into ISO text and back, reads the local clock, and defines equality
 * for the records declared in the header. Parsing runs in two stages: the digit reader checks the
 * shape of the text and fills the fields, then the ranges are tested against the calendar. A saved
 * calculation compares equal through the operators of its input and its result, so a change to
 * either carries over to it.
 */
#include "domain/models.h"

#include "domain/input_fields.h"

#include <charconv>
#include <cstdio>
#include <ctime>

namespace gewinnrechner {

namespace {

// Reads exactly `width` digits at `pos`.
bool read_number(std::string_view text, std::size_t pos, std::size_t width, int& out) {
    // Checked before any indexing, so a text that is too short gives false and leaves out
    // untouched.
    if (pos + width > text.size()) return false;
    // Testing each character first keeps out a minus sign, which from_chars would accept, so a
    // parsed number cannot be negative.
    for (std::size_t i = pos; i < pos + width; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
    }
    // The result code can be ignored: only digits remain, and the widths used here, 4 and 2, fit
    // an int.
    std::from_chars(text.data() + pos, text.data() + pos + width, out);
    return true;
}

// The month must already be within 1 to 12, because it indexes the table.
int days_in_month(int year, int month) {
    static constexpr int DAYS[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // By this rule 2024 and 2000 are leap years, while 1900 is not: it divides by 100 but not by
    // 400.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : DAYS[month - 1];
}

}  // namespace

LocalDateTime LocalDateTime::now() {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    // std::tm counts years from 1900 and months from 0, so tm_year 124 and tm_mon 0 become January
    // 2024.
    return LocalDateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                         local.tm_hour,        local.tm_min,     local.tm_sec};
}

LocalDateTime LocalDateTime::parse_iso(std::string_view text) {
    LocalDateTime v;
    // The length test comes first so that the fixed positions up to index 18 exist; && stops at
    // the first mismatch.
    const bool shape = text.size() >= 19 && read_number(text, 0, 4, v.year) && text[4] == '-' &&
                       read_number(text, 5, 2, v.month) && text[7] == '-' &&
                       read_number(text, 8, 2, v.day) && (text[10] == 'T' || text[10] == ' ') &&
                       read_number(text, 11, 2, v.hour) && text[13] == ':' &&
                       read_number(text, 14, 2, v.minute) && text[16] == ':' &&
                       read_number(text, 17, 2, v.second);
    // Exactly 19 characters means the text ends with the seconds. Anything longer must be a
    // fraction, so a trailing "Z" or an offset is rejected.
    bool rest_ok = text.size() == 19;
    // The fraction needs at least one digit: a text ending in "30." has 20 characters and fails.
    // Its digits are checked but not kept.
    if (shape && !rest_ok && text[19] == '.' && text.size() > 20) {
        rest_ok = true;
        for (std::size_t i = 20; i < text.size(); ++i) {
            if (text[i] < '0' || text[i] > '9') rest_ok = false;
        }
    }
    // The order matters: the month is known to be valid before days_in_month uses it. 2023-02-29
    // fails here, as that February has 28 days. Hour, minute and second need no lower bound, since
    // only digits were read.
    if (!shape || !rest_ok || v.month < 1 || v.month > 12 || v.day < 1 ||
        v.day > days_in_month(v.year, v.month) || v.hour > 23 || v.minute > 59 || v.second > 59) {
        throw std::invalid_argument("Invalid isoformat string: '" + std::string(text) + "'");
    }
    return v;
}

std::string LocalDateTime::to_iso() const {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d", year, month, day, hour,
                  minute, second);
    return buffer;
}

bool operator==(const CalculationInput& a, const CalculationInput& b) {
    bool equal = true;
    // The visitor hands over a pointer to each member, which is applied to both records. The walk
    // goes on after a difference, but && then skips further comparisons and keeps the result
    // false.
    for_each_input_field([&](const FieldInfo&, auto member, auto) {
        equal = equal && field_values_equal(a.*member, b.*member);
    });
    return equal;
}

// The fields are listed by hand. A field added to CalculationResult must be added here too, or
// results that differ only there count as equal.
bool operator==(const CalculationResult& a, const CalculationResult& b) {
    return a.sales_gross_total.identical(b.sales_gross_total) &&
           a.sales_net.identical(b.sales_net) &&
           a.platform_percent_fee_value.identical(b.platform_percent_fee_value) &&
           a.platform_fixed_fee_value.identical(b.platform_fixed_fee_value) &&
           a.platform_total_fee.identical(b.platform_total_fee) &&
           a.ad_percent_fee_value.identical(b.ad_percent_fee_value) &&
           a.ad_total_cost.identical(b.ad_total_cost) && a.total_cost.identical(b.total_cost) &&
           a.profit_eur.identical(b.profit_eur) &&
           a.profit_margin_percent.identical(b.profit_margin_percent) &&
           a.markup_on_total_cost_percent.identical(b.markup_on_total_cost_percent) &&
           a.ebay_fee_vat.identical(b.ebay_fee_vat) &&
           a.ebay_fee_gross.identical(b.ebay_fee_gross) &&
           a.ebay_payout_after_fees.identical(b.ebay_payout_after_fees) &&
           a.amazon_fee_basis.identical(b.amazon_fee_basis) &&
           a.amazon_fee_vat.identical(b.amazon_fee_vat) &&
           a.amazon_fee_gross.identical(b.amazon_fee_gross) &&
           a.goods_net.identical(b.goods_net) &&
           a.shipping_charge_net.identical(b.shipping_charge_net) &&
           a.shipping_surplus_net.identical(b.shipping_surplus_net) &&
           a.ad_vat.identical(b.ad_vat) && a.amazon_fba_vat.identical(b.amazon_fba_vat) &&
           a.return_loss.identical(b.return_loss) &&
           a.expected_profit_eur.identical(b.expected_profit_eur) &&
           a.expected_margin_percent.identical(b.expected_margin_percent) &&
           a.expected_markup_on_total_cost_percent.identical(
               b.expected_markup_on_total_cost_percent);
}

// The id takes part, so a preset without one differs from a preset with one even if all other
// values match. New fields have to be added by hand here as well.
bool operator==(const Preset& a, const Preset& b) {
    return a.name == b.name && a.channel == b.channel &&
           a.vat_rate_percent.identical(b.vat_rate_percent) &&
           a.shipping_cost.identical(b.shipping_cost) &&
           a.paypal_percent_fee.identical(b.paypal_percent_fee) &&
           a.paypal_fixed_fee.identical(b.paypal_fixed_fee) &&
           a.platform_percent_fee.identical(b.platform_percent_fee) &&
           a.platform_fixed_fee.identical(b.platform_fixed_fee) &&
           a.ad_percent_fee.identical(b.ad_percent_fee) &&
           a.ad_fixed_cost.identical(b.ad_fixed_cost) && a.amazon_tariff == b.amazon_tariff &&
           a.amazon_category == b.amazon_category && a.ebay_profit_mode == b.ebay_profit_mode &&
           a.amazon_profit_mode == b.amazon_profit_mode &&
           a.amazon_fulfillment_mode == b.amazon_fulfillment_mode &&
           a.amazon_fee_basis_mode == b.amazon_fee_basis_mode &&
           a.amazon_fba_fulfillment_fee_net.identical(b.amazon_fba_fulfillment_fee_net) &&
           a.amazon_fba_storage_cost_net.identical(b.amazon_fba_storage_cost_net) &&
           a.amazon_fba_additional_cost_net.identical(b.amazon_fba_additional_cost_net) &&
           a.amazon_preparation_cost_net.identical(b.amazon_preparation_cost_net) &&
           a.preset_id == b.preset_id;
}

bool operator==(const SavedCalculation& a, const SavedCalculation& b) {
    return a.created_at == b.created_at && a.calculation_input == b.calculation_input &&
           a.calculation_result == b.calculation_result && a.calculation_id == b.calculation_id;
}

}  // namespace gewinnrechner
