// AppRepository: construction with the default settings and presets, the
// settings, the last inputs and the presets. The calculation history and its
// export are in calculation_history.cpp.

#include "storage/repository.h"

#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

#include <array>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string_view>
#include <type_traits>
#include <utility>

#include "domain/calculator.h"
#include "domain/input_fields.h"
#include "storage/repository_support.h"

namespace gewinnrechner {

using namespace repository_detail;

namespace {

// These keys are stored in the settings table. Under a changed key, values already stored would no
// longer be found and the default would apply.
constexpr std::string_view DEFAULT_VAT_RATE_KEY = "default_vat_rate";
constexpr std::string_view THEME_KEY = "theme";
constexpr std::string_view TAX_STATUS_KEY = "tax_status";
constexpr std::string_view FEE_VAT_RATE_KEY = "fee_vat_rate_percent";
constexpr std::string_view DEFAULT_TAX_STATUS_TEXT = "standard";
// The fee rate and the sales rate start out equal but are separate settings, so changing one
// leaves the other alone.
constexpr std::string_view DEFAULT_FEE_VAT_RATE_TEXT = "19.00";
constexpr std::string_view DEFAULT_VAT_RATE_TEXT = "19.00";
constexpr std::string_view DEFAULT_THEME = "system";

// ---------------------------------------------------------------------------
// Last-input document

void _append_json_string(std::string& out, std::string_view text) {
    // Appends `text` as a quoted JSON string, byte by byte. Quote, backslash and control
    // characters are escaped, because JSON forbids them raw inside a string.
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
                // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be
                // negative there, compare below 0x20 and be escaped by mistake.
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
    // Only a reference is kept, so the document must outlive the reader.
    explicit DocumentReader(const nlohmann::json& document) : document_(document) {}

    // Null means that the member is missing. A member holding JSON null is present, so it gets no
    // default and fails in text() and decimal() as a wrong type.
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
        // Unsigned comes first because is_number_integer is also true for unsigned numbers.
        // 18446744073709551615 does not fit a long long, so it goes through its decimal text
        // instead.
        if (value->is_number_unsigned()) return Decimal::parse(std::to_string(value->get<std::uint64_t>()));
        if (value->is_number_integer()) return Decimal(value->get<long long>());
        if (value->is_number_float()) return decimal_from_value(value->get<double>());
        // Strings are the form _last_input_document writes, for decimals as well. Any other type
        // that gets here, such as a boolean or an array, throws type_error.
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
    // Parse errors, wrong types and unknown texts leave this function as exceptions;
    // load_last_input turns them into an absent result.
    const nlohmann::json document = nlohmann::json::parse(text);
    if (!document.is_object()) throw std::invalid_argument("last input is not a JSON object");
    const DocumentReader read(document);
    InputValues values;
    // The channel is settled before the other fields because their defaults depend on it. The
    // document's own channel goes before the requested one, and the empty fallback is never used
    // since the member is known to exist.
    values.channel = read.member("channel") != nullptr ? read.enumeration<Channel>("channel", "") : requested;
    // Every other member: its value, or the field's default for the channel.
    for_each_input_field([&](const FieldInfo& info, auto, auto member) {
        using Value = std::remove_cvref_t<decltype(values.*member)>;
        // The channel was read above; reading it here again would replace the requested channel
        // with a field default when the document names none.
        if (info.kind == FieldKind::CHANNEL) return;
        // member() takes a C string, and a string_view does not promise a terminator, hence the
        // copy.
        const std::string name(info.name);
        const std::string_view fallback = info.default_text(values.channel);
        // Decided at compile time for each field type: decimals may be stored as JSON numbers or
        // strings, other fields must be strings.
        if constexpr (std::is_same_v<Value, Decimal>) {
            values.*member = read.decimal(name.c_str(), fallback);
        } else {
            values.*member = field_from_storage_text<Value>(read.text(name.c_str(), fallback));
        }
    });
    return values.record();
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction and settings

AppRepository::AppRepository(const std::optional<std::filesystem::path>& base_dir, CheckStart check_start)
    : database(base_dir, &AppRepository::_seed_missing_defaults, check_start) {
    try {
        _seed_defaults();
    } catch (const SQLite::Exception& error) {
        // The low byte is SQLite's primary result code. An extended code such as
        // SQLITE_CORRUPT_INDEX, 779, gives 779 & 0xFF = 11, which is SQLITE_CORRUPT, so the
        // variants of corruption are caught too.
        if ((error.getErrorCode() & 0xFF) != SQLITE_CORRUPT) throw;
        // A damaged page on the way: the file's check names the damage.
        database.integrity().require_sound(IntegrityVerdict::UNTIL_DECIDED);
        // Reached when require_sound returns without throwing; the original SQLite error then goes
        // on to the caller.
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
    // The four placeholders and the 4 in the comparison must match the size of DEFAULT_SETTINGS.
    // Keys are unique, so with three of the defaults stored the count is 3 and the result is 1,
    // whatever other settings exist.
    SQLite::Statement query(connection,
                            "SELECT (SELECT count(*) FROM settings WHERE key IN (?, ?, ?, ?)) < 4 "
                            "OR NOT EXISTS (SELECT 1 FROM presets)");
    int index = 1;
    for (const auto& setting : DEFAULT_SETTINGS) query.bind(index++, std::string(setting.first));
    // A SELECT without FROM yields exactly one row, so the step's result needs no check.
    query.executeStep();
    return query.getColumn(0).getInt() != 0;
}

}  // namespace

void AppRepository::_seed_defaults() const {
    // A new or upgraded file got its defaults with its schema.
    if (database.wrote_schema()) return;
    {
        // The inner block ends this read before the wait and the write below. In the usual case,
        // with nothing missing, the method returns here and neither waits for the verdict nor
        // starts a write.
        const ReadConnection read(database, shared_reads_.get());
        SQLite::Database& connection = read;
        if (!_defaults_missing(connection)) return;
    }
    // The defaults are written before the window opens, so they wait for the
    // file's verdict however long the check takes.
    database.integrity().require_sound(IntegrityVerdict::UNTIL_DECIDED);
    // Rows may have been added by another connection since the check above. That does no harm,
    // because _seed_missing_defaults decides again inside the write transaction.
    _write(database, [](SQLite::Database& connection) { _seed_missing_defaults(connection); });
}

// Static because the constructor hands it to `database`, which is built before the other members
// exist. It may therefore use nothing but the connection, and it can run repeatedly without
// changing what is stored.
void AppRepository::_seed_missing_defaults(SQLite::Database& connection) {
    {
        // A stored value, also the empty text, is kept.
        SQLite::Statement insert(connection,
                                 "INSERT INTO settings (key, value) VALUES (?, ?) ON CONFLICT(key) DO NOTHING");
        for (const auto& [key, value] : DEFAULT_SETTINGS) {
            insert.bind(1, std::string(key));
            insert.bind(2, std::string(value));
            insert.exec();
            // SQLite refuses new bindings on a statement that has been stepped and not reset, so
            // the second setting would fail without this.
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
    // In each of these presets, members that are not named keep the defaults that Preset itself
    // declares.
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

// Decimals are stored as text, so no binary floating point rounding comes between saving and
// loading.
std::string AppRepository::_decimal_to_storage(const Decimal& value) { return value.to_string(); }

// Unreadable text leaves as an exception. The rate getters catch it when asked to, and
// list_presets counts the row as unreadable.
Decimal AppRepository::_decimal_from_storage(const std::string& text) { return Decimal::parse(text); }

std::string AppRepository::_last_input_setting_key(Channel channel) {
    return "last_input_" + std::string(enum_text(channel));
}

std::string AppRepository::last_input_key(Channel channel) { return _last_input_setting_key(channel); }

AppRepository::ReadSession AppRepository::share_reads(int busy_timeout_ms) const {
    // ReadSession cannot be copied or moved; returning it works because it is built directly in
    // the caller's object. A session must not outlive its repository, to which it holds a
    // reference.
    return ReadSession(*this, busy_timeout_ms);
}

AppRepository::ReadSession::ReadSession(const AppRepository& repository, int busy_timeout_ms)
    : repository_(repository) {
    // Only the outermost session opens a connection, so the `busy_timeout_ms` of a nested one has
    // no effect.
    if (repository_.read_sessions_ == 0) {
        repository_.shared_reads_ =
            std::make_unique<SQLite::Database>(repository_.database.connect_for_reading(busy_timeout_ms));
    }
    // Counted only after the connection is open. If opening throws, the destructor does not run
    // for the unfinished session, and the count correctly stays at 0.
    ++repository_.read_sessions_;
}

AppRepository::ReadSession::~ReadSession() {
    // The count is a plain int without a lock, so sessions of one repository must be opened and
    // closed on one thread. With two nested sessions it goes 2, 1, 0, and the connection closes at
    // 0.
    if (--repository_.read_sessions_ == 0) repository_.shared_reads_.reset();
}

std::optional<std::string> AppRepository::get_setting(const std::string& key,
                                                      const std::optional<std::string>& default_value) const {
    // `shared_reads_` is null while no session is open, and the read then uses a connection of its
    // own.
    const ReadConnection read(database, shared_reads_.get());
    SQLite::Database& connection = read;
    SQLite::Statement query(connection, "SELECT value FROM settings WHERE key = ?");
    query.bind(1, key);
    // Only a missing row gives the default. A stored empty text is returned as such, so getters
    // that treat it as unset test for it themselves.
    if (!query.executeStep()) return default_value;
    return query.getColumn(0).getString();
}

void AppRepository::set_setting(const std::string& key, const std::string& value, int busy_timeout_ms) const {
    _upsert_setting(key, value, busy_timeout_ms);
}

void AppRepository::_upsert_setting(const std::string& key, const std::string& value,
                                    int busy_timeout_ms) const {
    _write(database, [&](SQLite::Database& connection) {
        // One statement covers both cases: a new key is inserted, and for an existing key
        // `excluded.value` is the value that could not be inserted. This relies on the uniqueness
        // of `key`.
        SQLite::Statement upsert(connection,
                                 "INSERT INTO settings (key, value) VALUES (?, ?) "
                                 "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
        upsert.bind(1, key);
        upsert.bind(2, value);
        upsert.exec();
    }, busy_timeout_ms);
}

Decimal AppRepository::get_default_vat_rate(bool* unreadable) const {
    // value() cannot fail here, because a default is passed and get_setting then returns either
    // the row or that default.
    std::string text = get_setting(std::string(DEFAULT_VAT_RATE_KEY), std::string(DEFAULT_VAT_RATE_TEXT)).value();
    if (text.empty()) text = DEFAULT_VAT_RATE_TEXT;
    // Without the flag the caller wants the error, so a parse failure passes through.
    if (unreadable == nullptr) return _decimal_from_storage(text);
    *unreadable = false;
    // With the flag, a stored "abc" sets `unreadable` and gives 19.00, while "7.00" clears it and
    // gives 7.00. Only parse failures are caught; database errors come from get_setting above and
    // still reach the caller.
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
    // The empty text counts as unset; any other text is returned even if it names no known theme.
    if (theme.empty()) theme = DEFAULT_THEME;
    return theme;
}

void AppRepository::set_theme(const std::string& theme) const { set_setting(std::string(THEME_KEY), theme); }

TaxStatus AppRepository::get_tax_status(bool* unreadable) const {
    std::string text = get_setting(std::string(TAX_STATUS_KEY), std::string(DEFAULT_TAX_STATUS_TEXT)).value();
    if (text.empty()) text = DEFAULT_TAX_STATUS_TEXT;
    // The throwing conversion serves callers that pass no flag; the one below reports an unknown
    // text as an empty optional.
    if (unreadable == nullptr) return enum_from_text<TaxStatus>(text);
    const std::optional<TaxStatus> status = enum_try_from_text<TaxStatus>(text);
    // The stored text stays as it is until the user chooses a status.
    *unreadable = !status.has_value();
    // value_or evaluates its argument on every call, so the default text must be a valid TaxStatus
    // text even when the stored one is readable.
    return status.value_or(enum_from_text<TaxStatus>(DEFAULT_TAX_STATUS_TEXT));
}

void AppRepository::set_tax_status(TaxStatus status) const {
    set_setting(std::string(TAX_STATUS_KEY), std::string(enum_text(status)));
}

// Works like get_default_vat_rate, with its own key and default.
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
    std::string document = "{";
    for_each_input_field([&](const FieldInfo& info, auto member, auto) {
        // The size is 1 while only the opening brace is there, so the first member gets no comma
        // and each later one does.
        if (document.size() > 1) document += ", ";
        _append_json_string(document, info.name);
        document += ": ";
        // Values are written as JSON strings, decimals included, so a parser cannot turn them into
        // floating point numbers.
        _append_json_string(document, field_storage_text(input.*member));
    });
    document += '}';
    return document;
}

void AppRepository::save_last_input(const CalculationInput& input, int busy_timeout_ms) const {
    // The key comes from the input's own channel, so saving for one channel leaves the last inputs
    // of the others untouched.
    _upsert_setting(_last_input_setting_key(input.channel), _last_input_document(input), busy_timeout_ms);
}

std::optional<CalculationInput> AppRepository::load_last_input(Channel channel) const {
    // Read outside the try block: a database error is passed on and not mistaken for an unusable
    // document.
    const auto text = get_setting(_last_input_setting_key(channel));
    if (!text || text->empty()) return std::nullopt;
    // JSON exceptions do not derive from std::invalid_argument, so each kind needs its own
    // handler. The stored text is left as it is.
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
    const ReadConnection read(database, shared_reads_.get());
    SQLite::Database& connection = read;
    // `SELECT *` lets Row::has_column see which columns the table really has, which
    // _preset_from_row needs for older layouts. Only the filtered statement has a placeholder, so
    // the bind below must depend on the same condition.
    SQLite::Statement query(connection, channel ? "SELECT * FROM presets WHERE channel = ? ORDER BY channel, name"
                                                : "SELECT * FROM presets ORDER BY channel, name");
    if (channel) query.bind(1, std::string(enum_text(*channel)));
    const Row row(query);
    std::vector<Preset> presets;
    int unreadable = 0;
    while (query.executeStep()) {
        // The preset is built completely before push_back runs, so a row that fails adds nothing
        // to the list. With five rows and one unreadable, the caller gets four presets and a count
        // of 1.
        if (!_read_row([&] { presets.push_back(_preset_from_row(row)); })) ++unreadable;
    }
    if (unreadable_rows != nullptr) *unreadable_rows = unreadable;
    return presets;
}

Preset AppRepository::_upsert_preset(SQLite::Database& connection, const Preset& preset) {
    // Name and channel must stay the first two entries, because the query that reads the row back
    // binds them by position. The id is not among the columns, so an existing row keeps its own.
    std::vector<Column> columns{
        {"name", preset.name},
        {"channel", std::string(enum_text(preset.channel))},
        {"vat_rate_percent", _decimal_to_storage(preset.vat_rate_percent)},
        {"shipping_cost", _decimal_to_storage(preset.shipping_cost)},
    };
    _append_fee_and_mode_columns(columns, preset, &_decimal_to_storage);
    // The finished clause reads "SET vat_rate_percent = excluded.vat_rate_percent, shipping_cost =
    // excluded.shipping_cost" and so on through the columns. Only column names are joined into the
    // SQL; the values are bound.
    std::string sql = _insert_sql("presets", columns) + " ON CONFLICT(name, channel) DO UPDATE SET ";
    bool first = true;
    for (const auto& [name, value] : columns) {
        // These two identify the row in conflict and are equal already, so they need no update.
        if (name == "name" || name == "channel") continue;
        if (!first) sql += ", ";
        first = false;
        sql += std::string(name) + " = excluded." + std::string(name);
    }
    {
        // The block finalizes the insert before the row is queried.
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
    // Throwing here also makes the surrounding transaction roll back, so a preset that cannot be
    // found again is not left half saved.
    if (!query.executeStep()) throw SQLite::Exception("saved preset not found");
    return _preset_from_row(row);
}

Preset AppRepository::save_preset(const Preset& preset) const {
    // The transaction's result is the preset read back from the table, including the id that the
    // database assigned or kept.
    return _write(database, [&](SQLite::Database& connection) { return _upsert_preset(connection, preset); });
}

void AppRepository::delete_preset(std::int64_t preset_id) const {
    _write(database, [&](SQLite::Database& connection) {
        SQLite::Statement remove(connection, "DELETE FROM presets WHERE id = ?");
        // An id without a row deletes nothing, and the statement still succeeds.
        remove.bind(1, preset_id);
        remove.exec();
    });
}

Preset AppRepository::_preset_from_row(const Row& row) {
    // For columns that must exist. A text that does not parse throws and makes the whole row
    // unreadable, not just this field.
    const auto decimal = [&](std::string_view column) { return _decimal_from_storage(row.text(column)); };
    // Rows of tables that predate a column read the column's default.
    const auto decimal_or = [&](std::string_view column) {
        // The default stands in only for a missing column; a bad text in an existing column still
        // throws.
        return row.has_column(column) ? decimal(column) : Decimal::parse(ZERO_TEXT);
    };
    const auto text_or = [&](std::string_view column, std::string_view fallback) {
        return row.has_column(column) ? row.text(column) : std::string(fallback);
    };
    // Designated initializers must follow the order in which Preset declares its members, so a new
    // field has to be inserted at its place. Columns read through decimal_or and text_or may be
    // missing from the table, the others may not.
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

}  // namespace gewinnrechner
