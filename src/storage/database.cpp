#include "storage/database.h"

#include <SQLiteCpp/Column.h>
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Transaction.h>

#include <array>
#include <set>
#include <sqlite3.h>
#include <string>
#include <vector>
#include <utility>

#include "storage/database_files.h"
#include "storage/paths.h"

namespace gewinnrechner {

namespace {

// The fresh schema. Every value except the ids is text; decimals are stored
// as their exact plain text, enumerations as their value text.
constexpr const char* CREATE_SETTINGS = R"(CREATE TABLE IF NOT EXISTS settings (
    key TEXT PRIMARY KEY,
    value TEXT NOT NULL
))";

constexpr const char* CREATE_PRESETS = R"(CREATE TABLE IF NOT EXISTS presets (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT NOT NULL,
    channel TEXT NOT NULL,
    vat_rate_percent TEXT NOT NULL,
    shipping_cost TEXT NOT NULL,
    paypal_percent_fee TEXT NOT NULL DEFAULT '0.00',
    paypal_fixed_fee TEXT NOT NULL DEFAULT '0.00',
    platform_percent_fee TEXT NOT NULL,
    platform_fixed_fee TEXT NOT NULL,
    ad_percent_fee TEXT NOT NULL,
    ad_fixed_cost TEXT NOT NULL,
    ebay_profit_mode TEXT NOT NULL DEFAULT 'net_business',
    amazon_profit_mode TEXT NOT NULL DEFAULT 'net_business',
    amazon_fulfillment_mode TEXT NOT NULL DEFAULT 'fbm',
    amazon_fee_basis_mode TEXT NOT NULL DEFAULT 'gross_transaction',
    amazon_fba_fulfillment_fee_net TEXT NOT NULL DEFAULT '0.00',
    amazon_fba_storage_cost_net TEXT NOT NULL DEFAULT '0.00',
    amazon_fba_additional_cost_net TEXT NOT NULL DEFAULT '0.00',
    amazon_preparation_cost_net TEXT NOT NULL DEFAULT '0.00',
    amazon_tariff TEXT NOT NULL DEFAULT 'individual',
    amazon_category TEXT NOT NULL DEFAULT 'pet_supplies',
    UNIQUE(name, channel)
))";

constexpr const char* CREATE_CALCULATIONS = R"(CREATE TABLE IF NOT EXISTS calculations (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    created_at TEXT NOT NULL,
    product_name TEXT NOT NULL,
    note TEXT NOT NULL,
    channel TEXT NOT NULL,
    purchase_net TEXT NOT NULL,
    shipping_cost TEXT NOT NULL,
    shipping_charge_gross TEXT NOT NULL DEFAULT '0.00',
    sales_gross TEXT NOT NULL,
    vat_rate_percent TEXT NOT NULL,
    paypal_percent_fee TEXT NOT NULL DEFAULT '0.00',
    paypal_fixed_fee TEXT NOT NULL DEFAULT '0.00',
    platform_percent_fee TEXT NOT NULL,
    platform_fixed_fee TEXT NOT NULL,
    ad_percent_fee TEXT NOT NULL,
    ad_fixed_cost TEXT NOT NULL,
    ebay_profit_mode TEXT NOT NULL DEFAULT 'net_business',
    amazon_profit_mode TEXT NOT NULL DEFAULT 'net_business',
    amazon_fulfillment_mode TEXT NOT NULL DEFAULT 'fbm',
    amazon_fee_basis_mode TEXT NOT NULL DEFAULT 'gross_transaction',
    amazon_fba_fulfillment_fee_net TEXT NOT NULL DEFAULT '0.00',
    amazon_fba_storage_cost_net TEXT NOT NULL DEFAULT '0.00',
    amazon_fba_additional_cost_net TEXT NOT NULL DEFAULT '0.00',
    amazon_preparation_cost_net TEXT NOT NULL DEFAULT '0.00',
    amazon_tariff TEXT NOT NULL DEFAULT 'individual',
    amazon_category TEXT NOT NULL DEFAULT 'pet_supplies',
    sales_net TEXT NOT NULL,
    platform_percent_fee_value TEXT NOT NULL,
    platform_fixed_fee_value TEXT NOT NULL DEFAULT '0.00',
    platform_total_fee TEXT NOT NULL,
    ebay_fee_vat TEXT NOT NULL DEFAULT '0.00',
    ebay_fee_gross TEXT NOT NULL DEFAULT '0.00',
    ebay_payout_after_fees TEXT NOT NULL DEFAULT '0.00',
    amazon_fee_basis TEXT NOT NULL DEFAULT '0.00',
    amazon_fee_vat TEXT NOT NULL DEFAULT '0.00',
    amazon_fee_gross TEXT NOT NULL DEFAULT '0.00',
    ad_percent_fee_value TEXT NOT NULL,
    ad_total_cost TEXT NOT NULL,
    total_cost TEXT NOT NULL,
    profit_eur TEXT NOT NULL,
    profit_margin_percent TEXT NOT NULL,
    markup_on_total_cost_percent TEXT NOT NULL,
    tax_status TEXT NOT NULL DEFAULT 'standard',
    fee_vat_rate_percent TEXT NOT NULL DEFAULT '',
    return_rate_percent TEXT NOT NULL DEFAULT '0.00',
    unsellable_return_percent TEXT NOT NULL DEFAULT '0.00',
    return_cost TEXT NOT NULL DEFAULT '0.00',
    ad_vat TEXT NOT NULL DEFAULT '0.00',
    amazon_fba_vat TEXT NOT NULL DEFAULT '0.00',
    return_loss TEXT NOT NULL DEFAULT '0.00',
    expected_profit_eur TEXT NOT NULL DEFAULT '',
    expected_margin_percent TEXT NOT NULL DEFAULT '',
    expected_markup_on_total_cost_percent TEXT NOT NULL DEFAULT ''
))";

