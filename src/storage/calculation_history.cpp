// The calculation history of AppRepository: saving a calculation, listing
// the newest ones, reading a row back (with the rules for rows of older
// versions) and the CSV export of the history.

#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <vector>

#include "domain/calculator.h"
#include "domain/input_fields.h"
#include "storage/calculation_rows.h"
#include "storage/csv_export.h"
#include "storage/repository.h"
#include "storage/repository_support.h"
#include "storage/safe_file.h"

namespace gewinnrechner {

using namespace repository_detail;

namespace {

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

// The column of each input field, in the order of the field table.
const std::vector<CalculationField>& _input_field_columns() {
    static const std::vector<CalculationField> columns = [] {
        std::vector<CalculationField> out;
        for_each_input_field([&](const FieldInfo& info, auto, auto) {
            const auto found = std::find(CALCULATION_COLUMN_NAMES.begin(), CALCULATION_COLUMN_NAMES.end(), info.name);
            out.push_back(static_cast<CalculationField>(found - CALCULATION_COLUMN_NAMES.begin()));
        });
        return out;
    }();
    return columns;
}

}  // namespace

// ---------------------------------------------------------------------------
// Calculation history

SavedCalculation AppRepository::save_calculation(const CalculationInput& calculation_input,
                                                 const CalculationResult& calculation_result) const {
    const LocalDateTime created_at = LocalDateTime::now();
    std::vector<Column> columns{{"created_at", created_at.to_iso()}};
    for_each_input_field([&](const FieldInfo& info, auto member, auto) {
        columns.emplace_back(info.name, field_storage_text(calculation_input.*member));
    });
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
    const ReadConnection read(database, shared_reads_.get());
    SQLite::Database& connection = read;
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
    // Columns whose default, the empty text, marks a row saved before they
    // existed.
    const auto recorded = [&](F column) { return row.has(column) && !row.text(column).empty(); };

    const Channel channel = enum_from_text<Channel>(row.text(F::CHANNEL));
    const bool shop = channel == Channel::SHOP;

    // Every input field from its column; a column that a row of an older
    // version lacks reads as the field's default.
    InputValues values;
    values.channel = channel;
    const std::vector<CalculationField>& columns = _input_field_columns();
    std::size_t field = 0;
    for_each_input_field([&](const FieldInfo& info, auto, auto member) {
        using Value = std::remove_cvref_t<decltype(values.*member)>;
        const F column = columns[field++];
        // The channel is read; the fee VAT rate follows below.
        if (column == F::CHANNEL || column == F::FEE_VAT_RATE_PERCENT) return;
        const std::string_view text = row.has(column) ? row.text(column) : info.default_text(channel);
        if constexpr (std::is_same_v<Value, Decimal>) {
            values.*member = row.has(column) ? decimal(column) : Decimal::parse(text);
        } else {
            values.*member = field_from_storage_text<Value>(text);
        }
    });
    // Before the customer's shipping charge had a column of its own, the shop
    // stored it in shipping_cost.
    if (!row.has(F::SHIPPING_CHARGE_GROSS) && shop) {
        values.shipping_charge_gross = values.shipping_cost;
        values.shipping_cost = zero;
    }
    // Rows from before the fee VAT rate had a column were computed with the
    // article's own rate.
    values.fee_vat_rate_percent = recorded(F::FEE_VAT_RATE_PERCENT) ? decimal(F::FEE_VAT_RATE_PERCENT)
                                                                    : values.vat_rate_percent;
    CalculationInput input = values.record();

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
        // A small business sells without VAT: its net amounts are the gross ones.
        const Decimal divisor =
            input.tax_status == TaxStatus::SMALL_BUSINESS ? one : one + input.vat_rate_percent / hundred;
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
        SQLite::Database connection = database.connect_for_reading();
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
