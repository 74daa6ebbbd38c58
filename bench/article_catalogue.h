#pragma once

// A seller's catalogue for the article list benchmarks: food at 7 %,
// accessories at 19 %, every article priced on all three channels, every
// third sent by Amazon; and the same catalogue as a German spreadsheet
// writes it.

#include <optional>
#include <string>
#include <vector>

#include "domain/article.h"
#include "domain/decimal.h"
#include "domain/formatting.h"

namespace gewinnrechner::bench {

inline Decimal cents(long long value) {
    return Decimal::from_parts(false, static_cast<DecimalCoefficient>(value), -2);
}

inline std::string ean_for(int i) {
    std::string digits = "400" + std::to_string(1000000000 + i).substr(1);
    int sum = 0;
    for (std::size_t k = 0; k < 12; ++k) sum += (k % 2 == 0 ? 1 : 3) * (digits[k] - '0');
    return digits + static_cast<char>('0' + (10 - sum % 10) % 10);
}

// The catalogue's article number `i`.
inline Article catalogue_article(int i) {
    Article a;
    a.sku = "ART-" + std::to_string(100000 + i);
    a.name = (i % 2 == 0 ? "Hundefutter Rind & Gemüse " : "Katzenkratzbaum Sisal Deluxe ") + std::to_string(i);
    a.ean = ean_for(i);
    if (i % 2 == 0) a.vat_rate_percent = Decimal::parse("7.00");
    a.purchase_price = cents(300 + (i * 37) % 4000);
    if (i % 5 == 0) a.shipping_cost = cents(549);
    const long long base = 900 + (i * 53) % 6000;
    a.offer(Channel::SHOP) = {cents(base), cents(490)};
    a.offer(Channel::EBAY) = {cents(base + 100), cents(0)};
    a.offer(Channel::AMAZON) = {cents(base + 200), std::nullopt};
    if (i % 3 == 0) {
        a.amazon_fulfillment_mode = AmazonFulfillmentMode::FBA;
        a.amazon_fba_fee_net = cents(320);
    }
    if (i % 10 == 0) a.note = "Nachbestellen bei Lieferant " + std::to_string(i % 7);
    return a;
}

inline std::vector<Article> catalogue(int count) {
    std::vector<Article> articles;
    articles.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) articles.push_back(catalogue_article(i));
    return articles;
}

inline std::string optional_text(const std::optional<Decimal>& value) {
    return value ? format_csv_decimal(*value) : "";
}

// The header of the catalogue as a German spreadsheet writes it.
inline constexpr const char* CATALOGUE_CSV_HEADER =
    "Artikelnummer;Name;EAN;USt in %;Einkauf;Versandkosten;Amazon-Fulfillment;FBA-Gebühr netto;Notiz;"
    "Shop Preis brutto;Shop Versand vom Kunden brutto;eBay Preis brutto;eBay Versand vom Kunden brutto;"
    "Amazon Preis brutto;Amazon Versand vom Kunden brutto\r\n";

// One article as such a spreadsheet writes its row.
inline void append_catalogue_csv_row(std::string& out, const Article& a) {
    for (const std::string& cell :
         {a.sku, a.name, a.ean, optional_text(a.vat_rate_percent), format_csv_decimal(a.purchase_price),
          optional_text(a.shipping_cost),
          std::string(a.amazon_fulfillment_mode == AmazonFulfillmentMode::FBA ? "FBA" : "FBM"),
          format_csv_decimal(a.amazon_fba_fee_net), a.note}) {
        out += cell;
        out += ';';
    }
    for (const ChannelOffer& offer : a.offers) {
        out += optional_text(offer.price_gross);
        out += ';';
        out += optional_text(offer.shipping_charge_gross);
        out += ';';
    }
    out.pop_back();
    out += "\r\n";
}

// The catalogue as a German spreadsheet writes it.
inline std::string catalogue_csv(const std::vector<Article>& articles) {
    std::string out = CATALOGUE_CSV_HEADER;
    for (const Article& a : articles) append_catalogue_csv_row(out, a);
    return out;
}

}  // namespace gewinnrechner::bench
