#include "storage/repository.h"

#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <new>
#include <nlohmann/json.hpp>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <utility>

#include "domain/calculator.h"
#include "storage/calculation_rows.h"
#include "storage/csv_export.h"
#include "storage/safe_file.h"

namespace gewinnrechner {

namespace {

constexpr std::string_view DEFAULT_VAT_RATE_KEY = "default_vat_rate";
constexpr std::string_view THEME_KEY = "theme";
constexpr std::string_view TAX_STATUS_KEY = "tax_status";
constexpr std::string_view FEE_VAT_RATE_KEY = "fee_vat_rate_percent";
constexpr std::string_view DEFAULT_TAX_STATUS_TEXT = "standard";
constexpr std::string_view DEFAULT_FEE_VAT_RATE_TEXT = "19.00";
constexpr std::string_view DEFAULT_VAT_RATE_TEXT = "19.00";
constexpr std::string_view DEFAULT_THEME = "system";
constexpr std::string_view ZERO_TEXT = "0.00";

// The export takes at most this many calculations from the history.
constexpr int EXPORT_LIMIT = 10000;

using Column = std::pair<std::string_view, std::string>;

// "INSERT INTO table (a, b) VALUES (?, ?)" for the columns, in their order.
std::string _insert_sql(std::string_view table, const std::vector<Column>& columns) {
    std::string names;
    std::string marks;
    for (const auto& [name, value] : columns) {
        if (!names.empty()) {
            names += ", ";
            marks += ", ";
        }
        names += name;
        marks += '?';
    }
    return "INSERT INTO " + std::string(table) + " (" + names + ") VALUES (" + marks + ")";
}

void _bind_values(SQLite::Statement& statement, const std::vector<Column>& columns) {
    int index = 1;
    for (const auto& column : columns) statement.bind(index++, column.second);
}

// Appends the fee, mode and Amazon columns that presets and calculations both
// hold, in this order, under the names of the record fields they store.
template <class Record>
void _append_fee_and_mode_columns(std::vector<Column>& columns, const Record& record,
                                  std::string (*decimal_text)(const Decimal&)) {
    columns.insert(columns.end(), {
        {"paypal_percent_fee", decimal_text(record.paypal_percent_fee)},
        {"paypal_fixed_fee", decimal_text(record.paypal_fixed_fee)},
        {"platform_percent_fee", decimal_text(record.platform_percent_fee)},
        {"platform_fixed_fee", decimal_text(record.platform_fixed_fee)},
        {"ad_percent_fee", decimal_text(record.ad_percent_fee)},
        {"ad_fixed_cost", decimal_text(record.ad_fixed_cost)},
        {"ebay_profit_mode", std::string(enum_text(record.ebay_profit_mode))},
        {"amazon_profit_mode", std::string(enum_text(record.amazon_profit_mode))},
        {"amazon_fulfillment_mode", std::string(enum_text(record.amazon_fulfillment_mode))},
        {"amazon_fee_basis_mode", std::string(enum_text(record.amazon_fee_basis_mode))},
        {"amazon_fba_fulfillment_fee_net", decimal_text(record.amazon_fba_fulfillment_fee_net)},
        {"amazon_fba_storage_cost_net", decimal_text(record.amazon_fba_storage_cost_net)},
        {"amazon_fba_additional_cost_net", decimal_text(record.amazon_fba_additional_cost_net)},
        {"amazon_preparation_cost_net", decimal_text(record.amazon_preparation_cost_net)},
        {"amazon_tariff", std::string(enum_text(record.amazon_tariff))},
        {"amazon_category", std::string(enum_text(record.amazon_category))},
    });
}

// Runs `body` on a fresh connection inside one transaction and commits it.
// First the file's integrity verdict: the write waits for it as long as it
// would wait for a lock, and a file found damaged is not touched. The
// transaction takes the write lock at its start, waiting up to the busy
// timeout for other connections; on any error it is rolled back.
template <class Body>
auto _write(const DatabaseManager& database, Body&& body, int busy_timeout_ms = BUSY_TIMEOUT_MS) {
    database.integrity().require_sound(std::chrono::milliseconds(busy_timeout_ms));
    SQLite::Database connection = database.connect(busy_timeout_ms);
    SQLite::Transaction transaction(connection, SQLite::TransactionBehavior::IMMEDIATE);
    if constexpr (std::is_void_v<decltype(body(connection))>) {
        body(connection);
        transaction.commit();
    } else {
        auto result = body(connection);
        transaction.commit();
        return result;
    }
}

// ---------------------------------------------------------------------------
// Last-input document

void _append_json_string(std::string& out, std::string_view text) {
    out += '"';
    for (const char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char escape[8];
                    std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
                    out += escape;
                } else {
                    // Text outside ASCII stays as its UTF-8 bytes.
                    out += c;
                }
        }
    }
    out += '"';
}

// Reads one member of a last-input document. A member that is missing takes
// its default; a member of the wrong JSON type makes the document unusable.
class DocumentReader {
public:
    explicit DocumentReader(const nlohmann::json& document) : document_(document) {}

    const nlohmann::json* member(const char* name) const {
        const auto found = document_.find(name);
        return found == document_.end() ? nullptr : &*found;
    }

    std::string text(const char* name, std::string_view fallback) const {
        const auto* value = member(name);
        if (value == nullptr) return std::string(fallback);
        // Throws nlohmann::json::type_error for anything but a string.
        return value->get<std::string>();
    }

    Decimal decimal(const char* name, std::string_view fallback) const {
        const auto* value = member(name);
        if (value == nullptr) return Decimal::parse(fallback);
        if (value->is_number_unsigned()) return Decimal::parse(std::to_string(value->get<std::uint64_t>()));
        if (value->is_number_integer()) return Decimal(value->get<long long>());
        if (value->is_number_float()) return decimal_from_value(value->get<double>());
        return Decimal::parse(value->get<std::string>());
    }

