/*
 * Turns articles into lines of a semicolon-separated CSV file and recognises the columns of such a
 * file when it is read back. Header texts are reduced to a key by header_key and looked up in
 * tables built once from the synonym lists; fulfillment cells pass through the same reduction. On
 * the way out, a header line and one record per article are appended to the caller's string, and
 * both must keep the same column order. Text cells carry an apostrophe guard that
 * without_formula_guard takes off again. merged_article lays the columns an imported row has over
 * an existing article.
 */
#include "storage/article_csv.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

#include "domain/amount_text.h"
#include "domain/formatting.h"
#include "storage/csv_export.h"

namespace gewinnrechner {

namespace {

// Indexed by ArticleField, so the order here must follow that enum: article_field_header reads by
// position, and the header line is cut into ranges by position. Each text must also stay among the
// synonyms of its field, or an exported column would no longer be recognised on import.
constexpr std::array<std::string_view, ARTICLE_FIELD_COUNT> FIELD_HEADERS{
    "Artikelnummer",
    "Name",
    "EAN",
    "USt in %",
    "Einkauf",
    "Versandkosten",
    "Shop Preis brutto",
    "Shop Versand vom Kunden brutto",
    "eBay Preis brutto",
    "eBay Versand vom Kunden brutto",
    "Amazon Preis brutto",
    "Amazon Versand vom Kunden brutto",
    "Amazon-Fulfillment",
    "FBA-Gebühr netto",
    "Notiz",
};

// The export's channel prefixes, in the order of Channel.
constexpr std::array<std::string_view, 3> CHANNEL_PREFIXES{"Shop", "eBay", "Amazon"};

// What else a seller's sheet calls a channel.
const std::array<std::vector<std::string>, 3>& channel_names() {
    // Indexed by the number of the channel, as CHANNEL_PREFIXES is. Spellings that differ only in
    // case, spaces or hyphens give the same key, so "Onlineshop" and "Online-Shop" add nothing to
    // each other in the lookup.
    static const std::array<std::vector<std::string>, 3> names{{
        {"Shop", "Eigener Shop", "Webshop", "Onlineshop", "Online-Shop"},
        {"eBay"},
        {"Amazon"},
    }};
    return names;
}

std::size_t index_of(ArticleField field) { return static_cast<std::size_t>(field); }

// Lower case, only letters, digits, "%" and "€": "Art.-Nr." and "artnr"
// are the same header.
std::string header_key(std::string_view header) {
    // Bytes that no branch below takes are dropped: spaces, dots, brackets, and also a byte order
    // mark in front of the first header. A header of such characters alone gives an empty key.
    std::string out;
    for (std::size_t i = 0; i < header.size(); ++i) {
        const auto c = static_cast<unsigned char>(header[i]);
        if (c >= 'A' && c <= 'Z') {
            out += static_cast<char>(c - 'A' + 'a');
        } else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '%') {
            out += static_cast<char>(c);
        } else if (c == 0xc3 && i + 1 < header.size()) {
            // Ä Ö Ü as ä ö ü, ß and the rest as they are.
            auto d = static_cast<unsigned char>(header[i + 1]);
            // The second UTF-8 byte of these capitals lies 0x20 below that of the small letter: Ä
            // is c3 84 and becomes c3 a4. Other accented capitals are not folded, so É and é stay
            // different.
            if (d == 0x84 || d == 0x96 || d == 0x9c) d = static_cast<unsigned char>(d + 0x20);
            out += static_cast<char>(c);
            out += static_cast<char>(d);
            // The second byte is already written; without this step the loop would look at it
            // again as a character of its own.
            ++i;
        } else if (c == 0xe2 && header.substr(i, 3) == "\xE2\x82\xAC") {
            out += "\xE2\x82\xAC";
            // Together with the loop's own step this passes the three bytes of the euro sign.
            i += 2;
        }
    }
    return out;
}

std::vector<std::string> channel_headers(Channel channel, std::initializer_list<std::string_view> before,
                                         std::initializer_list<std::string_view> after) {
    // Each name is combined with each word on both sides: "Preis" in `before` gives "Preis eBay",
    // in `after` "eBay Preis". With 8 words after and 4 before, the one name of eBay yields 12
    // price headers and the five names of the shop 60.
    std::vector<std::string> headers;
    for (const std::string& name : channel_names()[static_cast<std::size_t>(channel)]) {
        for (std::string_view suffix : after) headers.push_back(name + " " + std::string(suffix));
        for (std::string_view prefix : before) headers.push_back(std::string(prefix) + " " + name);
    }
    return headers;
}

std::vector<std::string> price_headers(Channel channel) {
    return channel_headers(channel, {"Preis", "VK", "Verkaufspreis", "Price"},
                           {"Preis brutto", "Preis", "VK", "VK brutto", "Verkaufspreis", "Verkaufspreis brutto",
                            "Price", "Price gross"});
}

std::vector<std::string> charge_headers(Channel channel) {
    return channel_headers(channel, {"Versand", "Versand vom Kunden"},
                           {"Versand vom Kunden brutto", "Versand vom Kunden", "Versand brutto", "Versand",
                            "Versandpreis", "Shipping", "Shipping charge"});
}

// The own export's figures.
std::vector<std::string> computed_headers() {
    std::vector<std::string> headers;
    for (const std::string_view prefix : CHANNEL_PREFIXES) {
        for (const std::string_view suffix :
             {"Gewinn in €", "Gewinnmarge in %", "Zielpreis", "Break-even-Preis"}) {
            headers.push_back(std::string(prefix) + " " + std::string(suffix));
        }
    }
    return headers;
}

const std::unordered_map<std::string, ArticleField>& header_fields() {
    // Built at the first call and kept until the program ends. emplace leaves an existing key
    // alone, so where two entries reduce to the same key, the one earlier in the synonym table
    // wins.
    static const std::unordered_map<std::string, ArticleField> fields = [] {
        std::unordered_map<std::string, ArticleField> map;
        for (const ColumnSynonyms& entry : article_column_synonyms()) {
            for (const std::string& header : entry.headers) map.emplace(header_key(header), entry.field);
        }
        return map;
    }();
    return fields;
}

bool computed_header(std::string_view header) {
    // The keys of the twelve result columns, four for each of three channels, such as
    // "shopgewinnin€". They are compared as keys, so a changed case or spacing in the file does
    // not hide a result column.
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> out;
        for (const std::string& header : computed_headers()) out.push_back(header_key(header));
        return out;
    }();
    return std::find(keys.begin(), keys.end(), header_key(header)) != keys.end();
}