// The article list's catalogue. A NULL VAT rate means the default VAT rate, a
// NULL shipping cost the preset's, a NULL price "not sold on this channel".
constexpr const char* CREATE_ARTICLES = R"(CREATE TABLE IF NOT EXISTS articles (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    sku TEXT NOT NULL UNIQUE,
    name TEXT NOT NULL DEFAULT '',
    ean TEXT NOT NULL DEFAULT '',
    vat_rate_percent TEXT,
    purchase_price TEXT NOT NULL DEFAULT '0.00',
    shipping_cost TEXT,
    shop_price_gross TEXT,
    shop_shipping_charge_gross TEXT,
    ebay_price_gross TEXT,
    ebay_shipping_charge_gross TEXT,
    amazon_price_gross TEXT,
    amazon_shipping_charge_gross TEXT,
    amazon_fulfillment_mode TEXT NOT NULL DEFAULT 'fbm',
    amazon_fba_fee_net TEXT NOT NULL DEFAULT '0.00',
    note TEXT NOT NULL DEFAULT ''
))";

// The history lists calculations by this order; the index spares SQLite
// sorting the whole table on every listing.
constexpr const char* CREATE_HISTORY_ORDER_INDEX =
    "CREATE INDEX IF NOT EXISTS calculations_by_time ON calculations (datetime(created_at) DESC, id DESC)";

using ColumnUpgrade = std::pair<const char*, const char*>;

// Columns that older versions lacked, in the order they are appended.
constexpr std::array<ColumnUpgrade, 12> PRESET_UPGRADES{{
    {"amazon_tariff", "TEXT NOT NULL DEFAULT 'individual'"},
    {"amazon_category", "TEXT NOT NULL DEFAULT 'pet_supplies'"},
    {"paypal_percent_fee", "TEXT NOT NULL DEFAULT '0.00'"},
    {"paypal_fixed_fee", "TEXT NOT NULL DEFAULT '0.00'"},
    {"ebay_profit_mode", "TEXT NOT NULL DEFAULT 'net_business'"},
    {"amazon_profit_mode", "TEXT NOT NULL DEFAULT 'net_business'"},
    {"amazon_fulfillment_mode", "TEXT NOT NULL DEFAULT 'fbm'"},
    {"amazon_fee_basis_mode", "TEXT NOT NULL DEFAULT 'gross_transaction'"},
    {"amazon_fba_fulfillment_fee_net", "TEXT NOT NULL DEFAULT '0.00'"},
    {"amazon_fba_storage_cost_net", "TEXT NOT NULL DEFAULT '0.00'"},
    {"amazon_fba_additional_cost_net", "TEXT NOT NULL DEFAULT '0.00'"},
    {"amazon_preparation_cost_net", "TEXT NOT NULL DEFAULT '0.00'"},
}};