    template <class E>
    E enumeration(const char* name, std::string_view fallback) const {
        return enum_from_text<E>(text(name, fallback));
    }

private:
    const nlohmann::json& document_;
};

CalculationInput _input_from_document(const std::string& text, Channel requested) {
    const nlohmann::json document = nlohmann::json::parse(text);
    if (!document.is_object()) throw std::invalid_argument("last input is not a JSON object");
    const DocumentReader read(document);
    const Channel channel = read.member("channel") != nullptr ? read.enumeration<Channel>("channel", "")
                                                              : requested;
    const bool ebay = channel == Channel::EBAY;
    return CalculationInput{
        .channel = channel,
        .purchase_net = read.decimal("purchase_net", "0.00"),
        .shipping_cost = read.decimal("shipping_cost", "0.00"),
        .sales_gross = read.decimal("sales_gross", "0.00"),
        .vat_rate_percent = read.decimal("vat_rate_percent", DEFAULT_VAT_RATE_TEXT),
        .shipping_charge_gross = read.decimal("shipping_charge_gross", "0.00"),
        .paypal_percent_fee = read.decimal("paypal_percent_fee", "0.00"),
        .paypal_fixed_fee = read.decimal("paypal_fixed_fee", "0.00"),
        .platform_percent_fee = read.decimal("platform_percent_fee", ebay ? "12.00" : "0.00"),
        .platform_fixed_fee = read.decimal("platform_fixed_fee", ebay ? "0.45" : "0.00"),
        .ad_percent_fee = read.decimal("ad_percent_fee", "0.00"),
        .ad_fixed_cost = read.decimal("ad_fixed_cost", "0.00"),
        .amazon_tariff = read.enumeration<AmazonTariff>("amazon_tariff", "individual"),
        .amazon_category = read.enumeration<AmazonCategory>("amazon_category", "pet_supplies"),
        .ebay_profit_mode = read.enumeration<ProfitMode>("ebay_profit_mode", "net_business"),
        .amazon_profit_mode = read.enumeration<ProfitMode>("amazon_profit_mode", "net_business"),
        .amazon_fulfillment_mode = read.enumeration<AmazonFulfillmentMode>("amazon_fulfillment_mode", "fbm"),
        .amazon_fee_basis_mode =
            read.enumeration<AmazonFeeBasisMode>("amazon_fee_basis_mode", "gross_transaction"),
        .amazon_fba_fulfillment_fee_net = read.decimal("amazon_fba_fulfillment_fee_net", "0.00"),
        .amazon_fba_storage_cost_net = read.decimal("amazon_fba_storage_cost_net", "0.00"),
        .amazon_fba_additional_cost_net = read.decimal("amazon_fba_additional_cost_net", "0.00"),
        .amazon_preparation_cost_net = read.decimal("amazon_preparation_cost_net", "0.00"),
        .product_name = read.text("product_name", ""),
        .note = read.text("note", ""),
        .tax_status = read.enumeration<TaxStatus>("tax_status", DEFAULT_TAX_STATUS_TEXT),
        .fee_vat_rate_percent = read.decimal("fee_vat_rate_percent", DEFAULT_FEE_VAT_RATE_TEXT),
        .return_rate_percent = read.decimal("return_rate_percent", "0.00"),
        .unsellable_return_percent = read.decimal("unsellable_return_percent", "0.00"),
        .return_cost = read.decimal("return_cost", "0.00"),
    };
}

// ---------------------------------------------------------------------------
// Calculation history

constexpr const char* LIST_CALCULATIONS_SQL =
    "SELECT * FROM calculations ORDER BY datetime(created_at) DESC, id DESC LIMIT ?";

// Runs `read` on one row; false when the row cannot be read. Failures of the
// database itself, and running out of memory, are no fault of the row and
// pass on.
template <class Read>
bool _read_row(Read&& read) {
    try {
        read();
        return true;
    } catch (const SQLite::Exception&) {
        throw;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception&) {
        // A decimal, enumeration or time text that does not read, or derived
        // values that cannot be computed (a VAT rate of -100 %).
        return false;
    }
}

std::int64_t _parse_id(std::string_view text) {
    std::int64_t id = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
    if (error != std::errc() || end != text.data() + text.size()) {
        throw std::invalid_argument("invalid calculation id: '" + std::string(text) + "'");
    }
    return id;
}

// Collects the export in a buffer and writes it out in pieces of this size.
constexpr std::size_t EXPORT_BUFFER_BYTES = 64 * 1024;

}  // namespace

// ---------------------------------------------------------------------------
// Construction and settings

AppRepository::AppRepository(const std::optional<std::filesystem::path>& base_dir)
    : database(base_dir, &AppRepository::_seed_missing_defaults) {
    try {
        _seed_defaults();
    } catch (const SQLite::Exception& error) {
        if ((error.getErrorCode() & 0xFF) != SQLITE_CORRUPT) throw;
        // A damaged page on the way: the file's check names the damage.
        database.integrity().require_sound(IntegrityVerdict::UNTIL_DECIDED);
        throw;
    }
}