// ---------------------------------------------------------------------------
// Cells

// A spreadsheet formula guard the export put before a text: the apostrophe
// before "=", "+", "-", "@", a tab or a carriage return, and before an
// apostrophe that itself guards one, so that every text goes out and comes
// back unchanged.
bool needs_formula_guard(std::string_view text) {
    while (!text.empty() && text.front() == '\'') text.remove_prefix(1);
    // Text of apostrophes alone has nothing behind them to guard and goes out as it is.
    if (text.empty()) return false;
    const char c = text.front();
    return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r';
}

// The guard is recognised by what follows it: "'=1" and "''=1" carry one, while "'abc" begins with
// an apostrophe of its own and must keep it.
bool guarded_by_export(std::string_view text) {
    return !text.empty() && text.front() == '\'' && needs_formula_guard(text.substr(1));
}


void append_article_text(std::string& out, const std::string& text) {
    // append_csv_text guards "=" and the like itself; a text that begins
    // with an apostrophe before such a character needs one more.
    if (!text.empty() && text.front() == '\'' && needs_formula_guard(text)) {
        // Example: the text "'=1" goes out as "''=1", and without_formula_guard takes one
        // apostrophe off again. Without the extra one it would come back as "=1".
        append_csv_text(out, "'" + text);
    } else {
        append_csv_text(out, text);
    }
}

}  // namespace

std::optional<AmazonFulfillmentMode> fulfillment_of_text(std::string_view cell) {
    // The whole key is compared, not a part of it: "FBA (Amazon versendet)" becomes
    // "fbaamazonversendet" and matches, while "FBA/FBM" becomes "fbafbm" and gives nullopt.
    const std::string key = header_key(cell);
    // A cell without any letter or digit, such as an empty one or a lone "-", counts as FBM and
    // not as unknown.
    if (key.empty()) return AmazonFulfillmentMode::FBM;
    // Amazon's own report words: MFN (merchant) and AFN (Amazon).
    for (const std::string_view fbm : {"fbm", "mfn", "fbmverkäuferversendet", "verkäufer", "händler", "merchant"}) {
        if (key == fbm) return AmazonFulfillmentMode::FBM;
    }
    for (const std::string_view fba : {"fba", "afn", "fbaamazonversendet", "amazon"}) {
        if (key == fba) return AmazonFulfillmentMode::FBA;
    }
    return std::nullopt;
}

std::string_view without_formula_guard(std::string_view text) {
    // Takes off one apostrophe at most, the counterpart of the one added on export. The result is
    // a view into the caller's text and lives no longer than that text.
    return guarded_by_export(text) ? text.substr(1) : text;
}