// The empty text stands for a value that a row saved before the column
// existed never had: the fee VAT rate was then the article's own rate, and the
// expected figures were the plain ones (the history reader takes those).
constexpr std::array<ColumnUpgrade, 31> CALCULATION_UPGRADES{{
    {"shipping_charge_gross", "TEXT NOT NULL DEFAULT '0.00'"},
    {"paypal_percent_fee", "TEXT NOT NULL DEFAULT '0.00'"},
    {"paypal_fixed_fee", "TEXT NOT NULL DEFAULT '0.00'"},
    {"ebay_profit_mode", "TEXT NOT NULL DEFAULT 'net_business'"},
    {"amazon_profit_mode", "TEXT NOT NULL DEFAULT 'net_business'"},
    {"amazon_fulfillment_mode", "TEXT NOT NULL DEFAULT 'fbm'"},
    {"amazon_fee_basis_mode", "TEXT NOT NULL DEFAULT 'gross_transaction'"},
    {"amazon_fba_fulfillment_fee_net", "TEXT NOT NULL DEFAULT '0.00'"},
    {"amazon_fba_storage_cost_net", "TEXT NOT NULL DEFAULT '0.00'"},
    {"amazon_fba_additional_cost_net", "TEXT NOT NULL DEFAULT '0.00'"},
    {"amazon_preparation_cost_net", "TEXT NOT NULL DEFAULT '0.00'"},
    {"amazon_tariff", "TEXT NOT NULL DEFAULT 'individual'"},
    {"amazon_category", "TEXT NOT NULL DEFAULT 'pet_supplies'"},
    {"platform_fixed_fee_value", "TEXT NOT NULL DEFAULT '0.00'"},
    {"ebay_fee_vat", "TEXT NOT NULL DEFAULT '0.00'"},
    {"ebay_fee_gross", "TEXT NOT NULL DEFAULT '0.00'"},
    {"ebay_payout_after_fees", "TEXT NOT NULL DEFAULT '0.00'"},
    {"amazon_fee_basis", "TEXT NOT NULL DEFAULT '0.00'"},
    {"amazon_fee_vat", "TEXT NOT NULL DEFAULT '0.00'"},
    {"amazon_fee_gross", "TEXT NOT NULL DEFAULT '0.00'"},
    {"tax_status", "TEXT NOT NULL DEFAULT 'standard'"},
    {"fee_vat_rate_percent", "TEXT NOT NULL DEFAULT ''"},
    {"return_rate_percent", "TEXT NOT NULL DEFAULT '0.00'"},
    {"unsellable_return_percent", "TEXT NOT NULL DEFAULT '0.00'"},
    {"return_cost", "TEXT NOT NULL DEFAULT '0.00'"},
    {"ad_vat", "TEXT NOT NULL DEFAULT '0.00'"},
    {"amazon_fba_vat", "TEXT NOT NULL DEFAULT '0.00'"},
    {"return_loss", "TEXT NOT NULL DEFAULT '0.00'"},
    {"expected_profit_eur", "TEXT NOT NULL DEFAULT ''"},
    {"expected_margin_percent", "TEXT NOT NULL DEFAULT ''"},
    {"expected_markup_on_total_cost_percent", "TEXT NOT NULL DEFAULT ''"},
}};

std::set<std::string, std::less<>> _column_names(SQLite::Database& connection, const std::string& table) {
    SQLite::Statement query(connection, "PRAGMA table_info(" + table + ")");
    std::set<std::string, std::less<>> names;
    while (query.executeStep()) names.insert(query.getColumn("name").getString());
    return names;
}

template <std::size_t N>
void _add_missing_columns(SQLite::Database& connection, const std::string& table,
                          const std::array<ColumnUpgrade, N>& upgrades) {
    const auto existing = _column_names(connection, table);
    for (const auto& [column, declaration] : upgrades) {
        if (existing.contains(std::string_view(column))) continue;
        connection.exec("ALTER TABLE " + table + " ADD COLUMN " + column + " " + declaration);
    }
}

// A row whose time is the text "now" has no fixed place in the index, and
// SQLite refuses to build it; such a file keeps working without the index.
void _create_history_order_index(SQLite::Database& connection) {
    try {
        connection.exec(CREATE_HISTORY_ORDER_INDEX);
    } catch (const SQLite::Exception& error) {
        if (std::string_view(error.what()).find("non-deterministic") == std::string_view::npos) throw;
    }
}

}  // namespace

Row::Row(const SQLite::Statement& statement) : statement_(statement) {
    for (int i = 0; i < statement.getColumnCount(); ++i) {
        // The first of two equal names wins, as with SQLite's own lookup.
        columns_.emplace(statement.getColumnName(i), i);
    }
}

bool Row::has_column(std::string_view name) const { return columns_.find(name) != columns_.end(); }

