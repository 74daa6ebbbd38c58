#pragma once

// The rows of a channel tab: which input fields and result values each
// channel shows, in its order and with its captions.

#include <QString>
#include <array>
#include <string_view>
#include <vector>

#include "domain/models.h"

namespace gewinnrechner {

// The explanation below a channel's form.
QString channel_hint_text(Channel channel);

// One row: the key names the CalculationInput field its widget edits, or
// the result value its label shows.
struct RowSpec {
    const char* key;
    const char* caption;
};

// The rows of the "Eingaben" box, in the order each channel shows them.
const std::vector<RowSpec>& input_row_specs(Channel channel);
// The result details of each channel, above the closing rows.
const std::vector<RowSpec>& result_row_specs(Channel channel);
// The caption of the summary card of that key.
QString summary_caption(Channel channel, std::string_view key);

inline constexpr std::array<RowSpec, 2> CLOSING_INPUT_ROWS{{
    {"product_name", "Produktname"},
    {"note", "Notiz"},
}};

// The "Erweiterte eBay-Angaben" box: plain rows, not kept in the row store.
inline constexpr std::array<RowSpec, 2> EBAY_ADVANCED_ROWS{{
    {"shipping_charge_gross", "Versand vom Kunden brutto"},
    {"ebay_profit_mode", "Gewinnmodus"},
}};

// The 36 result keys.
inline constexpr std::array<const char*, 36> RESULT_KEYS{
    "purchase_net",
    "sales_gross",
    "sales_gross_total",
    "sales_net",
    "goods_net",
    "shipping_charge_gross",
    "shipping_charge_net",
    "shipping_cost",
    "shipping_surplus_net",
    "platform_variable",
    "platform_fixed",
    "platform_total",
    "ebay_fee_vat",
    "ebay_fee_gross",
    "ebay_payout_after_fees",
    "ebay_fee_net_detail",
    "ebay_profit_mode_value",
    "amazon_fee_basis",
    "amazon_fee_vat",
    "amazon_fee_gross",
    "amazon_fba_fulfillment_fee_net",
    "amazon_fba_storage_cost_net",
    "amazon_fba_additional_cost_net",
    "amazon_preparation_cost_net",
    "ad_variable",
    "ad_fixed",
    "ad_total",
    "total_cost",
    "profit_eur",
    "profit_margin",
    "markup",
    "ad_vat",
    "amazon_fba_vat",
    "return_loss",
    "expected_profit_eur",
    "expected_margin",
};

inline constexpr std::array<const char*, 5> SUMMARY_KEYS{
    "sales_net", "platform_total", "total_cost", "profit_eur", "profit_margin",
};

inline constexpr std::array<RowSpec, 7> CLOSING_RESULT_ROWS{{
    {"total_cost", "Gesamtkosten"},
    {"profit_eur", "Gewinn in €"},
    {"profit_margin", "Gewinnmarge"},
    {"markup", "Aufschlag auf Kosten"},
    {"return_loss", "Verlust je Retoure"},
    {"expected_profit_eur", "Erwarteter Gewinn je Bestellung"},
    {"expected_margin", "Erwartete Marge"},
}};

// The rows shown only for a small business, whose VAT on advertising and
// FBA fees is a cost.
inline constexpr std::array<const char*, 2> SMALL_BUSINESS_RESULT_KEYS{"ad_vat", "amazon_fba_vat"};

// The input rows whose caption says "(bezahlt)" in place of "netto" for a
// small business, which pays purchases and shipping with their VAT.
inline constexpr std::array<const char*, 2> PAID_AMOUNT_INPUT_KEYS{"purchase_net", "shipping_cost"};

inline constexpr std::array<RowSpec, 8> EBAY_DETAIL_ROWS{{
    {"sales_gross_total", "eBay-Gebührenbasis brutto"},
    {"platform_variable", "eBay-Gebühr variabel"},
    {"platform_fixed", "eBay-Gebühr fix"},
    {"ebay_fee_net_detail", "eBay-Gebühren netto"},
    {"ebay_fee_vat", "Umsatzsteuer auf eBay-Gebühren"},
    {"ebay_fee_gross", "eBay-Gebühren brutto"},
    {"ebay_payout_after_fees", "Auszahlung nach eBay-Gebühren"},
    {"ebay_profit_mode_value", "Gewinnmodus"},
}};

}  // namespace gewinnrechner