namespace {

// The settings a store starts with.
constexpr std::array<std::pair<std::string_view, std::string_view>, 4> DEFAULT_SETTINGS{{
    {DEFAULT_VAT_RATE_KEY, DEFAULT_VAT_RATE_TEXT},
    {THEME_KEY, DEFAULT_THEME},
    {TAX_STATUS_KEY, DEFAULT_TAX_STATUS_TEXT},
    {FEE_VAT_RATE_KEY, DEFAULT_FEE_VAT_RATE_TEXT},
}};

// True when one of the default settings has no row or the preset table is
// empty. A stored empty text counts as present, and so does a preset row
// that cannot be read.
bool _defaults_missing(SQLite::Database& connection) {
    SQLite::Statement query(connection,
                            "SELECT (SELECT count(*) FROM settings WHERE key IN (?, ?, ?, ?)) < 4 "
                            "OR NOT EXISTS (SELECT 1 FROM presets)");
    int index = 1;
    for (const auto& setting : DEFAULT_SETTINGS) query.bind(index++, std::string(setting.first));
    query.executeStep();
    return query.getColumn(0).getInt() != 0;
}

}  // namespace

void AppRepository::_seed_defaults() const {
    // A new or upgraded file got its defaults with its schema.
    if (database.wrote_schema()) return;
    {
        SQLite::Database connection = database.connect();
        if (!_defaults_missing(connection)) return;
    }
    // The defaults are written before the window opens, so they wait for the
    // file's verdict however long the check takes.
    database.integrity().require_sound(IntegrityVerdict::UNTIL_DECIDED);
    _write(database, [](SQLite::Database& connection) { _seed_missing_defaults(connection); });
}

void AppRepository::_seed_missing_defaults(SQLite::Database& connection) {
    {
        // A stored value, also the empty text, is kept.
        SQLite::Statement insert(connection,
                                 "INSERT INTO settings (key, value) VALUES (?, ?) ON CONFLICT(key) DO NOTHING");
        for (const auto& [key, value] : DEFAULT_SETTINGS) {
            insert.bind(1, std::string(key));
            insert.bind(2, std::string(value));
            insert.exec();
            insert.reset();
        }
    }
    // Any row counts, also one that cannot be read: reading never rewrites it.
    if (connection.execAndGet("SELECT EXISTS (SELECT 1 FROM presets)").getInt() != 0) return;
    // The zero fields keep the record's zero without places ("0" when stored).
    _upsert_preset(connection, Preset{
        .name = "Shop-Standard",
        .channel = Channel::SHOP,
        .vat_rate_percent = Decimal::parse("19.00"),
        .shipping_cost = Decimal::parse("4.90"),
        .paypal_percent_fee = Decimal::parse("2.99"),
        .paypal_fixed_fee = Decimal::parse("0.39"),
    });
    _upsert_preset(connection, Preset{
        .name = "eBay DE Tierzubehör",
        .channel = Channel::EBAY,
        .vat_rate_percent = Decimal::parse("19.00"),
        .shipping_cost = Decimal::parse("0.00"),
        .platform_percent_fee = Decimal::parse("12.00"),
        .platform_fixed_fee = Decimal::parse("0.45"),
        .ad_percent_fee = Decimal::parse("0.00"),
    });
    _upsert_preset(connection, Preset{
        .name = "Amazon FBM Standard",
        .channel = Channel::AMAZON,
        .vat_rate_percent = Decimal::parse("19.00"),
        .shipping_cost = Decimal::parse("4.90"),
        .platform_percent_fee = Decimal::parse("15.00"),
        .platform_fixed_fee = Decimal::parse("0.00"),
        .ad_percent_fee = Decimal::parse("5.00"),
    });
}

std::string AppRepository::_decimal_to_storage(const Decimal& value) { return value.to_string(); }

Decimal AppRepository::_decimal_from_storage(const std::string& text) { return Decimal::parse(text); }

std::string AppRepository::_last_input_setting_key(Channel channel) {
    return "last_input_" + std::string(enum_text(channel));
}

std::string AppRepository::last_input_key(Channel channel) { return _last_input_setting_key(channel); }

std::optional<std::string> AppRepository::get_setting(const std::string& key,
                                                      const std::optional<std::string>& default_value) const {
    SQLite::Database connection = database.connect();
    SQLite::Statement query(connection, "SELECT value FROM settings WHERE key = ?");
    query.bind(1, key);
    if (!query.executeStep()) return default_value;
    return query.getColumn(0).getString();
}

void AppRepository::set_setting(const std::string& key, const std::string& value, int busy_timeout_ms) const {
    _upsert_setting(key, value, busy_timeout_ms);
}

