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

#include "domain/calculator.h"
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

}  // namespace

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
