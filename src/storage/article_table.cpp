/*
 * Translates between rows of the table and Article values, and builds the SQL texts for it from
 * COLUMNS. Everything goes by position: a query has the id at column 0 and the COLUMNS at 1 to 15,
 * and bind_article fills the parameters in the same order. A change to COLUMNS therefore needs
 * matching changes in article_from_row and bind_article. Amounts travel as decimal text in both
 * directions, with NULL for an optional one that is not set.
 */
#include "storage/article_table.h"

#include <SQLiteCpp/Column.h>

#include <cstdint>
#include <optional>
#include <string_view>

#include "domain/models.h"

namespace gewinnrechner::article_table {

namespace {

// An amount field holds at most this many whole digits (38 digits with two
// places); a stored amount beyond them was not written by the program.
constexpr std::int64_t MAX_WHOLE_DIGITS = 36;

// The view points into memory SQLite owns, valid only until the statement steps on, so a caller
// has to copy what it keeps. The length comes from SQLite, not from a terminating zero.
std::string_view text_of(const SQLite::Column& column) {
    const char* text = column.getText();  // "" for NULL
    return {text, static_cast<std::size_t>(column.getBytes())};
}

Decimal stored_amount(const SQLite::Column& column) {
    const std::string_view text = text_of(column);
    Decimal value = Decimal::parse(text);
    // adjusted() is the power of ten of the first digit: 123.45 gives 2. A number with 36 whole
    // digits gives 35 and passes, one with 37 gives 36 and is refused.
    if (value.adjusted() >= MAX_WHOLE_DIGITS) {
        // At most 40 characters are quoted, so a huge stored text cannot swell the message.
        throw InvalidOperation("stored amount out of range: '" + std::string(text.substr(0, 40)) + "'");
    }
    return value;
}

std::optional<Decimal> optional_decimal(const SQLite::Column& column) {
    // NULL means "not set" and stays distinct from a stored 0.00.
    if (column.isNull()) return std::nullopt;
    return stored_amount(column);
}

// The decimal storage text: exactly the digits the value holds. Amounts of
// the list (two places, below 10^18) are written directly; others as
// Decimal::to_string writes them.
void bind_decimal(SQLite::Statement& statement, int index, const Decimal& value) {
    const DecimalCoefficient coefficient = value.coefficient();
    // The limit applies to the coefficient, which counts hundredths here, so amounts up to
    // 9999999999999999.99 take the direct way. Below it the value fits into unsigned long long.
    if (value.exponent() != -2 || coefficient >= 1'000'000'000'000'000'000ULL) {
        statement.bind(index, value.to_string());
        return;
    }
    // At most 18 digits, a point and a sign are needed, 20 characters in all. They are written
    // from the end backwards, as division yields the last digit first.
    char buffer[32];
    char* end = buffer + sizeof buffer;
    char* p = end;
    auto rest = static_cast<unsigned long long>(coefficient);
    // The two decimal places come first: for -1234.50 the coefficient is 123450, and this loop
    // writes 0 and then 5.
    for (int k = 0; k < 2; ++k) {
        *--p = static_cast<char>('0' + rest % 10);
        rest /= 10;
    }
    *--p = '.';
    // Runs at least once, so that amounts below one get their leading zero: a coefficient of 5
    // becomes "0.05".
    do {
        *--p = static_cast<char>('0' + rest % 10);
        rest /= 10;
    } while (rest != 0);
    if (value.is_negative()) *--p = '-';
    statement.bind(index, std::string(p, end));  // short: no allocation
}

void bind_optional(SQLite::Statement& statement, int index, const std::optional<Decimal>& value) {
    if (value) {
        bind_decimal(statement, index, *value);
    } else {
        // Binding without a value stores NULL.
        statement.bind(index);
    }
}

}  // namespace

const std::string& select_all_sql() {
    static const std::string sql = std::string("SELECT id, ") + COLUMNS + " FROM articles ORDER BY sku";
    return sql;
}

const std::string& select_by_sku_sql() {
    static const std::string sql = std::string("SELECT id, ") + COLUMNS + " FROM articles WHERE sku = ?";
    return sql;
}

const std::string& upsert_sql() {
    static const std::string sql = [] {
        std::string marks;
        for (int i = 0; i < COLUMN_COUNT; ++i) marks += i == 0 ? "?" : ", ?";
        std::string sets;
        std::string columns = COLUMNS;
        std::size_t start = 0;
        // Splits COLUMNS at ", ", so its separators must be exactly a comma and one space. The
        // result begins "name = excluded.name, ean = excluded.ean", where `excluded` is the row
        // that could not be inserted.
        while (start < columns.size()) {
            std::size_t end = columns.find(", ", start);
            // The last column has no separator after it; its end is the end of the text, and the
            // next start lies beyond it and ends the loop.
            if (end == std::string::npos) end = columns.size();
            const std::string column = columns.substr(start, end - start);
            if (column != "sku") sets += (sets.empty() ? "" : ", ") + column + " = excluded." + column;
            start = end + 2;
        }
        // ON CONFLICT(sku) needs a unique index on the SKU. An updated row keeps its id.
        return std::string("INSERT INTO articles (") + COLUMNS + ") VALUES (" + marks +
               ") ON CONFLICT(sku) DO UPDATE SET " + sets;
    }();
    return sql;
}

Article article_from_row(const SQLite::Statement& query) {
    Article a;
    a.article_id = query.getColumn(0).getInt64();
    a.sku = text_of(query.getColumn(1));
    a.name = text_of(query.getColumn(2));
    a.ean = text_of(query.getColumn(3));
    a.vat_rate_percent = optional_decimal(query.getColumn(4));
    a.purchase_price = stored_amount(query.getColumn(5));
    a.shipping_cost = optional_decimal(query.getColumn(6));
    // Price and shipping charge stand in pairs from column 7 on: 7 and 8, 9 and 10, 11 and 12 for
    // shop, eBay and Amazon, in the order of `offers`.
    for (int c = 0; c < 3; ++c) {
        a.offers[static_cast<std::size_t>(c)].price_gross = optional_decimal(query.getColumn(7 + 2 * c));
        a.offers[static_cast<std::size_t>(c)].shipping_charge_gross = optional_decimal(query.getColumn(8 + 2 * c));
    }
    a.amazon_fulfillment_mode = enum_from_text<AmazonFulfillmentMode>(text_of(query.getColumn(13)));
    a.amazon_fba_fee_net = stored_amount(query.getColumn(14));
    a.note = text_of(query.getColumn(15));
    return a;
}

// `i` moves on with each bind, so the order of these lines is the order of COLUMNS. Starting at 1,
// the note lands on parameter 15 and the next free one is 16.
void bind_article(SQLite::Statement& statement, const Article& a, int first) {
    int i = first;
    statement.bind(i++, a.sku);
    statement.bind(i++, a.name);
    statement.bind(i++, a.ean);
    bind_optional(statement, i++, a.vat_rate_percent);
    bind_decimal(statement, i++, a.purchase_price);
    bind_optional(statement, i++, a.shipping_cost);
    for (const ChannelOffer& offer : a.offers) {
        bind_optional(statement, i++, offer.price_gross);
        bind_optional(statement, i++, offer.shipping_charge_gross);
    }
    statement.bind(i++, std::string(enum_text(a.amazon_fulfillment_mode)));
    bind_decimal(statement, i++, a.amazon_fba_fee_net);
    statement.bind(i++, a.note);
}

}  // namespace gewinnrechner::article_table