void AppRepository::_upsert_setting(const std::string& key, const std::string& value,
                                    int busy_timeout_ms) const {
    _write(database, [&](SQLite::Database& connection) {
        SQLite::Statement upsert(connection,
                                 "INSERT INTO settings (key, value) VALUES (?, ?) "
                                 "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
        upsert.bind(1, key);
        upsert.bind(2, value);
        upsert.exec();
    }, busy_timeout_ms);
}

Decimal AppRepository::get_default_vat_rate(bool* unreadable) const {
    std::string text = get_setting(std::string(DEFAULT_VAT_RATE_KEY), std::string(DEFAULT_VAT_RATE_TEXT)).value();
    if (text.empty()) text = DEFAULT_VAT_RATE_TEXT;
    if (unreadable == nullptr) return _decimal_from_storage(text);
    *unreadable = false;
    try {
        return _decimal_from_storage(text);
    } catch (const std::invalid_argument&) {
        // Text that is no decimal number.
    } catch (const DecimalOverflow&) {
    }
    // The stored text stays as it is until the user stores a new rate.
    *unreadable = true;
    return _decimal_from_storage(std::string(DEFAULT_VAT_RATE_TEXT));
}

void AppRepository::set_default_vat_rate(const Decimal& value) const {
    set_setting(std::string(DEFAULT_VAT_RATE_KEY), _decimal_to_storage(value));
}

std::string AppRepository::get_theme() const {
    std::string theme = get_setting(std::string(THEME_KEY), std::string(DEFAULT_THEME)).value();
    if (theme.empty()) theme = DEFAULT_THEME;
    return theme;
}

void AppRepository::set_theme(const std::string& theme) const { set_setting(std::string(THEME_KEY), theme); }

TaxStatus AppRepository::get_tax_status(bool* unreadable) const {
    std::string text = get_setting(std::string(TAX_STATUS_KEY), std::string(DEFAULT_TAX_STATUS_TEXT)).value();
    if (text.empty()) text = DEFAULT_TAX_STATUS_TEXT;
    if (unreadable == nullptr) return enum_from_text<TaxStatus>(text);
    const std::optional<TaxStatus> status = enum_try_from_text<TaxStatus>(text);
    // The stored text stays as it is until the user chooses a status.
    *unreadable = !status.has_value();
    return status.value_or(enum_from_text<TaxStatus>(DEFAULT_TAX_STATUS_TEXT));
}

void AppRepository::set_tax_status(TaxStatus status) const {
    set_setting(std::string(TAX_STATUS_KEY), std::string(enum_text(status)));
}

Decimal AppRepository::get_fee_vat_rate(bool* unreadable) const {
    std::string text = get_setting(std::string(FEE_VAT_RATE_KEY), std::string(DEFAULT_FEE_VAT_RATE_TEXT)).value();
    if (text.empty()) text = DEFAULT_FEE_VAT_RATE_TEXT;
    if (unreadable == nullptr) return _decimal_from_storage(text);
    *unreadable = false;
    try {
        return _decimal_from_storage(text);
    } catch (const std::invalid_argument&) {
        // Text that is no decimal number.
    } catch (const DecimalOverflow&) {
    }
    // The stored text stays as it is until the user stores a new rate.
    *unreadable = true;
    return _decimal_from_storage(std::string(DEFAULT_FEE_VAT_RATE_TEXT));
}

void AppRepository::set_fee_vat_rate(const Decimal& value) const {
    set_setting(std::string(FEE_VAT_RATE_KEY), _decimal_to_storage(value));
}

// ---------------------------------------------------------------------------
// Last inputs

std::string AppRepository::_last_input_document(const CalculationInput& input) {
    const std::pair<std::string_view, std::string> members[] = {
        {"channel", std::string(enum_text(input.channel))},
        {"purchase_net", _decimal_to_storage(input.purchase_net)},
        {"shipping_cost", _decimal_to_storage(input.shipping_cost)},
        {"sales_gross", _decimal_to_storage(input.sales_gross)},
        {"vat_rate_percent", _decimal_to_storage(input.vat_rate_percent)},
        {"shipping_charge_gross", _decimal_to_storage(input.shipping_charge_gross)},
        {"paypal_percent_fee", _decimal_to_storage(input.paypal_percent_fee)},
        {"paypal_fixed_fee", _decimal_to_storage(input.paypal_fixed_fee)},
        {"platform_percent_fee", _decimal_to_storage(input.platform_percent_fee)},
        {"platform_fixed_fee", _decimal_to_storage(input.platform_fixed_fee)},
        {"ad_percent_fee", _decimal_to_storage(input.ad_percent_fee)},
        {"ad_fixed_cost", _decimal_to_storage(input.ad_fixed_cost)},
        {"amazon_tariff", std::string(enum_text(input.amazon_tariff))},
        {"amazon_category", std::string(enum_text(input.amazon_category))},
        {"ebay_profit_mode", std::string(enum_text(input.ebay_profit_mode))},
        {"amazon_profit_mode", std::string(enum_text(input.amazon_profit_mode))},
        {"amazon_fulfillment_mode", std::string(enum_text(input.amazon_fulfillment_mode))},
        {"amazon_fee_basis_mode", std::string(enum_text(input.amazon_fee_basis_mode))},
        {"amazon_fba_fulfillment_fee_net", _decimal_to_storage(input.amazon_fba_fulfillment_fee_net)},
        {"amazon_fba_storage_cost_net", _decimal_to_storage(input.amazon_fba_storage_cost_net)},
        {"amazon_fba_additional_cost_net", _decimal_to_storage(input.amazon_fba_additional_cost_net)},
        {"amazon_preparation_cost_net", _decimal_to_storage(input.amazon_preparation_cost_net)},
        {"product_name", input.product_name},
        {"note", input.note},
        {"tax_status", std::string(enum_text(input.tax_status))},
        {"fee_vat_rate_percent", _decimal_to_storage(input.fee_vat_rate_percent)},
        {"return_rate_percent", _decimal_to_storage(input.return_rate_percent)},
        {"unsellable_return_percent", _decimal_to_storage(input.unsellable_return_percent)},
        {"return_cost", _decimal_to_storage(input.return_cost)},
    };
    std::string document = "{";
    bool first = true;
    for (const auto& [name, value] : members) {
        if (!first) document += ", ";
        first = false;
        _append_json_string(document, name);
        document += ": ";
        _append_json_string(document, value);
    }
    document += '}';
    return document;
}

void AppRepository::save_last_input(const CalculationInput& input, int busy_timeout_ms) const {
    _upsert_setting(_last_input_setting_key(input.channel), _last_input_document(input), busy_timeout_ms);
}

std::optional<CalculationInput> AppRepository::load_last_input(Channel channel) const {
    const auto text = get_setting(_last_input_setting_key(channel));
    if (!text || text->empty()) return std::nullopt;
    try {
        return _input_from_document(*text, channel);
    } catch (const nlohmann::json::exception&) {
        // Not JSON, or a member of an unsuitable type.
    } catch (const std::invalid_argument&) {
        // Not an object, an unknown enumeration text, or text that is no
        // decimal number.
    } catch (const DecimalOverflow&) {
    }
    return std::nullopt;
}

// ---------------------------------------------------------------------------
// Presets

std::vector<Preset> AppRepository::list_presets(std::optional<Channel> channel, int* unreadable_rows) const {
    SQLite::Database connection = database.connect();
    SQLite::Statement query(connection, channel ? "SELECT * FROM presets WHERE channel = ? ORDER BY channel, name"
                                                : "SELECT * FROM presets ORDER BY channel, name");
    if (channel) query.bind(1, std::string(enum_text(*channel)));
    const Row row(query);
    std::vector<Preset> presets;
    int unreadable = 0;
    while (query.executeStep()) {
        if (!_read_row([&] { presets.push_back(_preset_from_row(row)); })) ++unreadable;
    }
    if (unreadable_rows != nullptr) *unreadable_rows = unreadable;
    return presets;
}

Preset AppRepository::_upsert_preset(SQLite::Database& connection, const Preset& preset) {
    std::vector<Column> columns{
        {"name", preset.name},
        {"channel", std::string(enum_text(preset.channel))},
        {"vat_rate_percent", _decimal_to_storage(preset.vat_rate_percent)},
        {"shipping_cost", _decimal_to_storage(preset.shipping_cost)},
    };
    _append_fee_and_mode_columns(columns, preset, &_decimal_to_storage);
    std::string sql = _insert_sql("presets", columns) + " ON CONFLICT(name, channel) DO UPDATE SET ";
    bool first = true;
    for (const auto& [name, value] : columns) {
        if (name == "name" || name == "channel") continue;
        if (!first) sql += ", ";
        first = false;
        sql += std::string(name) + " = excluded." + std::string(name);
    }
    {
        SQLite::Statement upsert(connection, sql);
        _bind_values(upsert, columns);
        upsert.exec();
    }
    // Read back inside the caller's transaction, so the row returned is the
    // row this call stored.
    SQLite::Statement query(connection, "SELECT * FROM presets WHERE name = ? AND channel = ?");
    query.bind(1, columns[0].second);
    query.bind(2, columns[1].second);
    const Row row(query);
    if (!query.executeStep()) throw SQLite::Exception("saved preset not found");
    return _preset_from_row(row);
}

Preset AppRepository::save_preset(const Preset& preset) const {
    return _write(database, [&](SQLite::Database& connection) { return _upsert_preset(connection, preset); });
}

void AppRepository::delete_preset(std::int64_t preset_id) const {
    _write(database, [&](SQLite::Database& connection) {
        SQLite::Statement remove(connection, "DELETE FROM presets WHERE id = ?");
        remove.bind(1, preset_id);
        remove.exec();
    });
}

Preset AppRepository::_preset_from_row(const Row& row) {
    const auto decimal = [&](std::string_view column) { return _decimal_from_storage(row.text(column)); };
    // Rows of tables that predate a column read the column's default.
    const auto decimal_or = [&](std::string_view column) {
        return row.has_column(column) ? decimal(column) : Decimal::parse(ZERO_TEXT);
    };
    const auto text_or = [&](std::string_view column, std::string_view fallback) {
        return row.has_column(column) ? row.text(column) : std::string(fallback);
    };
    return Preset{
        .name = row.text("name"),
        .channel = enum_from_text<Channel>(row.text("channel")),
        .vat_rate_percent = decimal("vat_rate_percent"),
        .shipping_cost = decimal("shipping_cost"),
        .paypal_percent_fee = decimal("paypal_percent_fee"),
        .paypal_fixed_fee = decimal("paypal_fixed_fee"),
        .platform_percent_fee = decimal("platform_percent_fee"),
        .platform_fixed_fee = decimal("platform_fixed_fee"),
        .ad_percent_fee = decimal("ad_percent_fee"),
        .ad_fixed_cost = decimal("ad_fixed_cost"),
        .amazon_tariff = enum_from_text<AmazonTariff>(text_or("amazon_tariff", "individual")),
        .amazon_category = enum_from_text<AmazonCategory>(text_or("amazon_category", "pet_supplies")),
        .ebay_profit_mode = enum_from_text<ProfitMode>(text_or("ebay_profit_mode", "net_business")),
        .amazon_profit_mode = enum_from_text<ProfitMode>(text_or("amazon_profit_mode", "net_business")),
        .amazon_fulfillment_mode = enum_from_text<AmazonFulfillmentMode>(text_or("amazon_fulfillment_mode", "fbm")),
        .amazon_fee_basis_mode =
            enum_from_text<AmazonFeeBasisMode>(text_or("amazon_fee_basis_mode", "gross_transaction")),
        .amazon_fba_fulfillment_fee_net = decimal_or("amazon_fba_fulfillment_fee_net"),
        .amazon_fba_storage_cost_net = decimal_or("amazon_fba_storage_cost_net"),
        .amazon_fba_additional_cost_net = decimal_or("amazon_fba_additional_cost_net"),
        .amazon_preparation_cost_net = decimal_or("amazon_preparation_cost_net"),
        .preset_id = row.integer("id"),
    };
}

// ---------------------------------------------------------------------------
// Calculation history

SavedCalculation AppRepository::save_calculation(const CalculationInput& calculation_input,
                                                 const CalculationResult& calculation_result) const {
    const LocalDateTime created_at = LocalDateTime::now();
    std::vector<Column> columns{
        {"created_at", created_at.to_iso()},
        {"product_name", calculation_input.product_name},
        {"note", calculation_input.note},
        {"channel", std::string(enum_text(calculation_input.channel))},
        {"purchase_net", _decimal_to_storage(calculation_input.purchase_net)},
        {"shipping_cost", _decimal_to_storage(calculation_input.shipping_cost)},
        {"shipping_charge_gross", _decimal_to_storage(calculation_input.shipping_charge_gross)},
        {"sales_gross", _decimal_to_storage(calculation_input.sales_gross)},
        {"vat_rate_percent", _decimal_to_storage(calculation_input.vat_rate_percent)},
    };
    _append_fee_and_mode_columns(columns, calculation_input, &_decimal_to_storage);
    columns.insert(columns.end(), {
        {"sales_net", _decimal_to_storage(calculation_result.sales_net)},
        {"platform_percent_fee_value", _decimal_to_storage(calculation_result.platform_percent_fee_value)},
        {"platform_fixed_fee_value", _decimal_to_storage(calculation_result.platform_fixed_fee_value)},
        {"platform_total_fee", _decimal_to_storage(calculation_result.platform_total_fee)},
        {"ebay_fee_vat", _decimal_to_storage(calculation_result.ebay_fee_vat)},
        {"ebay_fee_gross", _decimal_to_storage(calculation_result.ebay_fee_gross)},
        {"ebay_payout_after_fees", _decimal_to_storage(calculation_result.ebay_payout_after_fees)},
        {"amazon_fee_basis", _decimal_to_storage(calculation_result.amazon_fee_basis)},
        {"amazon_fee_vat", _decimal_to_storage(calculation_result.amazon_fee_vat)},
        {"amazon_fee_gross", _decimal_to_storage(calculation_result.amazon_fee_gross)},
        {"ad_percent_fee_value", _decimal_to_storage(calculation_result.ad_percent_fee_value)},
        {"ad_total_cost", _decimal_to_storage(calculation_result.ad_total_cost)},
        {"total_cost", _decimal_to_storage(calculation_result.total_cost)},
        {"profit_eur", _decimal_to_storage(calculation_result.profit_eur)},
        {"profit_margin_percent", _decimal_to_storage(calculation_result.profit_margin_percent)},
        {"markup_on_total_cost_percent", _decimal_to_storage(calculation_result.markup_on_total_cost_percent)},
        {"tax_status", std::string(enum_text(calculation_input.tax_status))},
        {"fee_vat_rate_percent", _decimal_to_storage(calculation_input.fee_vat_rate_percent)},
        {"return_rate_percent", _decimal_to_storage(calculation_input.return_rate_percent)},
        {"unsellable_return_percent", _decimal_to_storage(calculation_input.unsellable_return_percent)},
        {"return_cost", _decimal_to_storage(calculation_input.return_cost)},
        {"ad_vat", _decimal_to_storage(calculation_result.ad_vat)},
        {"amazon_fba_vat", _decimal_to_storage(calculation_result.amazon_fba_vat)},
        {"return_loss", _decimal_to_storage(calculation_result.return_loss)},
        {"expected_profit_eur", _decimal_to_storage(calculation_result.expected_profit_eur)},
        {"expected_margin_percent", _decimal_to_storage(calculation_result.expected_margin_percent)},
        {"expected_markup_on_total_cost_percent",
         _decimal_to_storage(calculation_result.expected_markup_on_total_cost_percent)},
    });
    const std::int64_t id = _write(database, [&](SQLite::Database& connection) {
        SQLite::Statement insert(connection, _insert_sql("calculations", columns));
        _bind_values(insert, columns);
        insert.exec();
        return connection.getLastInsertRowid();
    });
    // Input and result as passed, not read back.
    return SavedCalculation{
        .created_at = created_at,
        .calculation_input = calculation_input,
        .calculation_result = calculation_result,
        .calculation_id = id,
    };
}

std::vector<SavedCalculation> AppRepository::list_calculations(int limit, int* unreadable_rows) const {
    SQLite::Database connection = database.connect();
    CalculationQuery query(connection, LIST_CALCULATIONS_SQL);
    query.bind(1, limit);
    std::vector<SavedCalculation> calculations;
    // Records with const fields are copied, not moved, when a vector grows.
    calculations.reserve(static_cast<std::size_t>(std::clamp(limit, 0, EXPORT_LIMIT)));
    CalculationRowTexts texts;
    int unreadable = 0;
    while (query.step()) {
        query.read(texts);
        if (!_read_row([&] { calculations.push_back(_saved_calculation_from_texts(texts)); })) ++unreadable;
    }
    if (unreadable_rows != nullptr) *unreadable_rows = unreadable;
    return calculations;
}

SavedCalculation AppRepository::_saved_calculation_from_row(const Row& row) {
    std::array<std::string, CALCULATION_FIELD_COUNT> values;
    CalculationRowTexts texts;
    for (std::size_t field = 0; field < CALCULATION_FIELD_COUNT; ++field) {
        const auto which = static_cast<CalculationField>(field);
        if (!row.has_column(CALCULATION_COLUMN_NAMES[field])) {
            texts.clear(which);
            continue;
        }
        values[field] = row.text(CALCULATION_COLUMN_NAMES[field]);
        texts.set(which, values[field]);
    }
    return _saved_calculation_from_texts(texts);
}

SavedCalculation AppRepository::_saved_calculation_from_texts(const CalculationRowTexts& row) {
    static const Decimal zero = Decimal::parse(ZERO_TEXT);
    static const Decimal one = Decimal::parse("1.00");
    static const Decimal hundred = Decimal::parse("100.00");
    static const Decimal cent = Decimal::parse("0.01");
    using F = CalculationField;

    // An amount of 1E+25 or more cannot be shown with two places (28
    // digits); such a row counts as unreadable like one with a text that is
    // no number.
    const auto decimal = [&](F column) {
        Decimal value = Decimal::parse(row.text(column));
        static constexpr DecimalCoefficient LARGEST_PLAIN = static_cast<DecimalCoefficient>(1'000'000'000'000) *
                                                            1'000'000'000'000 * 10;  // 1E+25
        const bool may_be_large = value.exponent() > 0 || value.coefficient() >= LARGEST_PLAIN;
        if (may_be_large && !value.is_zero() && value.adjusted() > 24) {
            throw InvalidOperation("stored amount out of range: '" + std::string(row.text(column)) + "'");
        }
        return value;
    };
    // Rows of tables that predate a column read the column's default.
    const auto decimal_or = [&](F column, const Decimal& fallback) {
        return row.has(column) ? decimal(column) : fallback;
    };
    const auto text_or = [&](F column, std::string_view fallback) {
        return row.has(column) ? row.text(column) : fallback;
    };
    // Columns whose default, the empty text, marks a row saved before they
    // existed.
    const auto recorded = [&](F column) { return row.has(column) && !row.text(column).empty(); };

    const Channel channel = enum_from_text<Channel>(row.text(F::CHANNEL));
    const bool shop = channel == Channel::SHOP;
    // Before the customer's shipping charge had a column of its own, the shop
    // stored it in shipping_cost.
    const bool has_shipping_charge = row.has(F::SHIPPING_CHARGE_GROSS);
    const Decimal stored_shipping_cost = decimal(F::SHIPPING_COST);

    CalculationInput input{
        .channel = channel,
        .purchase_net = decimal(F::PURCHASE_NET),
        .shipping_cost = !has_shipping_charge && shop ? zero : stored_shipping_cost,
        .sales_gross = decimal(F::SALES_GROSS),
        .vat_rate_percent = decimal(F::VAT_RATE_PERCENT),
        .shipping_charge_gross = has_shipping_charge ? decimal(F::SHIPPING_CHARGE_GROSS)
                                                     : (shop ? stored_shipping_cost : zero),
        .paypal_percent_fee = decimal_or(F::PAYPAL_PERCENT_FEE, zero),
        .paypal_fixed_fee = decimal_or(F::PAYPAL_FIXED_FEE, zero),
        .platform_percent_fee = decimal(F::PLATFORM_PERCENT_FEE),
        .platform_fixed_fee = decimal(F::PLATFORM_FIXED_FEE),
        .ad_percent_fee = decimal(F::AD_PERCENT_FEE),
        .ad_fixed_cost = decimal(F::AD_FIXED_COST),
        .amazon_tariff = enum_from_text<AmazonTariff>(text_or(F::AMAZON_TARIFF, "individual")),
        .amazon_category = enum_from_text<AmazonCategory>(text_or(F::AMAZON_CATEGORY, "pet_supplies")),
        .ebay_profit_mode = enum_from_text<ProfitMode>(text_or(F::EBAY_PROFIT_MODE, "net_business")),
        .amazon_profit_mode = enum_from_text<ProfitMode>(text_or(F::AMAZON_PROFIT_MODE, "net_business")),
        .amazon_fulfillment_mode = enum_from_text<AmazonFulfillmentMode>(text_or(F::AMAZON_FULFILLMENT_MODE, "fbm")),
        .amazon_fee_basis_mode =
            enum_from_text<AmazonFeeBasisMode>(text_or(F::AMAZON_FEE_BASIS_MODE, "gross_transaction")),
        .amazon_fba_fulfillment_fee_net = decimal_or(F::AMAZON_FBA_FULFILLMENT_FEE_NET, zero),
        .amazon_fba_storage_cost_net = decimal_or(F::AMAZON_FBA_STORAGE_COST_NET, zero),
        .amazon_fba_additional_cost_net = decimal_or(F::AMAZON_FBA_ADDITIONAL_COST_NET, zero),
        .amazon_preparation_cost_net = decimal_or(F::AMAZON_PREPARATION_COST_NET, zero),
        .product_name = std::string(row.text(F::PRODUCT_NAME)),
        .note = std::string(row.text(F::NOTE)),
        .tax_status = enum_from_text<TaxStatus>(text_or(F::TAX_STATUS, "standard")),
        // Rows from before the fee VAT rate had a column were computed with
        // the article's own rate.
        .fee_vat_rate_percent = recorded(F::FEE_VAT_RATE_PERCENT) ? decimal(F::FEE_VAT_RATE_PERCENT)
                                                                  : decimal(F::VAT_RATE_PERCENT),
        .return_rate_percent = decimal_or(F::RETURN_RATE_PERCENT, zero),
        .unsellable_return_percent = decimal_or(F::UNSELLABLE_RETURN_PERCENT, zero),
        .return_cost = decimal_or(F::RETURN_COST, zero),
    };

    const Decimal sales_gross_total = input.sales_gross + input.shipping_charge_gross;
    const Decimal sales_net = decimal(F::SALES_NET);
    const Decimal platform_percent_fee_value = decimal(F::PLATFORM_PERCENT_FEE_VALUE);
    const Decimal platform_total_fee = decimal(F::PLATFORM_TOTAL_FEE);

    // Rows from before the fixed fee had a column hold its default 0.00; the
    // fee is then the difference of total and percentage part.
    std::optional<Decimal> platform_fixed_fee_value;
    if (row.has(F::PLATFORM_FIXED_FEE_VALUE)) {
        const Decimal stored = decimal(F::PLATFORM_FIXED_FEE_VALUE);
        if (!stored.is_zero() || platform_total_fee == platform_percent_fee_value) {
            platform_fixed_fee_value.emplace(stored);
        }
    }
    if (!platform_fixed_fee_value) platform_fixed_fee_value.emplace(platform_total_fee - platform_percent_fee_value);

    Decimal amazon_fee_basis = zero;
    if (row.has(F::AMAZON_FEE_BASIS)) {
        amazon_fee_basis = decimal(F::AMAZON_FEE_BASIS);
    } else if (channel == Channel::AMAZON) {
        amazon_fee_basis = input.amazon_fee_basis_mode == AmazonFeeBasisMode::NET_SALES ? sales_net : sales_gross_total;
    }

    // The shop's net goods value and net shipping charge are not stored.
    Decimal goods_net = zero;
    Decimal shipping_charge_net = zero;
    Decimal shipping_surplus_net = zero;
    if (shop) {
        const Decimal divisor = one + input.vat_rate_percent / hundred;
        goods_net = (input.sales_gross / divisor).quantize(cent, Rounding::HALF_UP);
        shipping_charge_net = (input.shipping_charge_gross / divisor).quantize(cent, Rounding::HALF_UP);
        shipping_surplus_net = (shipping_charge_net - input.shipping_cost).quantize(cent, Rounding::HALF_UP);
    }

    const Decimal profit_eur = decimal(F::PROFIT_EUR);
    const Decimal profit_margin_percent = decimal(F::PROFIT_MARGIN_PERCENT);
    const Decimal markup_on_total_cost_percent = decimal(F::MARKUP_ON_TOTAL_COST_PERCENT);
    // Rows from before returns were counted expect their plain figures.
    const auto expected_or = [&](F column, const Decimal& plain) {
        return recorded(column) ? decimal(column) : plain;
    };

    CalculationResult result{
        .sales_gross_total = sales_gross_total,
        .sales_net = sales_net,
        .platform_percent_fee_value = platform_percent_fee_value,
        .platform_fixed_fee_value = *platform_fixed_fee_value,
        .platform_total_fee = platform_total_fee,
        .ad_percent_fee_value = decimal(F::AD_PERCENT_FEE_VALUE),
        .ad_total_cost = decimal(F::AD_TOTAL_COST),
        .total_cost = decimal(F::TOTAL_COST),
        .profit_eur = profit_eur,
        .profit_margin_percent = profit_margin_percent,
        .markup_on_total_cost_percent = markup_on_total_cost_percent,
        .ebay_fee_vat = decimal_or(F::EBAY_FEE_VAT, zero),
        .ebay_fee_gross = decimal_or(F::EBAY_FEE_GROSS, zero),
        .ebay_payout_after_fees = decimal_or(F::EBAY_PAYOUT_AFTER_FEES, zero),
        .amazon_fee_basis = amazon_fee_basis,
        .amazon_fee_vat = decimal_or(F::AMAZON_FEE_VAT, zero),
        .amazon_fee_gross = decimal_or(F::AMAZON_FEE_GROSS, zero),
        .goods_net = goods_net,
        .shipping_charge_net = shipping_charge_net,
        .shipping_surplus_net = shipping_surplus_net,
        .ad_vat = decimal_or(F::AD_VAT, zero),
        .amazon_fba_vat = decimal_or(F::AMAZON_FBA_VAT, zero),
        .return_loss = decimal_or(F::RETURN_LOSS, zero),
        .expected_profit_eur = expected_or(F::EXPECTED_PROFIT_EUR, profit_eur),
        .expected_margin_percent = expected_or(F::EXPECTED_MARGIN_PERCENT, profit_margin_percent),
        .expected_markup_on_total_cost_percent =
            expected_or(F::EXPECTED_MARKUP_ON_TOTAL_COST_PERCENT, markup_on_total_cost_percent),
    };

    return SavedCalculation{
        .created_at = LocalDateTime::parse_iso(row.text(F::CREATED_AT)),
        .calculation_input = std::move(input),
        .calculation_result = std::move(result),
        .calculation_id = _parse_id(row.text(F::ID)),
    };
}

// ---------------------------------------------------------------------------
// CSV export

void AppRepository::_refuse_database_target(const std::filesystem::path& target) const {
    const std::filesystem::path& database_file = database.database_path;
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
        std::filesystem::path protected_file = database_file;
        protected_file += suffix;
        if (names_same_file(target, protected_file)) {
            throw ExportOntoDatabaseError("export target is the database file " + protected_file.string() + ": " +
                                          target.string());
        }
    }
}

