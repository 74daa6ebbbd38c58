/*
 * Turns typed or pasted text into an exact decimal in stages: blanks and unit signs come off both
 * ends, then a minus sign, then the points and the comma are given their meaning, and at last the
 * digits are gathered into an integer coefficient without any floating point. read_amount_text
 * runs the stages, read_unsigned chooses the reading and acceptable builds the value. The stages
 * pass views into the caller's text, so that text must outlive the call. A text that does not read
 * is reported through the state of the result.
 */
#include "domain/amount_text.h"

#include <optional>
#include <string>

namespace gewinnrechner {

namespace {

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

bool all_digits(std::string_view text) {
    for (const char c : text) {
        if (!is_ascii_digit(c)) return false;
    }
    return true;
}

// Length of the white space character at the start of `text`, 0 if none:
// ASCII blanks and line ends, and the Unicode spaces a spreadsheet or a
// pasted web page puts around amounts.
std::size_t white_space_prefix(std::string_view text) {
    if (text.empty()) return 0;
    // Where char is signed, bytes from 0x80 up would be negative and match none of the comparisons
    // below.
    const auto c = static_cast<unsigned char>(text[0]);
    if (c == ' ' || (c >= 0x09 && c <= 0x0d)) return 1;
    if (text.size() >= 2 && c == 0xc2) {
        const auto d = static_cast<unsigned char>(text[1]);
        if (d == 0x85 || d == 0xa0) return 2;
    }
    // Three-byte UTF-8: U+2000 to U+200A, the line and paragraph separators U+2028 and U+2029, the
    // narrow no-break space U+202F, and below them U+205F.
    if (text.size() >= 3 && c == 0xe2) {
        const auto d = static_cast<unsigned char>(text[1]);
        const auto e = static_cast<unsigned char>(text[2]);
        if (d == 0x80 && ((e >= 0x80 && e <= 0x8a) || e == 0xa8 || e == 0xa9 || e == 0xaf)) return 3;
        if (d == 0x81 && e == 0x9f) return 3;
    }
    if (text.size() >= 3 && c == 0xe3 && static_cast<unsigned char>(text[1]) == 0x80 &&
        static_cast<unsigned char>(text[2]) == 0x80) {
        return 3;
    }
    return 0;
}

std::size_t white_space_suffix(std::string_view text) {
    // Tries the last one, two and three bytes. The tail counts only if one white space character
    // fills it completely: for "5" and a no-break space (C2 A0), A0 alone is none, but both bytes
    // together match with length 2.
    for (std::size_t length = 1; length <= 3 && length <= text.size(); ++length) {
        const std::string_view tail = text.substr(text.size() - length);
        if (white_space_prefix(tail) == length) return length;
    }
    return 0;
}

// `token` must be given in capitals, as only the letters of `text` are raised. Bytes outside a to
// z, such as those of the euro sign, are compared unchanged.
bool starts_with_no_case(std::string_view text, std::string_view token) {
    if (text.size() < token.size()) return false;
    for (std::size_t i = 0; i < token.size(); ++i) {
        char a = text[i];
        if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 'a' + 'A');
        if (a != token[i]) return false;
    }
    return true;
}

bool ends_with_no_case(std::string_view text, std::string_view token) {
    return text.size() >= token.size() && starts_with_no_case(text.substr(text.size() - token.size()), token);
}

// Removes blanks and the unit signs from both ends, as often as they occur.
std::string_view strip_units(std::string_view text, AmountUnit unit) {
    static constexpr std::string_view EURO_TOKENS[] = {"\xE2\x82\xAC", "EUR"};
    static constexpr std::string_view PERCENT_TOKENS[] = {"%"};
    const std::string_view* tokens = unit == AmountUnit::EURO ? EURO_TOKENS : PERCENT_TOKENS;
    const std::size_t token_count = unit == AmountUnit::EURO ? 2 : 1;
    std::string_view body = trim_text(text);
    bool changed = true;
    // Goes round until a pass removes nothing, so the order of the signs does not matter: "EUR 5
    // €" loses "€" and then "EUR" in the first pass, and the second ends the loop. Each removal
    // shortens the text, so the loop must end.
    while (changed && !body.empty()) {
        changed = false;
        for (std::size_t i = 0; i < token_count; ++i) {
            const std::string_view token = tokens[i];
            if (starts_with_no_case(body, token)) {
                body = trim_text(body.substr(token.size()));
                changed = true;
            }
            if (ends_with_no_case(body, token)) {
                body = trim_text(body.substr(0, body.size() - token.size()));
                changed = true;
            }
        }
    }
    return body;
}

// The whole-number part with "." between thousands ("1.234.567") or plain
// digits; nothing when the points stand elsewhere.
std::optional<std::string> grouped_digits(std::string_view text) {
    // An empty text passes as no digits at all, which is how ",50" comes to read as 0,50.
    if (text.find('.') == std::string_view::npos) {
        if (!all_digits(text)) return std::nullopt;
        return std::string(text);
    }
    std::string digits;
    std::size_t start = 0;
    bool first = true;
    while (true) {
        const std::size_t point = text.find('.', start);
        const std::string_view group = text.substr(start, point == std::string_view::npos ? text.npos : point - start);
        if (!all_digits(group)) return std::nullopt;
        // The first group has one to three digits and each later one exactly three: "1.234.567"
        // gives "1234567", while "1234.567" and "1.23.456" are refused.
        if (first ? (group.empty() || group.size() > 3) : group.size() != 3) return std::nullopt;
        digits += group;
        first = false;
        if (point == std::string_view::npos) break;
        start = point + 1;
    }
    return digits;
}

AmountText acceptable(std::string_view whole, std::string_view fraction, int decimals) {
    // The digits of whole and places, the places filled up with zeros, make
    // the coefficient of a value with `decimals` places.
    while (whole.size() > 1 && whole.front() == '0') whole.remove_prefix(1);
    // Leading zeros are gone by now and do not count towards the limit. The places do count, as
    // they become part of the coefficient.
    if (whole.size() + static_cast<std::size_t>(decimals) > static_cast<std::size_t>(Decimal::MAX_COEFFICIENT_DIGITS)) {
        return {AmountTextState::INVALID, {}, false};
    }
    DecimalCoefficient coefficient = 0;
    for (const char c : whole) coefficient = coefficient * 10 + static_cast<unsigned>(c - '0');
    // Whole "12" and fraction "5" with two decimals: 12 becomes 125, then 1250 with the filled-up
    // zero, and the exponent -2 makes it 12.50.
    for (int k = 0; k < decimals; ++k) {
        const auto place = static_cast<std::size_t>(k);
        coefficient = coefficient * 10 + (place < fraction.size() ? static_cast<unsigned>(fraction[place] - '0') : 0u);
    }
    return {AmountTextState::ACCEPTABLE, Decimal::from_parts(false, coefficient, -decimals), false};
}

AmountText read_unsigned(std::string_view body, int decimals) {
    if (body.empty()) return acceptable({}, {}, decimals);
    for (const char c : body) {
        // Anything else, a minus sign or a blank between digits included, makes the text INVALID,
        // the default state of AmountText. The digit arithmetic in acceptable relies on this
        // check.
        if (!is_ascii_digit(c) && c != '.' && c != ',') return {};
    }
    const std::size_t comma = body.find(',');
    if (comma != std::string_view::npos) {
        // German text: "." between thousands, "," before the places.
        const std::string_view fraction = body.substr(comma + 1);
        if (fraction.find_first_of(".,") != std::string_view::npos) return {};
        // Surplus places are refused, not rounded away.
        if (fraction.size() > static_cast<std::size_t>(decimals)) return {};
        const std::optional<std::string> digits = grouped_digits(body.substr(0, comma));
        if (!digits) return {AmountTextState::INTERMEDIATE, {}, false};
        return acceptable(*digits, fraction, decimals);
    }
    const std::size_t point = body.find('.');
    if (point != std::string_view::npos && body.find('.', point + 1) == std::string_view::npos) {
        // A single point before the last one or two digits is a decimal
        // point, as a number pad or an English text gives it.
        const std::string_view fraction = body.substr(point + 1);
        // With two decimals "12.5" is 12.50 and ".5" is 0.50, but "1.234" has three digits after
        // the point and goes on to be read as 1234 below.
        if (!fraction.empty() && fraction.size() <= static_cast<std::size_t>(decimals)) {
            return acceptable(body.substr(0, point), fraction, decimals);
        }
    }
    // A point at the end is ignored if the rest reads, so "12." is already 12 while the places are
    // still to be typed.
    if (body.back() == '.') {
        const std::optional<std::string> digits = grouped_digits(body.substr(0, body.size() - 1));
        if (digits) return acceptable(*digits, {}, decimals);
        return {AmountTextState::INTERMEDIATE, {}, false};
    }
    const std::optional<std::string> digits = grouped_digits(body);
    if (!digits) return {AmountTextState::INTERMEDIATE, {}, false};
    return acceptable(*digits, {}, decimals);
}

}  // namespace

