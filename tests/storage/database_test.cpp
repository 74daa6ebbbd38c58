/*
 * Checks the on-disk side of the store by comparing SQLite's own description of the file with
 * column lists kept here. The tests open a DatabaseManager or AppRepository on a temporary
 * directory and then look at the same file through a second, raw connection, so that a mistake in
 * the store's reading code cannot hide one in its writing. Upgrade tests first build an older
 * table or drop an index with raw SQL, then open the store and expect the gap to be filled with
 * old rows kept. The remaining tests cover opening and writing that has to fail: a foreign file, a
 * file in place of the directory, and a lock held by another connection.
 */
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Transaction.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "storage/database.h"
#include "storage_test_support.h"

namespace gewinnrechner {
namespace {

using testing_support::read_file;
using testing_support::StoreTest;
using testing_support::write_file;

// "name|type|notnull|default|pk" of every column, in table order.
std::vector<std::string> table_info(SQLite::Database& db, const std::string& table) {
    SQLite::Statement query(db, "PRAGMA table_info(" + table + ")");
    std::vector<std::string> columns;
    while (query.executeStep()) {
        // SQLite reports the default as SQL text, quotes included. A column without a default
        // gives NULL, which reads as empty text, so "value|TEXT|1||0" has no default while
        // "...|TEXT|1|''|0" defaults to the empty string.
        columns.push_back(query.getColumn("name").getString() + "|" + query.getColumn("type").getString() + "|" +
                          query.getColumn("notnull").getString() + "|" + query.getColumn("dflt_value").getString() +
                          "|" + query.getColumn("pk").getString());
    }
    return columns;
}

// The key shows notnull 0 although it is the primary key: SQLite does not imply NOT NULL for a
// TEXT primary key and reports only what was declared. The last field is the column's position
// within the primary key, counted from 1, and 0 outside it.
const std::vector<std::string> SETTINGS_COLUMNS{
    "key|TEXT|0||1",
    "value|TEXT|1||0",
};

// The order is that of a freshly created table. An upgraded file holds the same 21 columns in
// another order, so this list fits only files whose table was created in the current layout.
const std::vector<std::string> PRESETS_COLUMNS{
    "id|INTEGER|0||1",
    "name|TEXT|1||0",
    "channel|TEXT|1||0",
    "vat_rate_percent|TEXT|1||0",
    "shipping_cost|TEXT|1||0",
    "paypal_percent_fee|TEXT|1|'0.00'|0",
    "paypal_fixed_fee|TEXT|1|'0.00'|0",
    "platform_percent_fee|TEXT|1||0",
    "platform_fixed_fee|TEXT|1||0",
    "ad_percent_fee|TEXT|1||0",
    "ad_fixed_cost|TEXT|1||0",
    "ebay_profit_mode|TEXT|1|'net_business'|0",
    "amazon_profit_mode|TEXT|1|'net_business'|0",
    "amazon_fulfillment_mode|TEXT|1|'fbm'|0",
    "amazon_fee_basis_mode|TEXT|1|'gross_transaction'|0",
    "amazon_fba_fulfillment_fee_net|TEXT|1|'0.00'|0",
    "amazon_fba_storage_cost_net|TEXT|1|'0.00'|0",
    "amazon_fba_additional_cost_net|TEXT|1|'0.00'|0",
    "amazon_preparation_cost_net|TEXT|1|'0.00'|0",
    "amazon_tariff|TEXT|1|'individual'|0",
    "amazon_category|TEXT|1|'pet_supplies'|0",
};

// 53 columns in the order of a fresh table. The upgrade test takes the last 11, from tax_status
// on, by position; a column added or moved at the end has to be matched by the counts 11 and 53
// there.
const std::vector<std::string> CALCULATIONS_COLUMNS{
    "id|INTEGER|0||1",
    "created_at|TEXT|1||0",
    "product_name|TEXT|1||0",
    "note|TEXT|1||0",
    "channel|TEXT|1||0",
    "purchase_net|TEXT|1||0",
    "shipping_cost|TEXT|1||0",
    "shipping_charge_gross|TEXT|1|'0.00'|0",
    "sales_gross|TEXT|1||0",
    "vat_rate_percent|TEXT|1||0",
    "paypal_percent_fee|TEXT|1|'0.00'|0",
    "paypal_fixed_fee|TEXT|1|'0.00'|0",
    "platform_percent_fee|TEXT|1||0",
    "platform_fixed_fee|TEXT|1||0",
    "ad_percent_fee|TEXT|1||0",
    "ad_fixed_cost|TEXT|1||0",
    "ebay_profit_mode|TEXT|1|'net_business'|0",
    "amazon_profit_mode|TEXT|1|'net_business'|0",
    "amazon_fulfillment_mode|TEXT|1|'fbm'|0",
    "amazon_fee_basis_mode|TEXT|1|'gross_transaction'|0",
    "amazon_fba_fulfillment_fee_net|TEXT|1|'0.00'|0",
    "amazon_fba_storage_cost_net|TEXT|1|'0.00'|0",
    "amazon_fba_additional_cost_net|TEXT|1|'0.00'|0",
    "amazon_preparation_cost_net|TEXT|1|'0.00'|0",
    "amazon_tariff|TEXT|1|'individual'|0",
    "amazon_category|TEXT|1|'pet_supplies'|0",
    "sales_net|TEXT|1||0",
    "platform_percent_fee_value|TEXT|1||0",
    "platform_fixed_fee_value|TEXT|1|'0.00'|0",
    "platform_total_fee|TEXT|1||0",
    "ebay_fee_vat|TEXT|1|'0.00'|0",
    "ebay_fee_gross|TEXT|1|'0.00'|0",
    "ebay_payout_after_fees|TEXT|1|'0.00'|0",
    "amazon_fee_basis|TEXT|1|'0.00'|0",
    "amazon_fee_vat|TEXT|1|'0.00'|0",
    "amazon_fee_gross|TEXT|1|'0.00'|0",
    "ad_percent_fee_value|TEXT|1||0",
    "ad_total_cost|TEXT|1||0",
    "total_cost|TEXT|1||0",
    "profit_eur|TEXT|1||0",
    "profit_margin_percent|TEXT|1||0",
    "markup_on_total_cost_percent|TEXT|1||0",
    "tax_status|TEXT|1|'standard'|0",
    "fee_vat_rate_percent|TEXT|1|''|0",
    "return_rate_percent|TEXT|1|'0.00'|0",
    "unsellable_return_percent|TEXT|1|'0.00'|0",
    "return_cost|TEXT|1|'0.00'|0",
    "ad_vat|TEXT|1|'0.00'|0",
    "amazon_fba_vat|TEXT|1|'0.00'|0",
    "return_loss|TEXT|1|'0.00'|0",
    "expected_profit_eur|TEXT|1|''|0",
    "expected_margin_percent|TEXT|1|''|0",
    "expected_markup_on_total_cost_percent|TEXT|1|''|0",
};

// Adds nothing to StoreTest; it gives these tests a suite name of their own.
class SchemaTest : public StoreTest {};

TEST_F(SchemaTest, FreshFileHasTheThreeTablesExactly) {
    // The test creates neither "x" nor "y", so the manager has to make the nested directories
    // itself before SQLite can create a file in them.
    const auto base = dir.path() / "x" / "y";
    DatabaseManager manager(base);
    EXPECT_EQ(manager.base_dir, base);
    EXPECT_EQ(manager.database_path, base / "gewinnrechner.db");
    // Fatal on failure, because the raw connection below opens read-only by default and would
    // throw on a missing file.
    ASSERT_TRUE(std::filesystem::exists(manager.database_path));

    SQLite::Database db(manager.database_path.string());
    EXPECT_EQ(table_info(db, "settings"), SETTINGS_COLUMNS);
    EXPECT_EQ(table_info(db, "presets"), PRESETS_COLUMNS);
    EXPECT_EQ(table_info(db, "calculations"), CALCULATIONS_COLUMNS);

    // The indexes that the keys, UNIQUE(name, channel) and the article list's
    // unique SKU imply, and the one of the history order.
    std::vector<std::string> indexes;
    // Sorts by the joined "table:name" text, which fixes the order of the expected list. An
    // INTEGER PRIMARY KEY is the rowid itself and needs no index, so the automatic index of
    // presets belongs to its UNIQUE constraint and calculations has none besides the history
    // order.
    SQLite::Statement index_query(db, "SELECT tbl_name || ':' || name FROM sqlite_master WHERE type = 'index' ORDER BY 1");
    while (index_query.executeStep()) indexes.push_back(index_query.getColumn(0).getString());
    EXPECT_EQ(indexes, (std::vector<std::string>{"articles:sqlite_autoindex_articles_1",
                                                 "calculations:calculations_by_time",
                                                 "presets:sqlite_autoindex_presets_1",
                                                 "settings:sqlite_autoindex_settings_1"}));
    std::vector<std::string> unique_columns;
    // index_info lists the columns in key order, so this also fixes that name comes before
    // channel.
    SQLite::Statement unique_query(db, "PRAGMA index_info(sqlite_autoindex_presets_1)");
    while (unique_query.executeStep()) unique_columns.push_back(unique_query.getColumn("name").getString());
    EXPECT_EQ(unique_columns, (std::vector<std::string>{"name", "channel"}));

    // AUTOINCREMENT keeps its counter table; UTF-8 text.
    EXPECT_TRUE(db.tableExists("sqlite_sequence"));
    EXPECT_EQ(db.execAndGet("PRAGMA encoding").getString(), "UTF-8");
}

TEST_F(SchemaTest, ConnectionsUseTheRollbackJournalAndWaitForLocks) {
    DatabaseManager manager(dir.path());
    // temp_store and busy_timeout belong to a connection and are not stored in the file. They have
    // to be set each time one is opened, which is why they are asked of this connection and not of
    // a raw one.
    SQLite::Database connection = manager.connect_for_reading();
    EXPECT_EQ(connection.execAndGet("PRAGMA journal_mode").getString(), "delete");
    EXPECT_EQ(connection.execAndGet("PRAGMA temp_store").getInt(), 2);  // MEMORY
    // In milliseconds. The test of the blocked write at the end measures this wait, so a shorter
    // timeout breaks both.
    EXPECT_EQ(connection.execAndGet("PRAGMA busy_timeout").getInt(), 5000);

    // Two writes through a store on the same file, each of which needs a rollback journal. In
    // journal mode "delete" SQLite removes that file as part of the commit, so one still present
    // afterwards would mean an unfinished transaction or another mode.
    AppRepository repository(dir.path());
    repository.save_last_input(testing_support::shop_input());
    repository.save_calculation(testing_support::shop_input(), testing_support::calculate(testing_support::shop_input()));
    // The journal exists only while a transaction commits.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "gewinnrechner.db-journal"));
}

TEST_F(SchemaTest, SecondStartOnACompleteFileChangesNothing) {
    { AppRepository first(dir.path()); }
    // Compares bytes and not just the schema: SQLite raises a change counter in the file header
    // when a transaction modifies the file, so even a rewrite with equal values would show up. The
    // first store is closed by then, its work on disk.
    const std::string before = read_file(database_path());
    { AppRepository second(dir.path()); }
    EXPECT_EQ(read_file(database_path()), before);
}

TEST_F(SchemaTest, UpgradeAppendsMissingPresetColumnsAndKeepsOldRows) {
    // An older presets table with 17 columns: it lacks the two PayPal fees, amazon_tariff and
    // amazon_category. The inserts name only nine columns, so the rest of the old rows comes from
    // the defaults of this table.
    execute(R"(CREATE TABLE presets (
        id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, channel TEXT NOT NULL,
        vat_rate_percent TEXT NOT NULL, shipping_cost TEXT NOT NULL,
        platform_percent_fee TEXT NOT NULL, platform_fixed_fee TEXT NOT NULL,
        ad_percent_fee TEXT NOT NULL, ad_fixed_cost TEXT NOT NULL,
        ebay_profit_mode TEXT NOT NULL DEFAULT 'net_business',
        amazon_profit_mode TEXT NOT NULL DEFAULT 'net_business',
        amazon_fulfillment_mode TEXT NOT NULL DEFAULT 'fbm',
        amazon_fee_basis_mode TEXT NOT NULL DEFAULT 'gross_transaction',
        amazon_fba_fulfillment_fee_net TEXT NOT NULL DEFAULT '0.00',
        amazon_fba_storage_cost_net TEXT NOT NULL DEFAULT '0.00',
        amazon_fba_additional_cost_net TEXT NOT NULL DEFAULT '0.00',
        amazon_preparation_cost_net TEXT NOT NULL DEFAULT '0.00',
        UNIQUE(name, channel));
      INSERT INTO presets (name, channel, vat_rate_percent, shipping_cost, platform_percent_fee,
        platform_fixed_fee, ad_percent_fee, ad_fixed_cost, ebay_profit_mode)
        VALUES ('Alt eBay', 'ebay', '19.00', '3.90', '11.00', '0.35', '2.00', '0.00', 'conservative_cash'),
               ('Alt Amazon', 'amazon', '7.00', '0.00', '15.00', '0.00', '0.00', '0.00', 'net_business');)");

