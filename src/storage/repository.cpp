#include "storage/repository.h"

#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <utility>

#include "domain/calculator.h"
#include "domain/formatting.h"

namespace gewinnrechner {

namespace {

constexpr std::string_view DEFAULT_VAT_RATE_KEY = "default_vat_rate";
constexpr std::string_view THEME_KEY = "theme";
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

// Runs `body` on a fresh connection inside one transaction and commits it. The
// transaction takes the write lock at its start, waiting up to the busy
// timeout for other connections; on any error it is rolled back.
template <class Body>
auto _write(const DatabaseManager& database, Body&& body, int busy_timeout_ms = BUSY_TIMEOUT_MS) {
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
    };
}

// ---------------------------------------------------------------------------
// CSV export

constexpr std::array<std::string_view, 42> CSV_HEADERS{
    "Zeitpunkt",
    "Produkt",
    "Kanal",
    "Artikel brutto",
    "Gesamtverkauf brutto",
    "Verkauf netto",
    "Warenwert netto",
    "Versand vom Kunden netto",
    "Versandüberschuss netto vor Zahlungsgebühr",
    "Tatsächliche Versandkosten netto",
    "Einkauf netto",
    "Versand vom Kunden brutto",
    "Versandkosten netto",
    "PayPal-Gebühr in %",
    "PayPal-Gebühr fix",
    "PayPal-Gebühr variabel",
    "PayPal-Gebühr gesamt",
    "Amazon-Tarif",
    "Amazon-Kategorie",
    "Amazon-Fulfillment",
    "Amazon-Gebührenbasis Modus",
    "Amazon-Gewinnmodus",
    "Amazon-Gebührenbasis",
    "Amazon-Gebühr USt",
    "Amazon-Gebühr brutto",
    "FBA Versandgebühr netto",
    "FBA Lagerkosten netto",
    "FBA Zusatzkosten netto",
    "Vorbereitung/Verpackung netto",
    "Plattformgebühr in %",
    "Plattformgebühr fix",
    "Plattformgebühr variabel",
    "Plattformgebühr gesamt",
    "Werbekosten in %",
    "Werbekosten fix",
    "Werbekosten variabel",
    "Werbekosten gesamt",
    "Gesamtkosten",
    "Gewinn in €",
    "Gewinnmarge in %",
    "Aufschlag auf Gesamtkosten in %",
    "Notiz",
};

// Appends one field: enclosed in double quotes, with inner quotes doubled,
// only when it holds the separator, a quote or a line break.
void _append_csv_field(std::string& out, std::string_view field) {
    if (field.find_first_of(";\"\r\n") == std::string_view::npos) {
        out += field;
        return;
    }
    out += '"';
    for (const char c : field) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

template <class Fields>
void _append_csv_record(std::string& out, const Fields& fields) {
    bool first = true;
    for (const auto& field : fields) {
        if (!first) out += ';';
        first = false;
        _append_csv_field(out, field);
    }
    out += "\r\n";
}

std::string _csv_time(const LocalDateTime& time) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%02d.%02d.%04d %02d:%02d:%02d", time.day, time.month, time.year,
                  time.hour, time.minute, time.second);
    return buffer;
}

