/*
 * Turns amounts and percentages into profit figures for one sale and checks or reads the numbers
 * that go in. A CalculationInput first passes validate, which gathers its complaints into one
 * ValidationError. The PreparedCalculation constructor then does the steps that no sales price
 * changes, and at finishes the result for one price, so a search over prices repeats just the
 * second half. Money is rounded to cents at each intermediate step, and later steps build on the
 * rounded values, so the order of the roundings is part of the result.
 */
#include "domain/calculator.h"

#include <charconv>
#include <string>

#include "domain/cost_parts.h"
#include "domain/input_changes.h"
#include "domain/returns.h"

namespace gewinnrechner {

const Decimal MONEY_QUANTIZER = Decimal::parse("0.01");
const Decimal PERCENT_QUANTIZER = Decimal::parse("0.01");
const Decimal HUNDRED{100};
const Decimal ONE{1};

// The order of the rows is the order in which validate reports field messages. The member pointers
// let validate walk the fields in one loop, so a numeric field without a row here would miss its
// sign check. The array size has to follow the number of rows.
const std::array<FieldLabel, 19> FIELD_LABELS{{
    {"purchase_net", "Einkauf netto", &CalculationInput::purchase_net},
    {"shipping_cost", "Versandkosten", &CalculationInput::shipping_cost},
    {"sales_gross", "Verkaufspreis brutto", &CalculationInput::sales_gross},
    {"vat_rate_percent", "Umsatzsteuer", &CalculationInput::vat_rate_percent},
    {"shipping_charge_gross", "Versand vom Kunden brutto",
     &CalculationInput::shipping_charge_gross},
    {"paypal_percent_fee", "PayPal-Gebühr in Prozent", &CalculationInput::paypal_percent_fee},
    {"paypal_fixed_fee", "PayPal-Gebühr fix", &CalculationInput::paypal_fixed_fee},
    {"platform_percent_fee", "Plattformgebühr in Prozent",
     &CalculationInput::platform_percent_fee},
    {"platform_fixed_fee", "Plattformgebühr fix", &CalculationInput::platform_fixed_fee},
    {"ad_percent_fee", "Werbekosten in Prozent", &CalculationInput::ad_percent_fee},
    {"ad_fixed_cost", "Werbekosten fix", &CalculationInput::ad_fixed_cost},
    {"amazon_fba_fulfillment_fee_net", "FBA Versandgebühr netto",
     &CalculationInput::amazon_fba_fulfillment_fee_net},
    {"amazon_fba_storage_cost_net", "FBA Lagerkosten netto",
     &CalculationInput::amazon_fba_storage_cost_net},
    {"amazon_fba_additional_cost_net", "FBA Zusatzkosten netto",
     &CalculationInput::amazon_fba_additional_cost_net},
    {"amazon_preparation_cost_net", "Vorbereitungs- und Verpackungskosten netto",
     &CalculationInput::amazon_preparation_cost_net},
    {"fee_vat_rate_percent", "Umsatzsteuer auf Gebühren", &CalculationInput::fee_vat_rate_percent},
    {"return_rate_percent", "Retourenquote in Prozent", &CalculationInput::return_rate_percent},
    {"unsellable_return_percent", "Unverkäuflicher Anteil in Prozent",
     &CalculationInput::unsellable_return_percent},
    {"return_cost", "Kosten je Retoure", &CalculationInput::return_cost},
}};

std::string_view field_label(std::string_view field) {
    for (const auto& entry : FIELD_LABELS) {
        if (entry.field == field) return entry.label;
    }
    // An unknown name gives an empty view rather than an error, so callers must be ready for a
    // field without a label.
    return {};
}

namespace {

std::string join_lines(const std::vector<std::string>& messages) {
    std::string text;
    for (std::size_t i = 0; i < messages.size(); ++i) {
        if (i > 0) text += '\n';
        text += messages[i];
    }
    return text;
}

// A zero with two decimal places. Amounts that do not apply to a channel start from it and so
// carry the same scale as the values round_money returns, unlike a plain Decimal().
const Decimal ZERO_MONEY = Decimal::parse("0.00");

// White space as Unicode's White_Space property and the usual text functions
// know it: ASCII blanks and controls, the information separators U+001C to
// U+001F, next line, the no-break spaces, the typographic spaces, the line and
// paragraph separators and the ideographic space.
bool is_white_space(char32_t c) {
    // The largest code point here is U+3000, which takes three bytes in UTF-8. The two scanning
    // helpers below rely on that when they stop after three bytes.
    return (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x20) || c == 0x85 || c == 0xA0 ||
           c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 ||
           c == 0x202F || c == 0x205F || c == 0x3000;
}

// UTF-8 continuation bytes have the bit form 10xxxxxx: 0xA0 masked with 0xC0 gives 0x80, while a
// lead byte such as 0xC2 gives 0xC0.
bool is_continuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// The code point of the well-formed UTF-8 sequence text[begin, end), or a
// value that is no white space when it is none.
char32_t code_point(std::string_view text, std::size_t begin, std::size_t end) {
    // The cast comes first because char may be signed, and a negative byte would spoil the masks
    // and comparisons. The lead byte is checked against the length; that the following bytes are
    // continuation bytes is left to the callers, whose loops ensure it.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const std::size_t length = end - begin;
    if (length == 1 && byte(begin) < 0x80) return byte(begin);
    if (length == 2 && (byte(begin) & 0xE0) == 0xC0) {
        return (char32_t(byte(begin) & 0x1F) << 6) | (byte(begin + 1) & 0x3F);
    }
    if (length == 3 && (byte(begin) & 0xF0) == 0xE0) {
        return (char32_t(byte(begin) & 0x0F) << 12) | (char32_t(byte(begin + 1) & 0x3F) << 6) |
               (byte(begin + 2) & 0x3F);
    }
    // Reached by a stray continuation byte, a cut sequence or a four-byte character of which the
    // caller took three bytes. The replacement character is not in the white space list, so
    // trimming stops there.
    return 0xFFFD;
}

// Length of the white space character that starts at `begin`, 0 if none.
std::size_t white_space_at_start(std::string_view text, std::size_t begin, std::size_t end) {
    // Needs begin < end. The lead byte is taken unseen and up to two continuation bytes follow:
    // for a no-break space, C2 A0, next ends two bytes on, code_point gives (0x02 << 6) | 0x20 =
    // 0xA0, and the length is 2.
    std::size_t next = begin + 1;
    while (next < end && next - begin < 3 && is_continuation(text[next])) ++next;
    return is_white_space(code_point(text, begin, next)) ? next - begin : 0;
}

// Length of the white space character that ends at `end`, 0 if none.
std::size_t white_space_at_end(std::string_view text, std::size_t begin, std::size_t end) {
    // Needs end > begin, or the subtraction would step outside the range. It walks back over
    // continuation bytes to the lead byte, so a multi-byte space is removed whole and not cut in
    // the middle.
    std::size_t first = end - 1;
    while (first > begin && end - first < 3 && is_continuation(text[first])) --first;
    return is_white_space(code_point(text, first, end)) ? end - first : 0;
}

}  // namespace

// The base class is initialised before messages_, so join_lines still reads the full list before
// it is moved away.
ValidationError::ValidationError(std::vector<std::string> messages)
    : std::invalid_argument(join_lines(messages)), messages_(std::move(messages)) {}

Decimal round_money(const Decimal& value) { return value.quantize(MONEY_QUANTIZER, Rounding::HALF_UP); }

Decimal round_percent(const Decimal& value) {
    return value.quantize(PERCENT_QUANTIZER, Rounding::HALF_UP);
}

Decimal percent_to_fraction(const Decimal& value) { return value / HUNDRED; }

Decimal decimal_from_value(const Decimal& value) { return value; }

Decimal decimal_from_value(std::int64_t value) { return Decimal(static_cast<long long>(value)); }

// Without this overload a plain int would convert equally well to std::int64_t and to double, and
// the call would be ambiguous.
Decimal decimal_from_value(int value) { return Decimal(value); }

Decimal decimal_from_value(double value) {
    // The shortest digits that read back as the same double, in scientific
    // form: the plain form would spell out every binary digit of a large
    // value (1.2345678901234568e+20 as 123456789012345683968).
    char buffer[64];
    // The shortest scientific form of a double needs at most 24 characters, such as a sign, 17
    // digits with a point and e-308, so the buffer has room to spare. to_chars also ignores the
    // locale, so the decimal mark is a point.
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    if (error != std::errc{}) throw InvalidOperation("cannot convert double to decimal");
    // inf and nan are not decimal numbers; parse rejects them.
    const Decimal read = Decimal::parse(std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
    // A whole number is written without exponent where it fits the
    // coefficient (3 as 3, 1e+20 as 100000000000000000000), as its plain text
    // would read.
    if (read.exponent() > 0 && read.adjusted() < Decimal::MAX_COEFFICIENT_DIGITS) {
        // For 30.0 the text is 3e+01, read as coefficient 3 with exponent 1; one multiplication by
        // ten makes it 30 with exponent 0. The test above keeps the widened coefficient within its
        // digit limit, and larger values keep their exponent.
        DecimalCoefficient coefficient = read.coefficient();
        for (std::int64_t k = 0; k < read.exponent(); ++k) coefficient *= 10;
        return Decimal::from_parts(read.is_negative(), coefficient, 0);
    }
    return read;
}

Decimal decimal_from_value(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end) {
        const std::size_t length = white_space_at_start(text, begin, end);
        if (length == 0) break;
        begin += length;
    }
    // Uses the begin already moved by the first loop as its lower bound, so text of nothing but
    // white space ends with begin == end and is refused as empty below.
    while (end > begin) {
        const std::size_t length = white_space_at_end(text, begin, end);
        if (length == 0) break;
        end -= length;
    }
    std::string normalized(text.substr(begin, end - begin));
    if (normalized.empty()) throw InvalidOperation("empty text is not a decimal number");
    const bool comma = normalized.find(',') != std::string::npos;
    const bool point = normalized.find('.') != std::string::npos;
    // Once there is a comma it is the decimal mark, and points are dropped as thousands
    // separators: "1.234,56" becomes "1234.56". Without a comma a point stays the decimal mark, so
    // "1.234" is read as a little over one.
    if (comma) {
        std::string out;
        for (char c : normalized) {
            if (c == '.' && point) continue;
            out += c == ',' ? '.' : c;
        }
        normalized = out;
    }
    return Decimal::parse(normalized);
}

// The pointer must not be null and the text must end in a zero byte, since std::string_view
// measures its length here.
Decimal decimal_from_value(const char* text) { return decimal_from_value(std::string_view(text)); }

Decimal decimal_from_value(const DecimalSource& value) {
    return std::visit(
        [](const auto& v) -> Decimal {
            using T = std::decay_t<decltype(v)>;
            // Text is wrapped in a std::string_view explicitly, because a std::string could also
            // convert back to DecimalSource. The remaining alternatives match an overload exactly,
            // so the last branch cannot call this function again.
            if constexpr (std::is_same_v<T, std::monostate>) {
                throw InvalidOperation("no value to read as a decimal");
            } else if constexpr (std::is_same_v<T, std::string>) {
                return decimal_from_value(std::string_view(v));
            } else {
                return decimal_from_value(v);
            }
        },
        value);
}

// Problems are collected and thrown together at the end, so a user sees them all in one go.
// Messages come in a fixed order: the fields by FIELD_LABELS, then the price, the two VAT rates
// and the upper limits of the percentages.
void ProfitCalculator::validate(const CalculationInput& input) const {
    std::vector<std::string> messages;
    const auto field_message = [](std::string_view label, const char* text) {
        return "Das Feld '" + std::string(label) + "' " + text;
    };
    for (const auto& field : FIELD_LABELS) {
        Decimal value;
        try {
            value = decimal_from_value(input.*field.member);
        } catch (const InvalidOperation&) {
            messages.push_back(field_message(field.label, "enthält keine gültige Zahl."));
            continue;
        }
        if (value < Decimal(0)) {
            messages.push_back(field_message(field.label, "darf nicht negativ sein."));
        }
    }
    // A price of 0 passes the sign check above and is caught here. A price of -5 gets both
    // messages.
    if (input.sales_gross <= Decimal(0)) {
        messages.push_back("Der Verkaufspreis brutto muss größer als 0 sein.");
    }
    // 100 itself is refused here, while the percentages below may reach 100. The lower bound keeps
    // the VAT divisor at 1 or more, so the later divisions by it cannot meet zero.
    if (input.vat_rate_percent < Decimal(0) || input.vat_rate_percent >= HUNDRED) {
        messages.push_back("Die Umsatzsteuer muss zwischen 0 und 99,99 Prozent liegen.");
    }
    if (input.fee_vat_rate_percent < Decimal(0) || input.fee_vat_rate_percent >= HUNDRED) {
        messages.push_back("Die Umsatzsteuer auf Gebühren muss zwischen 0 und 99,99 Prozent liegen.");
    }
    const std::pair<const char*, const Decimal*> percentages[] = {
        {"PayPal-Gebühr in Prozent", &input.paypal_percent_fee},
        {"Plattformgebühr in Prozent", &input.platform_percent_fee},
        {"Werbekosten in Prozent", &input.ad_percent_fee},
        {"Retourenquote in Prozent", &input.return_rate_percent},
        {"Unverkäuflicher Anteil in Prozent", &input.unsellable_return_percent},
    };
    for (const auto& [label, value] : percentages) {
        if (*value > HUNDRED) {
            messages.push_back(std::string(label) + " darf nicht über 100 Prozent liegen.");
        }
    }
    if (!messages.empty()) throw ValidationError(std::move(messages));
}

CalculationResult ProfitCalculator::calculate(const CalculationInput& input) const {
    validate(input);
    return PreparedCalculation(input).at(input.sales_gross);
}

PreparedCalculation ProfitCalculator::prepare(const CalculationInput& input) const {
    validate(input);
    return PreparedCalculation(input);
}

// _net_basis reads _amazon, which works because members are initialised in the order of their
// declaration in the class. Moving _net_basis ahead of _amazon there would read an unset value.
// The constructor itself checks nothing and relies on prepare or calculate having validated the
// input.
PreparedCalculation::PreparedCalculation(const CalculationInput& input)
    : _input(input),
      _shop(input.channel == Channel::SHOP),
      _ebay(input.channel == Channel::EBAY),
      _amazon(input.channel == Channel::AMAZON),
      // A small business charges no VAT on its sales and cannot deduct the
      // VAT it pays on fees, advertising and FBA fees: those are costs.
      _small_business(input.tax_status == TaxStatus::SMALL_BUSINESS),
      _net_basis(_amazon && input.amazon_fee_basis_mode == AmazonFeeBasisMode::NET_SALES),
      _fee_vat_counts(fee_vat_is_cost(input)) {
    const Decimal& zero = ZERO_MONEY;
    // A rate of 19 gives the divisor 1.19. For a small business the rate is zero and the divisor
    // 1, so net equals gross in every later division.
    const Decimal vat_rate = _small_business ? Decimal() : input.vat_rate_percent / HUNDRED;
    _vat_divisor = ONE + vat_rate;

    _shipping_charge_net = zero;
    _shipping_surplus_net = zero;
    // With 19 percent VAT a charge of 5.95 is 5.00 net, and a shipping cost of 4.20 leaves a
    // surplus of 0.80; a higher cost makes it negative. Both values are for display: the profit
    // gets the charge through sales_net, so adding the surplus would count it twice.
    if (_shop) {
        _shipping_charge_net = round_money(input.shipping_charge_gross / _vat_divisor);
        _shipping_surplus_net = round_money(_shipping_charge_net - input.shipping_cost);
    }

    _percent_rate = percent_to_fraction(_shop ? input.paypal_percent_fee : input.platform_percent_fee);
    // eBay and Amazon charge VAT on their services at the fee VAT rate,
    // whatever the article's own rate; the PayPal fee carries none.
    _fee_vat_rate = percent_to_fraction(input.fee_vat_rate_percent);
    _ad_rate = _shop ? zero : percent_to_fraction(input.ad_percent_fee);
    _ad_fixed = _shop ? zero : input.ad_fixed_cost;

    // Which costs count and how: the same rules give the cost rows of the
    // views (cost_parts.h).
    _shipping_cost_value = counted_shipping_cost(input);
    // Set before counted_fba_cost, which takes it as an argument. Fees of 3.00, 0.50 and 0.50 at
    // 19 percent give 0.76; for other sellers it stays 0.00.
    _amazon_fba_vat = zero;
    if (amazon_ships(input) && _small_business) {
        // Amazon's own FBA fees carry VAT; the seller's preparation does not.
        _amazon_fba_vat = round_money((input.amazon_fba_fulfillment_fee_net +
                                       input.amazon_fba_storage_cost_net +
                                       input.amazon_fba_additional_cost_net) *
                                      _fee_vat_rate);
    }
    _amazon_fba_cost_total = counted_fba_cost(input, _amazon_fba_vat);
    // The first addends of the total cost, which no price changes.
    _fixed_cost = input.purchase_net + _shipping_cost_value + _amazon_fba_cost_total;
}

CalculationResult PreparedCalculation::at(const Decimal& sales_gross) const {
    const CalculationInput& input = _input;
    // validate refuses any price of zero or less, so this call throws and does not return. The
    // changed copy is needed because the stored input still holds the price it was validated with.
    if (sales_gross.is_zero() || sales_gross.is_negative()) {
        ProfitCalculator().validate(changed_input(input, InputChanges{.sales_gross = sales_gross}));
    }
    const bool shop = _shop;
    const bool ebay = _ebay;
    const bool amazon = _amazon;
    const bool small_business = _small_business;
    const Decimal& zero = ZERO_MONEY;

    const Decimal sales_gross_total = round_money(sales_gross + input.shipping_charge_gross);
    const Decimal sales_net = round_money(sales_gross_total / _vat_divisor);

    Decimal goods_net = zero;
    // Rounded apart from the shipping charge, so the two parts can miss sales_net by a cent: 10.00
    // and 5.00 at 19 percent give 8.40 and 4.20, but 15.00 together gives 12.61.
    if (shop) goods_net = round_money(sales_gross / _vat_divisor);
    const Decimal& shipping_charge_net = _shipping_charge_net;
    const Decimal& shipping_surplus_net = _shipping_surplus_net;

    // The gross basis includes the shipping charge paid by the customer. At 10 percent, sales of
    // 119.00 gross and 100.00 net cost 11.90 on the gross basis and 10.00 on the net one.
    const Decimal& platform_fee_basis = _net_basis ? sales_net : sales_gross_total;
    const Decimal platform_percent_fee_value = round_money(platform_fee_basis * _percent_rate);
    const Decimal& platform_fixed_fee_value = shop ? input.paypal_fixed_fee : input.platform_fixed_fee;
    const Decimal platform_total_fee = round_money(platform_percent_fee_value + platform_fixed_fee_value);
    const Decimal& fee_vat_rate = _fee_vat_rate;
    // Worked out for eBay and Amazon whatever the tax status, as the payout and fee figures show
    // it. Whether it also lowers the profit is decided at fee_cost_for_profit.
    const Decimal marketplace_fee_vat = shop ? zero : round_money(platform_total_fee * fee_vat_rate);
    const Decimal marketplace_fee_gross = round_money(platform_total_fee + marketplace_fee_vat);

    // Advertising is charged on net sales on both marketplaces, even where the platform fee uses
    // the gross basis.
    const Decimal ad_percent_fee_value = round_money(sales_net * _ad_rate);
    const Decimal& ad_fixed = _ad_fixed;
    const Decimal ad_vat =
        small_business && !shop ? round_money((ad_percent_fee_value + ad_fixed) * fee_vat_rate) : zero;
    const Decimal ad_total_cost = round_money(ad_percent_fee_value + ad_fixed + ad_vat);

    const Decimal& shipping_cost_value = _shipping_cost_value;
    const Decimal& amazon_fba_vat = _amazon_fba_vat;
    const Decimal& amazon_fba_cost_total = _amazon_fba_cost_total;
    const bool fee_vat_counts = _fee_vat_counts;
    const Decimal& fee_cost_for_profit = fee_vat_counts ? marketplace_fee_gross : platform_total_fee;

    // Example with 119.00 gross on eBay, 19 percent VAT and fee VAT not counted: purchase 50.00,
    // shipping 5.00 and fees 11.90 + 0.35 make 67.25. Net sales of 100.00 leave a profit of 32.75,
    // a margin of 32.75 and a markup of 48.70 percent.
    const Decimal total_cost = round_money(_fixed_cost + fee_cost_for_profit + ad_total_cost);
    const Decimal profit_eur = round_money(sales_net - total_cost);
    // Net sales can be zero although the price is above zero: 0.004 without a shipping charge
    // rounds to 0.00. The margin is then given as zero instead of dividing by it; the markup does
    // the same when there are no costs.
    const Decimal profit_margin_percent =
        sales_net == Decimal(0) ? Decimal() : round_percent((profit_eur / sales_net) * HUNDRED);
    const Decimal markup_on_total_cost_percent =
        total_cost == Decimal(0) ? Decimal() : round_percent((profit_eur / total_cost) * HUNDRED);

    // Comes after the order's own figures because it takes them already rounded; its results go
    // into the expected values and leave profit_eur untouched.
    const ReturnFigures returns = return_figures(
        input, OrderFigures{
                   .sales_net = sales_net,
                   .total_cost = total_cost,
                   .profit_eur = profit_eur,
                   .profit_margin_percent = profit_margin_percent,
                   .markup_on_total_cost_percent = markup_on_total_cost_percent,
                   .shipping_cost_value = shipping_cost_value,
                   .amazon_fba_cost_total = amazon_fba_cost_total,
                   .platform_fixed_fee_value = platform_fixed_fee_value,
                   .platform_total_fee = platform_total_fee,
                   .ad_total_cost = ad_total_cost,
                   .fee_vat_rate = fee_vat_rate,
                   .fee_vat_is_cost = fee_vat_counts,
               });

    // Figures of the other channels are filled with 0.00, so a reader must go by the channel to
    // tell an unused field from a real zero. Designated initialisers have to keep the order in
    // which CalculationResult declares its members.
    return CalculationResult{
        .sales_gross_total = sales_gross_total,
        .sales_net = sales_net,
        .platform_percent_fee_value = platform_percent_fee_value,
        .platform_fixed_fee_value = platform_fixed_fee_value,
        .platform_total_fee = platform_total_fee,
        .ad_percent_fee_value = ad_percent_fee_value,
        .ad_total_cost = ad_total_cost,
        .total_cost = total_cost,
        .profit_eur = profit_eur,
        .profit_margin_percent = profit_margin_percent,
        .markup_on_total_cost_percent = markup_on_total_cost_percent,
        .ebay_fee_vat = ebay ? marketplace_fee_vat : zero,
        .ebay_fee_gross = ebay ? marketplace_fee_gross : zero,
        .ebay_payout_after_fees =
            ebay ? round_money(sales_gross_total - marketplace_fee_gross) : zero,
        .amazon_fee_basis = amazon ? platform_fee_basis : zero,
        .amazon_fee_vat = amazon ? marketplace_fee_vat : zero,
        .amazon_fee_gross = amazon ? marketplace_fee_gross : zero,
        .goods_net = goods_net,
        .shipping_charge_net = shipping_charge_net,
        .shipping_surplus_net = shipping_surplus_net,
        .ad_vat = ad_vat,
        .amazon_fba_vat = amazon_fba_vat,
        .return_loss = returns.return_loss,
        .expected_profit_eur = returns.expected_profit_eur,
        .expected_margin_percent = returns.expected_margin_percent,
        .expected_markup_on_total_cost_percent = returns.expected_markup_on_total_cost_percent,
    };
}

}  // namespace gewinnrechner