    AppRepository repository(dir.path());

    SQLite::Database db = open_raw();
    const auto columns = table_info(db, "presets");
    // 17 old columns plus the 4 missing ones. Fatal on failure, since the next check steps back
    // four from the end.
    ASSERT_EQ(columns.size(), 21u);
    // SQLite adds columns only at the end of a table, so the PayPal fees stand last here but sixth
    // and seventh in a fresh file. Code that reads presets must therefore go by column name, not
    // by position.
    EXPECT_EQ(std::vector<std::string>(columns.end() - 4, columns.end()),
              (std::vector<std::string>{"amazon_tariff|TEXT|1|'individual'|0",
                                        "amazon_category|TEXT|1|'pet_supplies'|0",
                                        "paypal_percent_fee|TEXT|1|'0.00'|0", "paypal_fixed_fee|TEXT|1|'0.00'|0"}));
    EXPECT_EQ(column_texts("SELECT amazon_tariff || ',' || amazon_category || ',' || paypal_percent_fee || ',' || "
                           "paypal_fixed_fee FROM presets ORDER BY id"),
              (std::vector<std::string>{"individual,pet_supplies,0.00,0.00", "individual,pet_supplies,0.00,0.00"}));

    // The table was not empty, so nothing was seeded; the old rows read fully.
    const auto presets = repository.list_presets();
    // Just the two old rows; a store that starts with an empty presets table gets three default
    // presets. "Alt Amazon" has id 2 and yet comes first, so the list does not follow the ids.
    ASSERT_EQ(presets.size(), 2u);
    EXPECT_EQ(presets[0].name, "Alt Amazon");
    EXPECT_TRUE(presets[0].vat_rate_percent.identical(Decimal::parse("7.00")));
    // Fields not named here take the defaults of Preset itself. Those have to agree with what the
    // old row and the added columns read as, so a default changed on one side only makes this
    // comparison fail.
    EXPECT_EQ(presets[1], (Preset{.name = "Alt eBay",
                                  .channel = Channel::EBAY,
                                  .vat_rate_percent = Decimal::parse("19.00"),
                                  .shipping_cost = Decimal::parse("3.90"),
                                  .paypal_percent_fee = Decimal::parse("0.00"),
                                  .paypal_fixed_fee = Decimal::parse("0.00"),
                                  .platform_percent_fee = Decimal::parse("11.00"),
                                  .platform_fixed_fee = Decimal::parse("0.35"),
                                  .ad_percent_fee = Decimal::parse("2.00"),
                                  .ad_fixed_cost = Decimal::parse("0.00"),
                                  .ebay_profit_mode = ProfitMode::CONSERVATIVE_CASH,
                                  .amazon_fba_fulfillment_fee_net = Decimal::parse("0.00"),
                                  .amazon_fba_storage_cost_net = Decimal::parse("0.00"),
                                  .amazon_fba_additional_cost_net = Decimal::parse("0.00"),
                                  .amazon_preparation_cost_net = Decimal::parse("0.00"),
                                  .preset_id = 1}));
}

// The oldest layout of the history: no customer shipping charge, no PayPal,
// no modes, no FBA costs and no eBay or Amazon fee values.
constexpr const char* OLD_CALCULATIONS_TABLE = R"(CREATE TABLE calculations (
    id INTEGER PRIMARY KEY AUTOINCREMENT, created_at TEXT NOT NULL, product_name TEXT NOT NULL,
    note TEXT NOT NULL, channel TEXT NOT NULL, purchase_net TEXT NOT NULL, shipping_cost TEXT NOT NULL,
    sales_gross TEXT NOT NULL, vat_rate_percent TEXT NOT NULL, platform_percent_fee TEXT NOT NULL,
    platform_fixed_fee TEXT NOT NULL, ad_percent_fee TEXT NOT NULL, ad_fixed_cost TEXT NOT NULL,
    sales_net TEXT NOT NULL, platform_percent_fee_value TEXT NOT NULL, platform_total_fee TEXT NOT NULL,
    ad_percent_fee_value TEXT NOT NULL, ad_total_cost TEXT NOT NULL, total_cost TEXT NOT NULL,
    profit_eur TEXT NOT NULL, profit_margin_percent TEXT NOT NULL, markup_on_total_cost_percent TEXT NOT NULL))";

