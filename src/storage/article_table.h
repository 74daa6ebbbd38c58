#pragma once

// The table `articles` as the article store and the import read and write
// it: its columns in one order, a row read into an Article, an Article bound
// to a statement. Every value is text; an empty optional amount is NULL.

#include <SQLiteCpp/Statement.h>

#include <string>

#include "domain/article.h"

namespace gewinnrechner::article_table {

// The columns besides the id, in the order of every query and insert.
inline constexpr const char* COLUMNS =
    "sku, name, ean, vat_rate_percent, purchase_price, shipping_cost, shop_price_gross, "
    "shop_shipping_charge_gross, ebay_price_gross, ebay_shipping_charge_gross, amazon_price_gross, "
    "amazon_shipping_charge_gross, amazon_fulfillment_mode, amazon_fba_fee_net, note";
inline constexpr int COLUMN_COUNT = 15;

// "SELECT id, <COLUMNS> FROM articles ORDER BY sku".
const std::string& select_all_sql();
// "SELECT id, <COLUMNS> FROM articles WHERE sku = ?".
const std::string& select_by_sku_sql();
// Inserts the COLUMNS, or updates every one but the SKU of the row with
// the SKU.
const std::string& upsert_sql();

// The article of the row a query on "id, <COLUMNS>" stands on. Throws
// InvalidOperation or EnumValueError for a value that cannot be read, also
// for an amount of more than 36 whole digits, which no amount field holds.
Article article_from_row(const SQLite::Statement& query);
// Binds the COLUMNS in their order from `first` on.
void bind_article(SQLite::Statement& statement, const Article& article, int first = 1);

}  // namespace gewinnrechner::article_table
