#pragma once

// Reading rows of table `calculations` by position: the position of every
// column is looked up once per statement by its name (files upgraded from
// older versions have their added columns at the end, or lack some), then
// each row hands out its texts without copying them.

#include <SQLiteCpp/Database.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3_stmt;

namespace gewinnrechner {

// The columns of `calculations`, in the order of a fresh table.
enum class CalculationField : std::size_t {
    ID,
    CREATED_AT,
    PRODUCT_NAME,
    NOTE,
    CHANNEL,
    PURCHASE_NET,
    SHIPPING_COST,
    SHIPPING_CHARGE_GROSS,
    SALES_GROSS,
    VAT_RATE_PERCENT,
    PAYPAL_PERCENT_FEE,
    PAYPAL_FIXED_FEE,
    PLATFORM_PERCENT_FEE,
    PLATFORM_FIXED_FEE,
    AD_PERCENT_FEE,
    AD_FIXED_COST,
    EBAY_PROFIT_MODE,
    AMAZON_PROFIT_MODE,
    AMAZON_FULFILLMENT_MODE,
    AMAZON_FEE_BASIS_MODE,
    AMAZON_FBA_FULFILLMENT_FEE_NET,
    AMAZON_FBA_STORAGE_COST_NET,
    AMAZON_FBA_ADDITIONAL_COST_NET,
    AMAZON_PREPARATION_COST_NET,
    AMAZON_TARIFF,
    AMAZON_CATEGORY,
    SALES_NET,
    PLATFORM_PERCENT_FEE_VALUE,
    PLATFORM_FIXED_FEE_VALUE,
    PLATFORM_TOTAL_FEE,
    EBAY_FEE_VAT,
    EBAY_FEE_GROSS,
    EBAY_PAYOUT_AFTER_FEES,
    AMAZON_FEE_BASIS,
    AMAZON_FEE_VAT,
    AMAZON_FEE_GROSS,
    AD_PERCENT_FEE_VALUE,
    AD_TOTAL_COST,
    TOTAL_COST,
    PROFIT_EUR,
    PROFIT_MARGIN_PERCENT,
    MARKUP_ON_TOTAL_COST_PERCENT,
    TAX_STATUS,
    FEE_VAT_RATE_PERCENT,
    RETURN_RATE_PERCENT,
    UNSELLABLE_RETURN_PERCENT,
    RETURN_COST,
    AD_VAT,
    AMAZON_FBA_VAT,
    RETURN_LOSS,
    EXPECTED_PROFIT_EUR,
    EXPECTED_MARGIN_PERCENT,
    EXPECTED_MARKUP_ON_TOTAL_COST_PERCENT,
};

inline constexpr std::size_t CALCULATION_FIELD_COUNT = 53;

inline constexpr std::array<std::string_view, CALCULATION_FIELD_COUNT> CALCULATION_COLUMN_NAMES{
    "id",
    "created_at",
    "product_name",
    "note",
    "channel",
    "purchase_net",
    "shipping_cost",
    "shipping_charge_gross",
    "sales_gross",
    "vat_rate_percent",
    "paypal_percent_fee",
    "paypal_fixed_fee",
    "platform_percent_fee",
    "platform_fixed_fee",
    "ad_percent_fee",
    "ad_fixed_cost",
    "ebay_profit_mode",
    "amazon_profit_mode",
    "amazon_fulfillment_mode",
    "amazon_fee_basis_mode",
    "amazon_fba_fulfillment_fee_net",
    "amazon_fba_storage_cost_net",
    "amazon_fba_additional_cost_net",
    "amazon_preparation_cost_net",
    "amazon_tariff",
    "amazon_category",
    "sales_net",
    "platform_percent_fee_value",
    "platform_fixed_fee_value",
    "platform_total_fee",
    "ebay_fee_vat",
    "ebay_fee_gross",
    "ebay_payout_after_fees",
    "amazon_fee_basis",
    "amazon_fee_vat",
    "amazon_fee_gross",
    "ad_percent_fee_value",
    "ad_total_cost",
    "total_cost",
    "profit_eur",
    "profit_margin_percent",
    "markup_on_total_cost_percent",
    "tax_status",
    "fee_vat_rate_percent",
    "return_rate_percent",
    "unsellable_return_percent",
    "return_cost",
    "ad_vat",
    "amazon_fba_vat",
    "return_loss",
    "expected_profit_eur",
    "expected_margin_percent",
    "expected_markup_on_total_cost_percent",
};

// The texts of one row, by field. A column the row lacks has no text
// (has() is false); SQL NULL reads as the empty text. The texts stay valid
// until the statement moves on.
class CalculationRowTexts {
public:
    bool has(CalculationField field) const { return texts_[_index(field)].data() != nullptr; }
    // The column's text; the empty text for a column the row lacks.
    std::string_view text(CalculationField field) const { return texts_[_index(field)]; }
    void set(CalculationField field, std::string_view text) {
        texts_[_index(field)] = text.data() != nullptr ? text : std::string_view("", 0);
    }
    void clear(CalculationField field) { texts_[_index(field)] = std::string_view(); }

private:
    static std::size_t _index(CalculationField field) { return static_cast<std::size_t>(field); }
    std::array<std::string_view, CALCULATION_FIELD_COUNT> texts_{};
};

// One query on a connection through SQLite's own interface, so that the
// texts of a row can be read in place. Errors are SQLite::Exception.
class CalculationQuery {
public:
    CalculationQuery(SQLite::Database& connection, const char* sql);
    ~CalculationQuery();
    CalculationQuery(const CalculationQuery&) = delete;
    CalculationQuery& operator=(const CalculationQuery&) = delete;

    void bind(int index, std::int64_t value);
    // Moves to the next row; false after the last.
    bool step();
    // The current row's texts, found by the positions looked up at preparation.
    void read(CalculationRowTexts& texts) const;

private:
    SQLite::Database& connection_;
    sqlite3_stmt* statement_ = nullptr;
    std::array<int, CALCULATION_FIELD_COUNT> positions_{};
    // The text of the integer id, written here rather than by SQLite, which
    // would allocate it anew for every row.
    mutable std::array<char, 24> id_text_{};
};

}  // namespace gewinnrechner