constexpr const char* OLD_CALCULATION_ROWS = R"(INSERT INTO calculations (created_at, product_name, note, channel,
    purchase_net, shipping_cost, sales_gross, vat_rate_percent, platform_percent_fee, platform_fixed_fee,
    ad_percent_fee, ad_fixed_cost, sales_net, platform_percent_fee_value, platform_total_fee,
    ad_percent_fee_value, ad_total_cost, total_cost, profit_eur, profit_margin_percent,
    markup_on_total_cost_percent) VALUES
    ('2023-03-01T10:00:00', 'Napf', 'alt', 'shop', '3.00', '4.90', '11.90', '19.00', '0.00', '0.00',
     '0.00', '0.00', '10.00', '0.00', '0.00', '0.00', '0.00', '7.90', '2.10', '21.00', '26.58'),
    ('2023-03-02T10:00:00', 'Leine', '', 'ebay', '10.00', '5.49', '29.90', '19.00', '12.00', '0.45',
     '3.00', '0.00', '29.33', '4.19', '4.64', '0.88', '0.88', '21.01', '8.32', '28.37', '39.60'),
    ('2023-03-03T10:00:00', 'Futter', '', 'amazon', '8.00', '4.90', '24.99', '19.00', '15.00', '0.00',
     '5.00', '0.00', '21.00', '3.75', '3.75', '1.05', '1.05', '17.70', '3.30', '15.71', '18.64'))";