std::optional<ArticleField> field_of_header(std::string_view header) {
    const auto found = header_fields().find(header_key(header));
    if (found == header_fields().end()) return std::nullopt;
    return found->second;
}

bool is_computed_header(std::string_view header) { return computed_header(header); }

std::string_view article_field_header(ArticleField field) { return FIELD_HEADERS[index_of(field)]; }

ArticleField price_field(Channel channel) {
    switch (channel) {
        case Channel::SHOP: return ArticleField::SHOP_PRICE;
        case Channel::EBAY: return ArticleField::EBAY_PRICE;
        case Channel::AMAZON: return ArticleField::AMAZON_PRICE;
    }
    // Reached only by a value outside the three channels.
    return ArticleField::SHOP_PRICE;
}

ArticleField shipping_charge_field(Channel channel) {
    // Relies on each channel's shipping charge standing directly after its price in ArticleField.
    // A field put between the two would send charges to the wrong column without a compile error.
    return static_cast<ArticleField>(index_of(price_field(channel)) + 1);
}

const std::vector<ColumnSynonyms>& article_column_synonyms() {
    static const std::vector<ColumnSynonyms> synonyms = [] {
        std::vector<ColumnSynonyms> table{
            {ArticleField::SKU,
             {"Artikelnummer", "Artikel-Nr.", "Artikelnr", "Art.-Nr.", "ArtNr", "SKU", "Händler-SKU",
              "Verkäufer-SKU", "Seller SKU", "Merchant SKU", "Item SKU", "Custom Label", "Custom label (SKU)",
              "Benutzerdefiniertes Label (SKU)", "Item number", "Article number", "Product code"}},
            {ArticleField::NAME,
             {"Name", "Bezeichnung", "Artikelname", "Artikelbezeichnung", "Produktname", "Produktbezeichnung",
              "Produkt", "Artikel", "Titel", "Title", "Product name", "Item name", "Item title"}},
            {ArticleField::EAN,
             {"EAN", "GTIN", "EAN/GTIN", "GTIN/EAN", "EAN-13", "EAN-Code", "EAN-Nummer", "Barcode",
              "Strichcode"}},
            {ArticleField::VAT_RATE,
             {"USt in %", "USt", "USt %", "USt-Satz", "Umsatzsteuer", "Umsatzsteuersatz", "Umsatzsteuer in %",
              "MwSt", "MwSt in %", "MwSt %", "MwSt-Satz", "Mehrwertsteuer", "Mehrwertsteuersatz", "Steuersatz",
              "Steuer", "VAT", "VAT %", "VAT rate", "Tax rate"}},
            {ArticleField::PURCHASE_PRICE,
             {"Einkauf", "Einkauf netto", "EK", "EK netto", "EK-Preis", "EK-Preis netto", "Einkaufspreis",
              "Einkaufspreis netto", "Purchase price", "Cost price", "Cost"}},
            {ArticleField::SHIPPING_COST,
             {"Versandkosten", "Versandkosten netto", "Eigene Versandkosten", "Tatsächliche Versandkosten netto",
              "Porto", "Shipping cost", "Shipping costs"}},
            {ArticleField::AMAZON_FULFILLMENT,
             {"Amazon-Fulfillment", "Amazon Fulfilment", "Fulfillment", "Fulfilment", "Versand durch",
              "Versandart Amazon", "Fulfillment channel", "Fulfilment channel"}},
            {ArticleField::AMAZON_FBA_FEE,
             {"FBA-Gebühr netto", "FBA-Gebühr", "FBA-Gebühren", "FBA Versandgebühr netto", "FBA-Versandgebühr",
              "FBA fee", "FBA fulfillment fee", "FBA fulfilment fee"}},
            {ArticleField::NOTE, {"Notiz", "Notizen", "Bemerkung", "Bemerkungen", "Kommentar", "Note", "Notes", "Comment"}},
        };
        // The channel columns need their headers composed from the channel names, so they join
        // after the fixed entries. A new fixed synonym that reduces to the same key as one of
        // these would therefore take the column from the channel.
        for (const Channel channel : enum_members<Channel>()) {
            table.push_back({price_field(channel), price_headers(channel)});
            table.push_back({shipping_charge_field(channel), charge_headers(channel)});
        }
        return table;
    }();
    return synonyms;
}