int Row::_index(std::string_view name) const {
    const auto found = columns_.find(name);
    if (found == columns_.end()) throw SQLite::Exception("no such column: " + std::string(name));
    return found->second;
}

std::string Row::text(std::string_view name) const { return statement_.getColumn(_index(name)).getString(); }

std::int64_t Row::integer(std::string_view name) const {
    return statement_.getColumn(_index(name)).getInt64();
}

DamagedDatabaseError::DamagedDatabaseError(std::filesystem::path path, const std::string& findings)
    : SQLite::Exception("database disk image is malformed: " + findings, SQLITE_CORRUPT),
      database_path(std::move(path)) {}

namespace {

// The findings of SQLite's full integrity check (table and index pages, and
// that every index matches its table), at most this many; "ok" alone when the
// file is sound.
constexpr const char* INTEGRITY_CHECK = "PRAGMA integrity_check(10)";

std::string _file_name(const std::filesystem::path& database_path) {
    return reinterpret_cast<const char*>(database_path.u8string().c_str());
}

// Tells the watcher of a connection for as long as the guard lives; declared
// after the connection, so the watcher hears of it before it closes.
class Watched {
public:
    Watched(CheckConnectionWatcher* watcher, SQLite::Database& connection)
        : watcher_(watcher), connection_(connection.getHandle()) {
        if (watcher_ != nullptr) watcher_->opened(connection_);
    }
    ~Watched() {
        if (watcher_ != nullptr) watcher_->closing(connection_);
    }
    Watched(const Watched&) = delete;
    Watched& operator=(const Watched&) = delete;

private:
    CheckConnectionWatcher* watcher_;
    sqlite3* connection_;
};

std::vector<std::string> _integrity_findings(const std::filesystem::path& database_path,
                                             CheckConnectionWatcher* watcher) {
    SQLite::Database connection(_file_name(database_path), SQLite::OPEN_READONLY, BUSY_TIMEOUT_MS);
    const Watched watched(watcher, connection);
    SQLite::Statement check(connection, INTEGRITY_CHECK);
    std::vector<std::string> findings;
    while (check.executeStep()) findings.push_back(check.getColumn(0).getString());
    return findings;
}

// The journal of a commit that never finished: its rollback restores the
// last committed state. Any read on a writable connection does it.
void _roll_back_unfinished_commit(const std::filesystem::path& database_path,
                                  CheckConnectionWatcher* watcher) {
    SQLite::Database connection(_file_name(database_path), SQLite::OPEN_READWRITE, BUSY_TIMEOUT_MS);
    const Watched watched(watcher, connection);
    connection.execAndGet("SELECT count(*) FROM sqlite_schema");
}

bool _is_corrupt(const SQLite::Exception& error) { return (error.getErrorCode() & 0xFF) == SQLITE_CORRUPT; }

// Whether the file holds the four tables with every column this version
// writes and the history index, read on a read-only connection (which
// changes nothing). Rolls an unfinished commit back first.
bool _schema_complete(const std::filesystem::path& database_path) {
    const auto read = [&] {
        SQLite::Database connection(_file_name(database_path), SQLite::OPEN_READONLY, BUSY_TIMEOUT_MS);
        std::set<std::string, std::less<>> objects;
        SQLite::Statement query(connection, "SELECT name FROM sqlite_schema WHERE type IN ('table', 'index')");
        while (query.executeStep()) objects.insert(query.getColumn(0).getString());
        for (const char* name : {"settings", "presets", "calculations", "calculations_by_time", "articles"}) {
            if (!objects.contains(std::string_view(name))) return false;
        }
        const auto has_all = [&](const std::string& table, const auto& upgrades) {
            const auto existing = _column_names(connection, table);
            for (const auto& upgrade : upgrades) {
                if (!existing.contains(std::string_view(upgrade.first))) return false;
            }
            return true;
        };
        return has_all("presets", PRESET_UPGRADES) && has_all("calculations", CALCULATION_UPGRADES);
    };
    try {
        return read();
    } catch (const SQLite::Exception& error) {
        if (error.getExtendedErrorCode() != SQLITE_READONLY_ROLLBACK) throw;
    }
    _roll_back_unfinished_commit(database_path, nullptr);
    return read();
}

}  // namespace