TEST_F(SchemaTest, UpgradeAppendsTheMissingCalculationColumnsAndOldRowsReadByTheRules) {
    execute(std::string(OLD_CALCULATIONS_TABLE) + ";" + OLD_CALCULATION_ROWS);

    AppRepository repository(dir.path());

    SQLite::Database db = open_raw();
    const auto columns = table_info(db, "calculations");
    // 22 columns of the old layout, 20 listed below and the 11 at the end of CALCULATIONS_COLUMNS.
    ASSERT_EQ(columns.size(), 53u);
    // The first 20 additions, in the order a fresh table has them once the old columns are left
    // out. The order counts, because the comparison is made on whole lists.
    std::vector<std::string> expected_added{
        "shipping_charge_gross|TEXT|1|'0.00'|0",     "paypal_percent_fee|TEXT|1|'0.00'|0",
        "paypal_fixed_fee|TEXT|1|'0.00'|0",          "ebay_profit_mode|TEXT|1|'net_business'|0",
        "amazon_profit_mode|TEXT|1|'net_business'|0", "amazon_fulfillment_mode|TEXT|1|'fbm'|0",
        "amazon_fee_basis_mode|TEXT|1|'gross_transaction'|0", "amazon_fba_fulfillment_fee_net|TEXT|1|'0.00'|0",
        "amazon_fba_storage_cost_net|TEXT|1|'0.00'|0", "amazon_fba_additional_cost_net|TEXT|1|'0.00'|0",
        "amazon_preparation_cost_net|TEXT|1|'0.00'|0", "amazon_tariff|TEXT|1|'individual'|0",
        "amazon_category|TEXT|1|'pet_supplies'|0",   "platform_fixed_fee_value|TEXT|1|'0.00'|0",
        "ebay_fee_vat|TEXT|1|'0.00'|0",              "ebay_fee_gross|TEXT|1|'0.00'|0",
        "ebay_payout_after_fees|TEXT|1|'0.00'|0",    "amazon_fee_basis|TEXT|1|'0.00'|0",
        "amazon_fee_vat|TEXT|1|'0.00'|0",            "amazon_fee_gross|TEXT|1|'0.00'|0",
    };
    // From tax_status to expected_markup_on_total_cost_percent. Taken from the fresh layout so
    // that their types and defaults are written down only once.
    expected_added.insert(expected_added.end(), CALCULATIONS_COLUMNS.end() - 11, CALCULATIONS_COLUMNS.end());
    // Skips the 22 columns that were there before, so only the appended part is compared.
    EXPECT_EQ(std::vector<std::string>(columns.begin() + 22, columns.end()), expected_added);

    const auto calculations = repository.list_calculations();
    ASSERT_EQ(calculations.size(), 3u);
    // The listing runs from newest to oldest, so the row inserted last comes first: ids 3, 2, 1.
    // The references point into the vector, which stays unchanged for the rest of the test.
    const auto& amazon = calculations[0];
    const auto& ebay = calculations[1];
    const auto& shop = calculations[2];
    EXPECT_EQ(*shop.calculation_id, 1);
    EXPECT_EQ(shop.created_at, (LocalDateTime{2023, 3, 1, 10, 0, 0}));

    // An upgraded shop row keeps its shipping cost; the new charge column holds 0.00.
    EXPECT_EQ(shop.calculation_input.shipping_cost.to_string(), "4.90");
    EXPECT_EQ(shop.calculation_input.shipping_charge_gross.to_string(), "0.00");
    EXPECT_EQ(shop.calculation_input.product_name, "Napf");
    EXPECT_EQ(shop.calculation_input.note, "alt");
    // This total, goods_net and the two net shipping values have no column in the table, so they
    // are worked out when the row is read: 11.90 + 0.00 = 11.90 gross, and 11.90 / 1.19 = 10.00
    // net.
    EXPECT_EQ(shop.calculation_result.sales_gross_total.to_string(), "11.90");
    EXPECT_EQ(shop.calculation_result.goods_net.to_string(), "10.00");
    EXPECT_EQ(shop.calculation_result.shipping_charge_net.to_string(), "0.00");
    // The charge to the customer minus the shipping cost: 0.00 - 4.90 = -4.90. It is negative
    // because the seller bears the shipping.
    EXPECT_EQ(shop.calculation_result.shipping_surplus_net.to_string(), "-4.90");
    // Total fee minus percentage part, 0.00 - 0.00 here. The same sum gives 4.64 - 4.19 = 0.45 for
    // the eBay row and 3.75 - 3.75 = 0.00 for the Amazon row. The 0.45 cannot come from the added
    // column, whose default is '0.00'.
    EXPECT_EQ(shop.calculation_result.platform_fixed_fee_value.to_string(), "0.00");

    // The fixed fee of old rows is re-derived from total and percentage part.
    EXPECT_EQ(ebay.calculation_result.platform_fixed_fee_value.to_string(), "0.45");
    // Unlike the fixed fee, this value is not worked out afterwards: it stays at the column
    // default although the row has a total fee of 4.64. The same holds for amazon_fee_basis below.
    EXPECT_EQ(ebay.calculation_result.ebay_fee_gross.to_string(), "0.00");
    EXPECT_EQ(ebay.calculation_input.ebay_profit_mode, ProfitMode::NET_BUSINESS);
    EXPECT_EQ(amazon.calculation_result.platform_fixed_fee_value.to_string(), "0.00");
    EXPECT_EQ(amazon.calculation_result.amazon_fee_basis.to_string(), "0.00");
    EXPECT_EQ(amazon.calculation_input.amazon_fulfillment_mode, AmazonFulfillmentMode::FBM);
    EXPECT_EQ(amazon.calculation_input.amazon_tariff, AmazonTariff::INDIVIDUAL);
    EXPECT_EQ(amazon.calculation_input.amazon_preparation_cost_net.to_string(), "0.00");

    // A store opened again finds nothing more to add.
    const std::string before = read_file(database_path());
    AppRepository again(dir.path());
    EXPECT_EQ(read_file(database_path()), before);
}