std::filesystem::path AppRepository::export_calculations_to_csv(
    const std::filesystem::path& target_path, const std::optional<std::vector<SavedCalculation>>& calculations,
    int* left_out_rows) const {
    if (const auto folder = target_path.parent_path(); !folder.empty()) std::filesystem::create_directories(folder);
    _refuse_database_target(target_path);

    // Until commit() the target keeps its old bytes; any failure on the way
    // removes the temporary file.
    AtomicFileWriter file(target_path);
    std::string out;
    out.reserve(EXPORT_BUFFER_BYTES + 4096);
    append_csv_header(out);
    const auto flush_if_full = [&] {
        if (out.size() < EXPORT_BUFFER_BYTES) return;
        file.write(out);
        out.clear();
    };

    int left_out = 0;
    if (calculations && !calculations->empty()) {
        for (const SavedCalculation& calculation : *calculations) {
            append_csv_record(out, calculation);
            flush_if_full();
        }
    } else {
        // The rows go from the statement to the file one by one; a row that
        // cannot be read leaves no trace in the buffer.
        SQLite::Database connection = database.connect();
        CalculationQuery query(connection, LIST_CALCULATIONS_SQL);
        query.bind(1, EXPORT_LIMIT);
        CalculationRowTexts texts;
        while (query.step()) {
            query.read(texts);
            const std::size_t record_start = out.size();
            if (!_read_row([&] { append_csv_record(out, _saved_calculation_from_texts(texts)); })) {
                out.resize(record_start);
                ++left_out;
            }
            flush_if_full();
        }
    }
    file.write(out);
    file.commit();
    if (left_out_rows != nullptr) *left_out_rows = left_out;
    return target_path;
}

}  // namespace gewinnrechner