// Takes off one character per round, since each may be one to three bytes long; a length of 0 ends
// the loop.
std::string_view trim_text(std::string_view text) {
    while (const std::size_t length = white_space_prefix(text)) text.remove_prefix(length);
    while (const std::size_t length = white_space_suffix(text)) text.remove_suffix(length);
    return text;
}

bool is_blank_text(std::string_view text) { return trim_text(text).empty(); }

AmountText read_amount_text(std::string_view text, int decimals, AmountUnit unit) {
    std::string_view body = strip_units(text, unit);
    if (!body.empty() && body.front() == '-') {
        // Units are stripped a second time because the sign may have shielded them: "-€5" still
        // begins with a unit once the minus is gone.
        const AmountText rest = read_unsigned(strip_units(body.substr(1), unit), decimals);
        // The second condition sorts out a lone "-": its empty rest would read as zero, yet there
        // is no number after the sign, so `negative` stays false.
        if (rest.state == AmountTextState::ACCEPTABLE && !is_blank_text(body.substr(1))) {
            // "-0,00" is no loss of anything: it reads as zero.
            if (rest.value.is_zero()) return rest;
            return {AmountTextState::INVALID, {}, true};
        }
        return {};
    }
    return read_unsigned(body, decimals);
}

}  // namespace gewinnrechner