// The history order has an index in a fresh file and gets it in a file that
// lacks it; the listing uses it, and it orders rows exactly like a full sort,
// ties within one second included.
TEST_F(SchemaTest, TheHistoryOrderHasAnIndexInFreshAndUpgradedFiles) {
    // SQLite keeps the text of the definition from the index name on as it was written, so spacing
    // and case count in the comparison. The planner uses an index on an expression only for a
    // query with the same expression, so this and the ORDER BY of the listing have to change
    // together.
    const std::string index_sql =
        "CREATE INDEX calculations_by_time ON calculations (datetime(created_at) DESC, id DESC)";
    // Asks the file anew on each call, as the index is dropped and created again between the
    // calls.
    const auto stored_index = [&] {
        return single_text("SELECT sql FROM sqlite_master WHERE type = 'index' AND name = 'calculations_by_time'");
    };
    {
        // Eight rows with the ids 1 to 8, which the CASE further down relies on. The inner scope
        // closes the store before another connection drops the index.
        AppRepository fresh(dir.path());
        for (int i = 0; i < 8; ++i) {
            fresh.save_calculation(testing_support::shop_input("Artikel " + std::to_string(i)),
                                   testing_support::calculate(testing_support::shop_input()));
        }
    }
    EXPECT_EQ(stored_index(), index_sql);

    // A file as the previous version left it: the same tables, no index.
    execute("DROP INDEX calculations_by_time");
    const AppRepository repository(dir.path());
    EXPECT_EQ(stored_index(), index_sql);
    {
        // Putting the index back must leave the tables exactly as a fresh file has them.
        SQLite::Database db = open_raw();
        EXPECT_EQ(table_info(db, "settings"), SETTINGS_COLUMNS);
        EXPECT_EQ(table_info(db, "presets"), PRESETS_COLUMNS);
        EXPECT_EQ(table_info(db, "calculations"), CALCULATIONS_COLUMNS);
    }

    // Shared by the plan and both id queries, so that they differ only in whether the index may be
    // used.
    const std::string order = " ORDER BY datetime(created_at) DESC, id DESC LIMIT 200";
    std::string plan;
    {
        SQLite::Database db = open_raw();
        SQLite::Statement explain(db, "EXPLAIN QUERY PLAN SELECT * FROM calculations" + order);
        while (explain.executeStep()) plan += explain.getColumn("detail").getString() + "\n";
    }
    // The two checks belong together: a plan can walk an index and still sort part of the order in
    // a temporary b-tree. Only without that second step does the index deliver the full order, id
    // included.
    EXPECT_NE(plan.find("USING INDEX calculations_by_time"), std::string::npos) << plan;
    EXPECT_EQ(plan.find("TEMP B-TREE"), std::string::npos) << plan;

    // Ties within one second, other spellings of the same second, and a time
    // datetime() cannot read, which sorts last.
    execute("UPDATE calculations SET created_at = CASE id "
            "WHEN 1 THEN '2024-05-01T10:00:00' WHEN 2 THEN '2024-05-01 10:00:00' "
            "WHEN 3 THEN '2024-05-01T10:00:00.900' WHEN 4 THEN '2024-05-01T09:59:59' "
            "WHEN 5 THEN 'gestern' WHEN 6 THEN '2024-05-01T10:00:00' "
            "WHEN 7 THEN '2024-04-01T10:00:00' ELSE '2024-05-01T10:00:01' END");
    // datetime() drops the fraction and accepts a space for the "T", so the ids 1, 2, 3 and 6 all
    // become 10:00:00 and are ordered by falling id: 6, 3, 2, 1. Id 8 is one second later and
    // leads, 4 is one second earlier, 7 is from April. For "gestern" datetime() gives NULL, which
    // SQLite treats as smallest, so id 5 ends a descending order.
    const auto indexed = column_texts("SELECT id FROM calculations" + order);
    // NOT INDEXED forbids the index and forces a real sort, which serves as the reference.
    const auto sorted = column_texts("SELECT id FROM calculations NOT INDEXED" + order);
    EXPECT_EQ(indexed, (std::vector<std::string>{"8", "6", "3", "2", "1", "4", "7", "5"}));
    EXPECT_EQ(indexed, sorted);
    // Counts the rows that are left out of the list. Id 5 is stored, but its time cannot be read,
    // so seven entries come back in the same order and the counter stands at 1.
    int unreadable = 0;
    std::vector<std::string> listed;
    for (const auto& calculation : repository.list_calculations(200, &unreadable)) {
        listed.push_back(std::to_string(*calculation.calculation_id));
    }
    EXPECT_EQ(listed, (std::vector<std::string>{"8", "6", "3", "2", "1", "4", "7"}));
    EXPECT_EQ(unreadable, 1);
}