Article merged_article(const Article& base, const ImportedRow& row) {
    // Starts from the stored article, so whatever the row has no column for keeps its value. A
    // field marked present is copied even when its value is empty, which lets an import clear an
    // optional amount such as the VAT rate.
    Article out = base;
    const Article& v = row.values;
    const auto has = [&](ArticleField field) { return row.present.test(index_of(field)); };
    if (has(ArticleField::SKU)) out.sku = v.sku;
    if (has(ArticleField::NAME)) out.name = v.name;
    if (has(ArticleField::EAN)) out.ean = v.ean;
    if (has(ArticleField::VAT_RATE)) out.vat_rate_percent = v.vat_rate_percent;
    if (has(ArticleField::PURCHASE_PRICE)) out.purchase_price = v.purchase_price;
    if (has(ArticleField::SHIPPING_COST)) out.shipping_cost = v.shipping_cost;
    for (const Channel channel : enum_members<Channel>()) {
        if (has(price_field(channel))) out.offer(channel).price_gross = v.offer(channel).price_gross;
        if (has(shipping_charge_field(channel))) {
            out.offer(channel).shipping_charge_gross = v.offer(channel).shipping_charge_gross;
        }
    }
    if (has(ArticleField::AMAZON_FULFILLMENT)) out.amazon_fulfillment_mode = v.amazon_fulfillment_mode;
    if (has(ArticleField::AMAZON_FBA_FEE)) out.amazon_fba_fee_net = v.amazon_fba_fee_net;
    if (has(ArticleField::NOTE)) out.note = v.note;
    return out;
}

void append_article_csv_header(std::string& out) {
    // The UTF-8 byte order mark, by which spreadsheet programs such as Excel tell the encoding;
    // without it umlauts and the euro sign may show garbled.
    out += "\xEF\xBB\xBF";
    std::string_view separator;
    // The fields before the first channel price, then from the fulfillment on, so the channel
    // columns in between are left for the end, where each channel's price and charge stand beside
    // its results. That makes 6 + 3 + 18 = 27 columns.
    for (std::size_t i = 0; i < index_of(ArticleField::SHOP_PRICE); ++i) {
        out += separator;
        out += FIELD_HEADERS[i];
        separator = ";";
    }
    for (std::size_t i = index_of(ArticleField::AMAZON_FULFILLMENT); i < ARTICLE_FIELD_COUNT; ++i) {
        out += ";";
        out += FIELD_HEADERS[i];
    }
    for (const std::string_view prefix : CHANNEL_PREFIXES) {
        for (const std::string_view suffix : {"Preis brutto", "Versand vom Kunden brutto", "Gewinn in €",
                                              "Gewinnmarge in %", "Zielpreis", "Break-even-Preis"}) {
            out += ";";
            out += prefix;
            out += " ";
            out += suffix;
        }
    }
    out += "\r\n";
}

// Writes the cells in the order of append_article_csv_header; a column added or moved in one must
// change in the other too. An amount that is not set leaves its cell empty, but the separator is
// still written.
void append_article_csv_record(std::string& out, const Article& article, const ArticleFigures& figures) {
    const auto optional_amount = [&](const std::optional<Decimal>& value) {
        if (value) append_csv_decimal(out, *value);
    };
    append_article_text(out, article.sku);
    out += ';';
    append_article_text(out, article.name);
    out += ';';
    append_article_text(out, article.ean);
    out += ';';
    optional_amount(article.vat_rate_percent);
    out += ';';
    append_csv_decimal(out, article.purchase_price);
    out += ';';
    optional_amount(article.shipping_cost);
    out += ';';
    out += article.amazon_fulfillment_mode == AmazonFulfillmentMode::FBA ? "FBA" : "FBM";
    out += ';';
    append_csv_decimal(out, article.amazon_fba_fee_net);
    out += ';';
    append_article_text(out, article.note);
    for (const Channel channel : enum_members<Channel>()) {
        const ChannelOffer& offer = article.offer(channel);
        const ChannelFigures& f = figures.channel(channel);
        out += ';';
        optional_amount(offer.price_gross);
        out += ';';
        // A charge stored without a price goes out too, so that the file
        // imports back unchanged.
        optional_amount(offer.shipping_charge_gross);
        if (f.state != OfferState::CALCULATED) {
            // Four empty cells for profit, margin, target price and break-even price, so the next
            // channel's cells stay under their headers.
            out += ";;;;";
            continue;
        }
        out += ';';
        append_csv_decimal(out, f.profit_eur);
        out += ';';
        append_csv_decimal(out, f.profit_margin_percent);
        out += ';';
        // An offer can be calculated and still have no price that reaches the goal; the cell then
        // holds a text instead of a number, and the same goes for the break-even price.
        if (f.target_price) append_csv_decimal(out, *f.target_price); else out += NOT_REACHABLE_TEXT;
        out += ';';
        if (f.break_even_price) append_csv_decimal(out, *f.break_even_price); else out += NOT_REACHABLE_TEXT;
    }
    out += "\r\n";
}

}  // namespace gewinnrechner
