/*
 * Turns a saved calculation into one line of semicolon-separated German text, appended to a string
 * the caller owns. append_csv_header writes the column names from a fixed table and
 * append_csv_record writes the values in the same order, so the two must change together. Free
 * text passes through a formula guard and quoting, amounts through a digit writer of their own,
 * while times and labels are appended directly. Nothing is remembered between calls: the caller
 * puts the header at the start and the records behind it.
 */
#include "storage/csv_export.h"

#include <array>
#include <cstdint>

namespace gewinnrechner {

namespace {

// A name's position is its only link to append_csv_record: the n-th entry heads the n-th field
// written there. With fewer than 53 names the array would still compile and end in empty headers,
// so a new column needs the size, the name and the field changed in step.
constexpr std::array<std::string_view, 53> CSV_HEADERS{
    "Zeitpunkt",
    "Produkt",
    "Kanal",
    "Artikel brutto",
    "Gesamtverkauf brutto",
    "Verkauf netto",
    "Warenwert netto",
    "Versand vom Kunden netto",
    "Versandüberschuss netto vor Zahlungsgebühr",
    "Tatsächliche Versandkosten netto",
    "Einkauf netto",
    "Versand vom Kunden brutto",
    "Versandkosten netto",
    "PayPal-Gebühr in %",
    "PayPal-Gebühr fix",
    "PayPal-Gebühr variabel",
    "PayPal-Gebühr gesamt",
    "Amazon-Tarif",
    "Amazon-Kategorie",
    "Amazon-Fulfillment",
    "Amazon-Gebührenbasis Modus",
    "Amazon-Gewinnmodus",
    "Amazon-Gebührenbasis",
    "Amazon-Gebühr USt",
    "Amazon-Gebühr brutto",
    "FBA Versandgebühr netto",
    "FBA Lagerkosten netto",
    "FBA Zusatzkosten netto",
    "Vorbereitung/Verpackung netto",
    "Plattformgebühr in %",
    "Plattformgebühr fix",
    "Plattformgebühr variabel",
    "Plattformgebühr gesamt",
    "Werbekosten in %",
    "Werbekosten fix",
    "Werbekosten variabel",
    "Werbekosten gesamt",
    "Gesamtkosten",
    "Gewinn in €",
    "Gewinnmarge in %",
    "Aufschlag auf Gesamtkosten in %",
    "Notiz",
    "Besteuerung",
    "USt auf Gebühren in %",
    "Werbekosten USt",
    "FBA-Gebühren USt",
    "Retourenquote in %",
    "Unverkäuflicher Anteil in %",
    "Kosten je Retoure",
    "Verlust je Retoure",
    "Erwarteter Gewinn in €",
    "Erwartete Gewinnmarge in %",
    "Erwarteter Aufschlag in %",
};

// Belongs to the check for exponent -2 in append_csv_decimal: after rounding to these places, the
// last two digits of the coefficient are the ones behind the comma.
const Decimal TWO_PLACES = Decimal::parse("0.01");

// Takes 0 to 99 only: 7 gives "07", but 100 would give ':' as its first character, because nothing
// is carried into a third place.
void _append_two_digits(std::string& out, int value) {
    out += static_cast<char>('0' + value / 10);
    out += static_cast<char>('0' + value % 10);
}

// DD.MM.YYYY HH:MM:SS
void _append_csv_time(std::string& out, const LocalDateTime& time) {
    _append_two_digits(out, time.day);
    out += '.';
    _append_two_digits(out, time.month);
    out += '.';
    // Two pairs make the year, so 2024 is written as 20 and 24, and 987 comes out as "0987". A
    // year outside this range does not fit the pairs and is written at its natural length, with
    // its sign.
    if (time.year >= 0 && time.year <= 9999) {
        _append_two_digits(out, time.year / 100);
        _append_two_digits(out, time.year % 100);
    } else {
        out += std::to_string(time.year);
    }
    out += ' ';
    _append_two_digits(out, time.hour);
    out += ':';
    _append_two_digits(out, time.minute);
    out += ':';
    _append_two_digits(out, time.second);
}

// Fields are written without quoting only when they need none.
bool _needs_quotes(std::string_view field) {
    // A comma is not in the list: the separator is ';', so a text like "rot, blau" can stand bare.
    for (const char c : field) {
        if (c == ';' || c == '"' || c == '\r' || c == '\n') return true;
    }
    return false;
}

void _append_quoted_if_needed(std::string& out, std::string_view field) {
    if (!_needs_quotes(field)) {
        out += field;
        return;
    }
    out += '"';
    for (const char c : field) {
        // An inner quote is written twice so that a reader does not take it for the closing one:
        // 5" Rohr becomes "5"" Rohr".
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

}  // namespace

void append_csv_text(std::string& out, std::string_view text) {
    // The guard comes before the quoting, so the apostrophe ends up inside the quotes: =1;2 is
    // written as "'=1;2". Amounts do not pass through here, which is why a negative number keeps
    // its bare minus sign.
    if (!text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos) {
        // The end of `out` serves as scratch space: the guarded text is built there, copied out,
        // cut off again and then appended in its final form. `text` must not point into `out`,
        // because the first append may move the buffer.
        const std::size_t start = out.size();
        out += '\'';
        out += text;
        const std::string guarded = out.substr(start);
        out.resize(start);
        _append_quoted_if_needed(out, guarded);
        return;
    }
    _append_quoted_if_needed(out, text);
}

void append_csv_decimal(std::string& out, const Decimal& value) {
    // The digits with exactly two places. Most stored amounts have two places
    // already and fit 64 bits; only the others need the rounding.
    DecimalCoefficient coefficient = value.coefficient();
    // With exponent -2 the coefficient is already the amount in hundredths, so 12.34 gives 1234. A
    // value such as 1234.5 becomes 123450 here.
    if (value.exponent() != -2) coefficient = value.quantize(TWO_PLACES, Rounding::HALF_EVEN).coefficient();
    // The text is written from its end: the two places, the comma, the
    // integer part with a point before every group of three, the sign.
    char text[64];  // sign, 39 digits, 12 group points, comma
    char* const end = text + sizeof text;
    char* start = end;
    int written = 0;  // digits so far
    // Takes digits from the last to the first and puts a mark in front of the digits already
    // there. For 123450 the digits 0 and 5 come first, then the comma before 4, then 3 and 2; at 1
    // five digits are written, (5 - 2) % 3 is 0, and the point goes in: "1.234,50".
    const auto put_digit = [&](int digit) {
        if (written == 2) {
            *--start = ',';
        } else if (written > 2 && (written - 2) % 3 == 0) {
            *--start = '.';
        }
        *--start = static_cast<char>('0' + digit);
        ++written;
    };
    // Both loops produce the same digits; the first merely divides in 64 bits when the coefficient
    // fits. The condition `written < 3` forces one digit before the comma, so 0 becomes "0,00" and
    // 5 becomes "0,05".
    if (coefficient <= UINT64_MAX) {
        for (auto c = static_cast<std::uint64_t>(coefficient); c != 0 || written < 3; c /= 10) {
            put_digit(static_cast<int>(c % 10));
        }
    } else {
        for (DecimalCoefficient c = coefficient; c != 0 || written < 3; c /= 10) {
            put_digit(static_cast<int>(c % 10));
        }
    }
    // The sign comes from the value before rounding, so a small negative amount whose digits round
    // to zero still shows a minus.
    if (value.is_negative()) *--start = '-';
    out.append(start, end);
}

void append_csv_header(std::string& out) {
    // The UTF-8 byte-order mark belongs at the very start of a file, so this function has to be
    // the first to append to the buffer.
    out += "\xEF\xBB\xBF";
    bool first = true;
    for (const std::string_view header : CSV_HEADERS) {
        if (!first) out += ';';
        first = false;
        _append_quoted_if_needed(out, header);
    }
    out += "\r\n";
}

void append_csv_record(std::string& out, const SavedCalculation& calculation) {
    const CalculationInput& input = calculation.calculation_input;
    const CalculationResult& result = calculation.calculation_result;
    const bool shop = input.channel == Channel::SHOP;
    // This helper and the ones below end their field with ';', so a call is one whole column and
    // the order of the calls is the order of the columns.
    const auto number = [&](const Decimal& value) {
        append_csv_decimal(out, value);
        out += ';';
    };
    // For other channels the field stays empty but its separator is still written, so the later
    // columns keep their places.
    const auto shop_only = [&](const Decimal& value) {
        if (shop) append_csv_decimal(out, value);
        out += ';';
    };
    const auto shop_or_zero = [&](const Decimal& value) {
        if (shop) {
            append_csv_decimal(out, value);
        } else {
            out += "0,00";
        }
        out += ';';
    };
    const auto text = [&](std::string_view value) {
        append_csv_text(out, value);
        out += ';';
    };
    // The German labels are plain words that need neither guard nor quotes.
    const auto label = [&](std::string_view value) {
        // Nothing is escaped here, so a label containing ';' would shift the columns after it.
        out += value;
        out += ';';
    };

    _append_csv_time(out, calculation.created_at);
    out += ';';
    text(input.product_name);
    label(CHANNEL_LABELS[input.channel]);
    number(input.sales_gross);
    number(result.sales_gross_total);
    number(result.sales_net);
    shop_only(result.goods_net);
    shop_only(result.shipping_charge_net);
    shop_only(result.shipping_surplus_net);
    // The shipping cost is written twice: here for the shop channel only, and three columns
    // further on for any channel.
    shop_only(input.shipping_cost);
    number(input.purchase_net);
    number(input.shipping_charge_gross);
    number(input.shipping_cost);
    number(input.paypal_percent_fee);
    number(input.paypal_fixed_fee);
    // The two PayPal amounts are the platform fee results, shown only for the shop. The same two
    // results appear again under the platform fee columns, there without regard to the channel.
    shop_or_zero(result.platform_percent_fee_value);
    shop_or_zero(result.platform_total_fee);
    label(AMAZON_TARIFF_LABELS[input.amazon_tariff]);
    label(AMAZON_CATEGORY_LABELS[input.amazon_category]);
    label(AMAZON_FULFILLMENT_MODE_LABELS[input.amazon_fulfillment_mode]);
    label(AMAZON_FEE_BASIS_MODE_LABELS[input.amazon_fee_basis_mode]);
    label(AMAZON_PROFIT_MODE_LABELS[input.amazon_profit_mode]);
    number(result.amazon_fee_basis);
    number(result.amazon_fee_vat);
    number(result.amazon_fee_gross);
    number(input.amazon_fba_fulfillment_fee_net);
    number(input.amazon_fba_storage_cost_net);
    number(input.amazon_fba_additional_cost_net);
    number(input.amazon_preparation_cost_net);
    number(input.platform_percent_fee);
    number(result.platform_fixed_fee_value);
    number(result.platform_percent_fee_value);
    number(result.platform_total_fee);
    number(input.ad_percent_fee);
    number(input.ad_fixed_cost);
    number(result.ad_percent_fee_value);
    number(result.ad_total_cost);
    number(result.total_cost);
    number(result.profit_eur);
    number(result.profit_margin_percent);
    number(result.markup_on_total_cost_percent);
    text(input.note);
    label(TAX_STATUS_LABELS[input.tax_status]);
    number(input.fee_vat_rate_percent);
    number(result.ad_vat);
    number(result.amazon_fba_vat);
    number(input.return_rate_percent);
    number(input.unsellable_return_percent);
    number(input.return_cost);
    number(result.return_loss);
    number(result.expected_profit_eur);
    number(result.expected_margin_percent);
    // The last field is written without the helper, since a trailing ';' would add a 54th, empty
    // field.
    append_csv_decimal(out, result.expected_markup_on_total_cost_percent);
    out += "\r\n";
}

}  // namespace gewinnrechner