// SQLite cannot place the time text "now" in the index: such a file opens
// without it, and the row counts as unreadable.
TEST_F(SchemaTest, AFileWithTheTimeNowOpensWithoutTheIndex) {
    {
        AppRepository first(dir.path());
        // Two rows, so that a readable one remains after the other is given the time "now".
        for (int i = 0; i < 2; ++i) {
            first.save_calculation(testing_support::ebay_input(), testing_support::calculate(testing_support::ebay_input()));
        }
    }
    // Has to come before the UPDATE. With the index in place SQLite would evaluate datetime('now')
    // for the index entry and refuse the change, because an index allows only deterministic
    // results.
    execute("DROP INDEX calculations_by_time");
    execute("UPDATE calculations SET created_at = 'now' WHERE id = 1");
    const AppRepository repository(dir.path());
    // Creating the index fails on the same value, and opening the store has to get past that. In
    // an ordinary query datetime('now') is allowed, so the listing still works by sorting.
    EXPECT_EQ(single_text("SELECT count(*) FROM sqlite_master WHERE name = 'calculations_by_time'"), "0");
    int unreadable = 0;
    EXPECT_EQ(repository.list_calculations(200, &unreadable).size(), 1u);
    EXPECT_EQ(unreadable, 1);
}

TEST_F(SchemaTest, AFileThatIsNoDatabaseFailsAndStaysAsItWas) {
    std::string content;
    // About 10 KB of text that does not begin with SQLite's header. The file must not be empty:
    // SQLite takes an empty file for a new database and would fill it.
    for (int i = 0; i < 300; ++i) content += "Dies ist keine Datenbank, Zeile " + std::to_string(i) + "\n";
    write_file(database_path(), content);
    try {
        AppRepository repository(dir.path());
        // FAIL() records the failure and returns from the test; it throws nothing that the handler
        // below could catch.
        FAIL() << "opened a file that is no database";
    } catch (const SQLite::Exception& error) {
        EXPECT_STREQ(error.what(), "file is not a database");
    }
    EXPECT_EQ(read_file(database_path()), content);
    // The one entry is the file itself, so the failed start left no journal or other file next to
    // it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);
}

