/*
 * Compares articles, brings EANs into their stored form and checks them, and matches articles
 * against a search text. Both equality operators and same_content compare amounts with identical,
 * through same_decimal where an amount may be absent. An EAN goes through normalize_ean first and
 * check_ean second, since only the latter judges the number.
 */
#include "domain/article.h"

#include "domain/amount_text.h"

namespace gewinnrechner {

namespace {

// Two absent values are equal; an absent value differs from a present 0.00.
bool same_decimal(const std::optional<Decimal>& a, const std::optional<Decimal>& b) {
    if (a.has_value() != b.has_value()) return false;
    return !a || a->identical(*b);
}

// Lower case of ASCII letters and of the German capitals Ä, Ö, Ü in UTF-8.
std::string folded(std::string_view text) {
    std::string out(text);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const auto c = static_cast<unsigned char>(out[i]);
        if (c >= 'A' && c <= 'Z') {
            out[i] = static_cast<char>(c - 'A' + 'a');
        } else if (c == 0xc3 && i + 1 < out.size()) {
            const auto d = static_cast<unsigned char>(out[i + 1]);
            // In UTF-8 the small umlaut's second byte lies 0x20 above the capital's: Ä is C3 84, ä
            // is C3 A4. The length of the text does not change.
            if (d == 0x84 || d == 0x96 || d == 0x9c) out[i + 1] = static_cast<char>(d + 0x20);
            ++i;
        }
    }
    return out;
}

}  // namespace

bool operator==(const ChannelOffer& a, const ChannelOffer& b) {
    return same_decimal(a.price_gross, b.price_gross) &&
           same_decimal(a.shipping_charge_gross, b.shipping_charge_gross);
}

bool Article::same_content(const Article& other) const {
    return sku == other.sku && name == other.name && ean == other.ean &&
           same_decimal(vat_rate_percent, other.vat_rate_percent) &&
           purchase_price.identical(other.purchase_price) && same_decimal(shipping_cost, other.shipping_cost) &&
           offers == other.offers && amazon_fulfillment_mode == other.amazon_fulfillment_mode &&
           amazon_fba_fee_net.identical(other.amazon_fba_fee_net) && note == other.note;
}

bool operator==(const Article& a, const Article& b) {
    return a.article_id == b.article_id && a.same_content(b);
}

EanCheck check_ean(std::string_view digits) {
    if (digits.size() != 8 && digits.size() != 13) return EanCheck::WRONG_LENGTH;
    for (const char c : digits) {
        // A character that is no digit is reported like a wrong length.
        if (c < '0' || c > '9') return EanCheck::WRONG_LENGTH;
    }
    // Weights 3 and 1 alternate from the digit left of the check digit.
    int sum = 0;
    const std::size_t last = digits.size() - 1;
    for (std::size_t i = 0; i < last; ++i) {
        // For "96385074" the weighted sum of the first seven digits is 27+6+9+8+15+0+21 = 86, so
        // the check digit is 10 - 6 = 4.
        const int weight = (last - i) % 2 == 1 ? 3 : 1;
        sum += weight * (digits[i] - '0');
    }
    // The outer remainder turns 10 into 0 when the sum is a multiple of ten.
    const int check = (10 - sum % 10) % 10;
    return check == digits[last] - '0' ? EanCheck::VALID : EanCheck::WRONG_CHECK_DIGIT;
}

std::string normalize_ean(std::string_view text) {
    std::string out;
    for (const char c : trim_text(text)) {
        // Only plain blanks are dropped inside the number; a no-break space there stays and fails
        // check_ean.
        if (c != ' ') out += c;
    }
    if (out.size() == 12 && out.find_first_not_of("0123456789") == std::string::npos) {
        out.insert(out.begin(), '0');
    }
    return out;
}

bool article_matches(const Article& article, std::string_view needle) {
    const std::string wanted = folded(trim_text(needle));
    // An empty search text matches every article.
    if (wanted.empty()) return true;
    for (const std::string* field : {&article.sku, &article.name, &article.ean}) {
        if (folded(*field).find(wanted) != std::string::npos) return true;
    }
    return false;
}

}  // namespace gewinnrechner