std::array<std::string, 42> _csv_fields(const SavedCalculation& calculation) {
    const CalculationInput& input = calculation.calculation_input;
    const CalculationResult& result = calculation.calculation_result;
    const bool shop = input.channel == Channel::SHOP;
    const auto number = [](const Decimal& value) { return format_csv_decimal(value); };
    const auto shop_only = [&](const Decimal& value) { return shop ? number(value) : std::string(); };
    const std::string zero = number(Decimal());
    return {
        _csv_time(calculation.created_at),
        input.product_name,
        std::string(CHANNEL_LABELS[input.channel]),
        number(input.sales_gross),
        number(result.sales_gross_total),
        number(result.sales_net),
        shop_only(result.goods_net),
        shop_only(result.shipping_charge_net),
        shop_only(result.shipping_surplus_net),
        shop_only(input.shipping_cost),
        number(input.purchase_net),
        number(input.shipping_charge_gross),
        number(input.shipping_cost),
        number(input.paypal_percent_fee),
        number(input.paypal_fixed_fee),
        shop ? number(result.platform_percent_fee_value) : zero,
        shop ? number(result.platform_total_fee) : zero,
        std::string(AMAZON_TARIFF_LABELS[input.amazon_tariff]),
        std::string(AMAZON_CATEGORY_LABELS[input.amazon_category]),
        std::string(AMAZON_FULFILLMENT_MODE_LABELS[input.amazon_fulfillment_mode]),
        std::string(AMAZON_FEE_BASIS_MODE_LABELS[input.amazon_fee_basis_mode]),
        std::string(AMAZON_PROFIT_MODE_LABELS[input.amazon_profit_mode]),
        number(result.amazon_fee_basis),
        number(result.amazon_fee_vat),
        number(result.amazon_fee_gross),
        number(input.amazon_fba_fulfillment_fee_net),
        number(input.amazon_fba_storage_cost_net),
        number(input.amazon_fba_additional_cost_net),
        number(input.amazon_preparation_cost_net),
        number(input.platform_percent_fee),
        number(result.platform_fixed_fee_value),
        number(result.platform_percent_fee_value),
        number(result.platform_total_fee),
        number(input.ad_percent_fee),
        number(input.ad_fixed_cost),
        number(result.ad_percent_fee_value),
        number(result.ad_total_cost),
        number(result.total_cost),
        number(result.profit_eur),
        number(result.profit_margin_percent),
        number(result.markup_on_total_cost_percent),
        input.note,
    };
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

[[noreturn]] void _throw_file_error(const char* what, const std::filesystem::path& path, int error) {
    throw std::filesystem::filesystem_error(what, path, std::error_code(error, std::generic_category()));
}

// Writes `out` to the open file; the file system's error on failure.
void _write_out(std::FILE* file, const std::string& out, const std::filesystem::path& path) {
    if (out.empty()) return;
    errno = 0;
    if (std::fwrite(out.data(), 1, out.size(), file) != out.size()) {
        _throw_file_error("cannot write file", path, errno != 0 ? errno : EIO);
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction and settings

AppRepository::AppRepository(const std::optional<std::filesystem::path>& base_dir) : database(base_dir) {
    _seed_defaults();
}

void AppRepository::_seed_defaults() const {
    // A stored empty text counts as present and is kept.
    if (!get_setting(std::string(DEFAULT_VAT_RATE_KEY))) {
        set_default_vat_rate(Decimal::parse(DEFAULT_VAT_RATE_TEXT));
    }
    if (!get_setting(std::string(THEME_KEY))) set_theme(std::string(DEFAULT_THEME));
    if (!list_presets().empty()) return;
    // The zero fields keep the record's zero without places ("0" when stored).
    save_preset(Preset{
        .name = "Shop-Standard",
        .channel = Channel::SHOP,
        .vat_rate_percent = Decimal::parse("19.00"),
        .shipping_cost = Decimal::parse("4.90"),
        .paypal_percent_fee = Decimal::parse("2.99"),
        .paypal_fixed_fee = Decimal::parse("0.39"),
    });
    save_preset(Preset{
        .name = "eBay DE Tierzubehör",
        .channel = Channel::EBAY,
        .vat_rate_percent = Decimal::parse("19.00"),
        .shipping_cost = Decimal::parse("0.00"),
        .platform_percent_fee = Decimal::parse("12.00"),
        .platform_fixed_fee = Decimal::parse("0.45"),
        .ad_percent_fee = Decimal::parse("0.00"),
    });
    save_preset(Preset{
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

std::optional<std::string> AppRepository::get_setting(const std::string& key,
                                                      const std::optional<std::string>& default_value) const {
    SQLite::Database connection = database.connect();
    SQLite::Statement query(connection, "SELECT value FROM settings WHERE key = ?");
    query.bind(1, key);
    if (!query.executeStep()) return default_value;
    return query.getColumn(0).getString();
}

void AppRepository::set_setting(const std::string& key, const std::string& value) const {
    _upsert_setting(key, value, BUSY_TIMEOUT_MS);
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

Decimal AppRepository::get_default_vat_rate() const {
    std::string text = get_setting(std::string(DEFAULT_VAT_RATE_KEY), std::string(DEFAULT_VAT_RATE_TEXT)).value();
    if (text.empty()) text = DEFAULT_VAT_RATE_TEXT;
    return _decimal_from_storage(text);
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

std::vector<Preset> AppRepository::list_presets(std::optional<Channel> channel) const {
    SQLite::Database connection = database.connect();
    SQLite::Statement query(connection, channel ? "SELECT * FROM presets WHERE channel = ? ORDER BY channel, name"
                                                : "SELECT * FROM presets ORDER BY channel, name");
    if (channel) query.bind(1, std::string(enum_text(*channel)));
    const Row row(query);
    std::vector<Preset> presets;
    while (query.executeStep()) presets.push_back(_preset_from_row(row));
    return presets;
}

Preset AppRepository::save_preset(const Preset& preset) const {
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
    return _write(database, [&](SQLite::Database& connection) {
        {
            SQLite::Statement upsert(connection, sql);
            _bind_values(upsert, columns);
            upsert.exec();
        }
        // Read back inside the same transaction, so the row returned is the
        // row this call stored.
        SQLite::Statement query(connection, "SELECT * FROM presets WHERE name = ? AND channel = ?");
        query.bind(1, columns[0].second);
        query.bind(2, columns[1].second);
        const Row row(query);
        if (!query.executeStep()) throw SQLite::Exception("saved preset not found");
        return _preset_from_row(row);
    });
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

std::vector<SavedCalculation> AppRepository::list_calculations(int limit) const {
    SQLite::Database connection = database.connect();
    SQLite::Statement query(connection,
                            "SELECT * FROM calculations ORDER BY datetime(created_at) DESC, id DESC LIMIT ?");
    query.bind(1, limit);
    const Row row(query);
    std::vector<SavedCalculation> calculations;
    // Records with const fields are copied, not moved, when a vector grows.
    calculations.reserve(static_cast<std::size_t>(std::clamp(limit, 0, EXPORT_LIMIT)));
    while (query.executeStep()) calculations.push_back(_saved_calculation_from_row(row));
    return calculations;
}

SavedCalculation AppRepository::_saved_calculation_from_row(const Row& row) {
    static const Decimal zero = Decimal::parse(ZERO_TEXT);
    static const Decimal one = Decimal::parse("1.00");
    static const Decimal hundred = Decimal::parse("100.00");
    static const Decimal cent = Decimal::parse("0.01");

    const auto decimal = [&](std::string_view column) { return _decimal_from_storage(row.text(column)); };
    // Rows of tables that predate a column read the column's default.
    const auto decimal_or = [&](std::string_view column, const Decimal& fallback) {
        return row.has_column(column) ? decimal(column) : fallback;
    };
    const auto text_or = [&](std::string_view column, std::string_view fallback) {
        return row.has_column(column) ? row.text(column) : std::string(fallback);
    };

    const Channel channel = enum_from_text<Channel>(row.text("channel"));
    const bool shop = channel == Channel::SHOP;
    // Before the customer's shipping charge had a column of its own, the shop
    // stored it in shipping_cost.
    const bool has_shipping_charge = row.has_column("shipping_charge_gross");
    const Decimal stored_shipping_cost = decimal("shipping_cost");

    const CalculationInput input{
        .channel = channel,
        .purchase_net = decimal("purchase_net"),
        .shipping_cost = !has_shipping_charge && shop ? zero : stored_shipping_cost,
        .sales_gross = decimal("sales_gross"),
        .vat_rate_percent = decimal("vat_rate_percent"),
        .shipping_charge_gross = has_shipping_charge ? decimal("shipping_charge_gross")
                                                     : (shop ? stored_shipping_cost : zero),
        .paypal_percent_fee = decimal_or("paypal_percent_fee", zero),
        .paypal_fixed_fee = decimal_or("paypal_fixed_fee", zero),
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
        .amazon_fba_fulfillment_fee_net = decimal_or("amazon_fba_fulfillment_fee_net", zero),
        .amazon_fba_storage_cost_net = decimal_or("amazon_fba_storage_cost_net", zero),
        .amazon_fba_additional_cost_net = decimal_or("amazon_fba_additional_cost_net", zero),
        .amazon_preparation_cost_net = decimal_or("amazon_preparation_cost_net", zero),
        .product_name = row.text("product_name"),
        .note = row.text("note"),
    };

    const Decimal sales_gross_total = input.sales_gross + input.shipping_charge_gross;
    const Decimal sales_net = decimal("sales_net");
    const Decimal platform_percent_fee_value = decimal("platform_percent_fee_value");
    const Decimal platform_total_fee = decimal("platform_total_fee");

    // Rows from before the fixed fee had a column hold its default 0.00; the
    // fee is then the difference of total and percentage part.
    std::optional<Decimal> platform_fixed_fee_value;
    if (row.has_column("platform_fixed_fee_value")) {
        const Decimal stored = decimal("platform_fixed_fee_value");
        if (!stored.is_zero() || platform_total_fee == platform_percent_fee_value) {
            platform_fixed_fee_value.emplace(stored);
        }
    }
    if (!platform_fixed_fee_value) platform_fixed_fee_value.emplace(platform_total_fee - platform_percent_fee_value);

    Decimal amazon_fee_basis = zero;
    if (row.has_column("amazon_fee_basis")) {
        amazon_fee_basis = decimal("amazon_fee_basis");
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

    CalculationResult result{
        .sales_gross_total = sales_gross_total,
        .sales_net = sales_net,
        .platform_percent_fee_value = platform_percent_fee_value,
        .platform_fixed_fee_value = *platform_fixed_fee_value,
        .platform_total_fee = platform_total_fee,
        .ad_percent_fee_value = decimal("ad_percent_fee_value"),
        .ad_total_cost = decimal("ad_total_cost"),
        .total_cost = decimal("total_cost"),
        .profit_eur = decimal("profit_eur"),
        .profit_margin_percent = decimal("profit_margin_percent"),
        .markup_on_total_cost_percent = decimal("markup_on_total_cost_percent"),
        .ebay_fee_vat = decimal_or("ebay_fee_vat", zero),
        .ebay_fee_gross = decimal_or("ebay_fee_gross", zero),
        .ebay_payout_after_fees = decimal_or("ebay_payout_after_fees", zero),
        .amazon_fee_basis = amazon_fee_basis,
        .amazon_fee_vat = decimal_or("amazon_fee_vat", zero),
        .amazon_fee_gross = decimal_or("amazon_fee_gross", zero),
        .goods_net = goods_net,
        .shipping_charge_net = shipping_charge_net,
        .shipping_surplus_net = shipping_surplus_net,
    };

    return SavedCalculation{
        .created_at = LocalDateTime::parse_iso(row.text("created_at")),
        .calculation_input = input,
        .calculation_result = result,
        .calculation_id = row.integer("id"),
    };
}

// ---------------------------------------------------------------------------
// CSV export

std::filesystem::path AppRepository::export_calculations_to_csv(
    const std::filesystem::path& target_path, const std::optional<std::vector<SavedCalculation>>& calculations) const {
    if (const auto folder = target_path.parent_path(); !folder.empty()) std::filesystem::create_directories(folder);

    // The history is read before the file is touched: a failing listing
    // leaves an existing file as it was.
    std::vector<SavedCalculation> stored;
    const std::vector<SavedCalculation>* chosen = nullptr;
    if (calculations && !calculations->empty()) {
        chosen = &*calculations;
    } else {
        stored = list_calculations(EXPORT_LIMIT);
        chosen = &stored;
    }

    errno = 0;
#ifdef _WIN32
    std::unique_ptr<std::FILE, FileCloser> file(_wfopen(target_path.c_str(), L"wb"));
#else
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(target_path.c_str(), "wb"));
#endif
    if (!file) _throw_file_error("cannot open file", target_path, errno != 0 ? errno : EIO);

    std::string out = "\xEF\xBB\xBF";
    _append_csv_record(out, CSV_HEADERS);
    for (const SavedCalculation& calculation : *chosen) {
        _append_csv_record(out, _csv_fields(calculation));
        if (out.size() >= 64 * 1024) {
            _write_out(file.get(), out, target_path);
            out.clear();
        }
    }
    _write_out(file.get(), out, target_path);

    errno = 0;
    const int closed = std::fclose(file.release());
    if (closed != 0) _throw_file_error("cannot write file", target_path, errno != 0 ? errno : EIO);
    return target_path;
}

}  // namespace gewinnrechner
