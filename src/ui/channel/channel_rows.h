#pragma once

// The rows of a channel tab: which input fields and result values each
// channel shows, in its order and with its captions.

#include <QString>
#include <array>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "domain/models.h"

class QLabel;
class QWidget;

namespace gewinnrechner {

// The explanation below a channel's form.
QString channel_hint_text(Channel channel);

// One row: the key names the CalculationInput field its widget edits, or
// the result value its label shows.
struct RowEntry {
    const char* key;
    const char* caption;
};

// The rows of the "Eingaben" box, in the order each channel shows them.
const std::vector<RowEntry>& input_row_entries(Channel channel);
// The result details of each channel, above the closing rows.
const std::vector<RowEntry>& result_row_entries(Channel channel);
// The caption of the summary card of that key.
QString summary_caption(Channel channel, std::string_view key);

inline constexpr std::array<RowEntry, 2> CLOSING_INPUT_ROWS{{
    {"product_name", "Produktname"},
    {"note", "Notiz"},
}};

// The "Erweiterte eBay-Angaben" box: plain rows, not kept in the row store.
inline constexpr std::array<RowEntry, 2> EBAY_ADVANCED_ROWS{{
    {"shipping_charge_gross", "Versand vom Kunden brutto"},
    {"ebay_profit_mode", "Gewinnmodus"},
}};

// The 37 result keys.
inline constexpr std::array<const char*, 37> RESULT_KEYS{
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
    "amazon_fba_cost_total",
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

inline constexpr std::array<RowEntry, 7> CLOSING_RESULT_ROWS{{
    {"total_cost", "Gesamtkosten"},
    {"profit_eur", "Gewinn in €"},
    {"profit_margin", "Gewinnmarge"},
    {"markup", "Aufschlag auf Kosten"},
    {"return_loss", "Verlust je Retoure"},
    {"expected_profit_eur", "Erwarteter Gewinn je Bestellung"},
    {"expected_margin", "Erwartete Marge"},
}};

// The result rows that hold the costs of `input` as they enter
// "Gesamtkosten", which they add up to: purchase, shipping or FBA costs, the
// fee (with its VAT where that is a cost) and advertising.
std::vector<std::string_view> cost_row_keys(const CalculationInput& input);

// The caption of the eBay fee row and card: the fee counts with its VAT in
// the conservative cash view and for a small business.
QString ebay_fee_caption(bool with_vat, bool card);

// Marks the rows of cost_row_keys (caption and value: the style property
// costPart, which the window's sheet sets in bold, and a tool tip) and
// unmarks the others; names the VAT in eBay's fee caption where it counts.
// `rows` maps a result key to its caption and value label.
void mark_cost_rows(const std::map<std::string, std::pair<QLabel*, QWidget*>>& rows,
                    const CalculationInput& input);

// Writes the amounts of `input` as entered into their result labels
// (purchase, sales price, shipping, FBA costs, fixed advertising): they need
// no sales price.
void show_entered_amounts(const std::map<std::string, QLabel*>& labels,
                          const CalculationInput& input);

// The rows shown only for a small business, whose VAT on advertising and
// FBA fees is a cost.
inline constexpr std::array<const char*, 2> SMALL_BUSINESS_RESULT_KEYS{"ad_vat", "amazon_fba_vat"};

// The input rows whose caption says "(bezahlt)" in place of "netto" for a
// small business, which pays purchases and shipping with their VAT.
inline constexpr std::array<const char*, 2> PAID_AMOUNT_INPUT_KEYS{"purchase_net", "shipping_cost"};

inline constexpr std::array<RowEntry, 8> EBAY_DETAIL_ROWS{{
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