void check_database_file(const std::filesystem::path& database_path, CheckConnectionWatcher* watcher) {
    require_plain_database_files(database_path);
    std::error_code status_error;
    if (!std::filesystem::exists(database_path, status_error)) return;
    std::vector<std::string> findings;
    try {
        findings = _integrity_findings(database_path, watcher);
    } catch (const SQLite::Exception& error) {
        if (_is_corrupt(error)) throw DamagedDatabaseError(database_path, error.what());
        if (error.getExtendedErrorCode() != SQLITE_READONLY_ROLLBACK) throw;
        _roll_back_unfinished_commit(database_path, watcher);
        findings = _integrity_findings(database_path, watcher);
    }
    if (findings.size() == 1 && findings.front() == "ok") return;
    std::string joined;
    for (std::size_t i = 0; i < findings.size() && i < 3; ++i) {
        if (!joined.empty()) joined += "; ";
        joined += findings[i];
    }
    if (findings.size() > 3) joined += "; ...";
    throw DamagedDatabaseError(database_path, joined);
}

DatabaseManager::DatabaseManager(const std::optional<std::filesystem::path>& base_dir, const SchemaSeed& seed,
                                 CheckStart check_start)
    : base_dir(get_app_data_dir(base_dir)), database_path(this->base_dir / DATABASE_FILE_NAME) {
    _initialize(seed, check_start);
}

SQLite::Database DatabaseManager::connect_for_reading(int busy_timeout_ms) const {
    return _connect(busy_timeout_ms, false);
}

SQLite::Database DatabaseManager::_connect(int busy_timeout_ms, bool writable) const {
    // A pipe put in the file's place would block the first read for good.
    require_plain_database_files(database_path);
    // SQLite takes file names as UTF-8. A connection is used by one thread
    // only, so SQLite need not lock its mutex around every call (reading a
    // row column by column would pay for it at each column).
    SQLite::Database connection(reinterpret_cast<const char*>(database_path.u8string().c_str()),
                                SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE | SQLite::OPEN_NOMUTEX,
                                busy_timeout_ms);
    // The journal stays SQLite's default rollback journal on disk: a process
    // that dies while committing leaves it behind, and the next connection
    // rolls the half-written transaction back. An in-memory journal would
    // leave a corrupt file instead. A reading connection is opened
    // read-write for that rollback, but refuses every statement that would
    // change the file.
    connection.exec(writable ? "PRAGMA temp_store=MEMORY;" : "PRAGMA temp_store=MEMORY; PRAGMA query_only=ON;");
    return connection;
}

void DatabaseManager::_initialize(const SchemaSeed& seed, CheckStart check_start) {
    // A pipe in the file's place would block the first read for good.
    require_plain_database_files(database_path);
    std::error_code status_error;
    if (!std::filesystem::exists(database_path, status_error)) {
        // A new file: nothing in it to check.
        _create_or_upgrade(seed);
        integrity_ = std::make_shared<IntegrityVerdict>();
        return;
    }
    bool complete = false;
    try {
        complete = _schema_complete(database_path);
    } catch (const SQLite::Exception& error) {
        if (!_is_corrupt(error)) throw;
        // The schema itself is damaged: the full check names the findings.
        check_database_file(database_path);
        throw;
    }
    if (complete) {
        // Nothing to write now: the check runs on a worker thread beside the
        // program, and every write waits for its verdict.
        integrity_ = std::make_shared<IntegrityVerdict>(database_path, check_start);
        return;
    }
    // A file about to be upgraded is checked first, on the start path (once
    // per version that adds to the schema).
    check_database_file(database_path);
    _create_or_upgrade(seed);
    integrity_ = std::make_shared<IntegrityVerdict>();
}

// Creates missing tables, appends the columns that files of older versions
// lack, adds the index of the history order when it is missing and writes the
// seed's rows, in one transaction: one commit (a handful of syncs to disk in
// place of several for every statement), and a process killed before it ends
// leaves the file as it was (a new file without any table), which the next
// start completes the same way. The write lock is taken at the start, so a
// second program starting on the same new file waits and then finds
// everything there.
void DatabaseManager::_create_or_upgrade(const SchemaSeed& seed) {
    SQLite::Database connection = _connect(BUSY_TIMEOUT_MS, true);
    SQLite::Transaction transaction(connection, SQLite::TransactionBehavior::IMMEDIATE);
    connection.exec(CREATE_SETTINGS);
    connection.exec(CREATE_PRESETS);
    connection.exec(CREATE_CALCULATIONS);
    connection.exec(CREATE_ARTICLES);
    _add_missing_columns(connection, "presets", PRESET_UPGRADES);
    _add_missing_columns(connection, "calculations", CALCULATION_UPGRADES);
    _create_history_order_index(connection);
    if (seed) seed(connection);
    transaction.commit();
    wrote_schema_ = true;
}

}  // namespace gewinnrechner