TEST_F(SchemaTest, ADataDirectoryThatIsAFileFailsWithTheFileSystemError) {
    const auto file = dir.path() / "daten";
    write_file(file, "x");
    // The error type shows where it stops: at the directory, before SQLite is asked to open
    // anything, which would raise SQLite::Exception.
    EXPECT_THROW(AppRepository repository(file), std::filesystem::filesystem_error);
    EXPECT_EQ(read_file(file), "x");
}

// A second connection holds the write lock: a write waits for it, then fails
// with SQLite's own message and leaves the stored data as it was.
TEST_F(SchemaTest, AWriteBlockedByAnotherConnectionFailsAfterTheBusyWait) {
    AppRepository repository(dir.path());
    const auto saved = repository.save_calculation(testing_support::shop_input(),
                                                   testing_support::calculate(testing_support::shop_input()));
    // Gives the settings a known content as well, so that the checks after the failed write cover
    // more than the history.
    repository.save_last_input(testing_support::ebay_input());

    SQLite::Database blocker = open_raw();
    // Takes the write lock at once and not only at the first change. With a rollback journal other
    // connections can still read under this lock, but none can begin to write.
    blocker.exec("BEGIN IMMEDIATE");
    blocker.exec("INSERT INTO settings (key, value) VALUES ('fremd', 'x')");

    // A steady clock, so that a change of the system time cannot distort the measurement. The
    // lower bound of 4500 ms stays a little below the busy timeout of 5000 ms to allow for how
    // SQLite divides its waiting.
    const auto start = std::chrono::steady_clock::now();
    try {
        repository.save_calculation(testing_support::ebay_input(), testing_support::calculate(testing_support::ebay_input()));
        FAIL() << "write succeeded under another connection's lock";
    } catch (const SQLite::Exception& error) {
        EXPECT_STREQ(error.what(), "database is locked");
    }
    // It waited for the lock instead of failing at once.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(4500));
    // Reading still works while the other connection only holds its write lock.
    EXPECT_EQ(repository.list_calculations().size(), 1u);
    // Releases the lock and discards the 'fremd' row. Done explicitly because blocker stays open
    // until the end of the test and would otherwise block the last write too.
    blocker.exec("ROLLBACK");

    // Read again after the lock is gone: the failed save must not turn up late, so the one entry
    // is still the shop calculation saved at the start.
    const auto calculations = repository.list_calculations();
    ASSERT_EQ(calculations.size(), 1u);
    EXPECT_EQ(calculations[0].calculation_id, saved.calculation_id);
    EXPECT_EQ(repository.load_last_input(Channel::EBAY), testing_support::ebay_input());
    EXPECT_EQ(repository.list_presets().size(), 3u);
    // Once the lock is gone, writing works again.
    repository.save_calculation(testing_support::ebay_input(), testing_support::calculate(testing_support::ebay_input()));
    EXPECT_EQ(repository.list_calculations().size(), 2u);
}

}  // namespace
}  // namespace gewinnrechner
