/*
 * Supplies the rows, captions and hint text of a channel tab as fixed tables chosen by channel,
 * and writes the few things in them that depend on the current input. A row's key ties everything
 * together: the same string picks its caption here and finds its widgets in the maps passed to
 * mark_cost_rows and show_entered_amounts. cost_row_keys decides which result rows add up to the
 * total cost, and mark_cost_rows turns that choice into styling, tool tips and eBay's fee caption.
 * No state is kept beyond the constant tables.
 */
#include "ui/channel/channel_rows.h"

#include <QLabel>
#include <algorithm>

#include "domain/cost_parts.h"
#include "ui/channel/form_widgets.h"

namespace gewinnrechner {

QString channel_hint_text(Channel channel) {
    // No default case, so a compiler can warn when a channel is added without a text; the empty
    // string after the switch is for a value outside the three.
    switch (channel) {
        case Channel::SHOP:
            return QStringLiteral(
                "Der Kundenversand wird brutto eingetragen. Die tatsächlichen Versandkosten "
                "werden netto abgezogen. Wenn der Kunde mehr Versand zahlt, als dich der Versand "
                "netto kostet, erhöht die Differenz den Gewinn. Standardmäßig ist 2,99 % + 0,39 € "
                "für normale Inlandszahlungen vorbelegt.");
        case Channel::EBAY:
            return QStringLiteral(
                "Im eBay-Tab siehst du zuerst die wichtigsten Tageswerte für Gewinn, Gebühren und "
                "Kosten. Erweiterte Angaben und die vollständige eBay-Gebührenaufschlüsselung "
                "lassen sich bei Bedarf einfach einblenden. Die eBay-Gebührenbasis bleibt "
                "Verkaufspreis brutto plus Versand vom Kunden brutto.");
        case Channel::AMAZON:
            return QStringLiteral(
                "Im Amazon-Tab kannst du FBM und FBA getrennt planen. Die Amazon Verkaufsgebühr, "
                "die fixe Gebühr, die Gebührenbasis und der Gewinnmodus sind frei konfigurierbar, "
                "damit sich unterschiedliche Kategorien, Tarife und künftige Gebührenänderungen "
                "sauber abbilden lassen.");
    }
    return {};
}

namespace {

// The one of three per-channel values that belongs to `channel`.
template <class T>
const T& for_channel(Channel channel, const T& shop, const T& ebay, const T& amazon) {
    // Returns one of its arguments by reference, so they must outlive the caller's use; the
    // callers below pass function-local statics. AMAZON leaves the switch for the final return,
    // which gives every path a value.
    switch (channel) {
        case Channel::SHOP:
            return shop;
        case Channel::EBAY:
            return ebay;
        case Channel::AMAZON:
            break;
    }
    return amazon;
}

// The rows of the "Eingaben" box, in the order each channel shows them. The
// key names the CalculationInput field that the row's widget edits.

}  // namespace

// The tables are built at the first call and live until the program ends, so the returned
// reference may be kept. Captions belong to channel and key together: "sales_gross" is "Warenwert
// brutto" in the shop and "Verkaufspreis brutto" on eBay. eBay's list leaves out
// "shipping_charge_gross", which stands in EBAY_ADVANCED_ROWS instead.
const std::vector<RowEntry>& input_row_entries(Channel channel) {
    static const std::vector<RowEntry> shop{
        {"sales_gross", "Warenwert brutto"},
        {"purchase_net", "Einkauf netto"},
        {"shipping_charge_gross", "Versand vom Kunden bezahlt brutto"},
        {"shipping_cost", "Tatsächliche Versandkosten netto"},
        {"paypal_percent_fee", "PayPal-Gebühr in %"},
        {"paypal_fixed_fee", "PayPal-Gebühr fix"},
        {"vat_rate_percent", "Umsatzsteuer"},
    };
    static const std::vector<RowEntry> ebay{
        {"sales_gross", "Verkaufspreis brutto"},
        {"purchase_net", "Einkauf netto"},
        {"shipping_cost", "Versandkosten netto"},
        {"platform_percent_fee", "eBay-Gebühr variabel in %"},
        {"platform_fixed_fee", "eBay-Gebühr fix netto"},
        {"ad_percent_fee", "Werbekosten in %"},
        {"ad_fixed_cost", "Werbekosten fix"},
        {"vat_rate_percent", "Umsatzsteuer"},
    };
    // Holds the rows of both fulfillment modes, the seller's shipping cost as well as the FBA
    // costs; the list itself does not depend on the mode chosen.
    static const std::vector<RowEntry> amazon{
        {"sales_gross", "Verkaufspreis brutto"},
        {"purchase_net", "Einkauf netto"},
        {"shipping_charge_gross", "Versand vom Kunden brutto"},
        {"amazon_fulfillment_mode", "Fulfillment-Modus"},
        {"shipping_cost", "Versandkosten Verkäufer netto"},
        {"amazon_fba_fulfillment_fee_net", "FBA Versandgebühr netto"},
        {"amazon_fba_storage_cost_net", "FBA Lagerkosten netto"},
        {"amazon_fba_additional_cost_net", "FBA Zusatzkosten netto"},
        {"amazon_preparation_cost_net", "Vorbereitung / Verpackung netto"},
        {"vat_rate_percent", "Umsatzsteuer"},
        {"platform_percent_fee", "Amazon Verkaufsgebühr in %"},
        {"platform_fixed_fee", "Amazon Gebühr fix"},
        {"amazon_fee_basis_mode", "Amazon Gebührenbasis Modus"},
        {"amazon_profit_mode", "Gewinnmodus"},
        {"ad_percent_fee", "Werbekosten in %"},
        {"ad_fixed_cost", "Werbekosten fix"},
    };
    return for_channel(channel, shop, ebay, amazon);
}


// Returns the detail rows alone; totals such as "total_cost" and "profit_eur" come from
// CLOSING_RESULT_ROWS. The keys used here also stand in RESULT_KEYS, so a new row needs its key
// there too if the two are to stay in step.
const std::vector<RowEntry>& result_row_entries(Channel channel) {
    static const std::vector<RowEntry> shop{
        {"sales_gross", "Warenwert brutto"},
        {"shipping_charge_gross", "Versand vom Kunden bezahlt brutto"},
        {"sales_gross_total", "Gesamtbetrag brutto"},
        {"goods_net", "Warenwert netto"},
        {"shipping_charge_net", "Versand vom Kunden netto"},
        {"sales_net", "Gesamtbetrag netto"},
        {"purchase_net", "Einkauf netto"},
        {"shipping_cost", "Tatsächliche Versandkosten netto"},
        {"shipping_surplus_net", "Versandüberschuss netto vor Zahlungsgebühr"},
        {"platform_variable", "PayPal Gebühr variabel"},
        {"platform_fixed", "PayPal Gebühr fix"},
        {"platform_total", "PayPal Gebühr gesamt"},
    };
    // The fee row names its VAT where that counts (ebay_fee_caption); the
    // VAT on advertising is part of the advertising above it.
    static const std::vector<RowEntry> ebay{
        {"sales_net", "Gesamtverkauf netto"},
        {"platform_total", "eBay-Gebühren gesamt"},
        {"purchase_net", "Einkauf netto"},
        {"shipping_cost", "Versandkosten netto"},
        {"ad_total", "Werbekosten gesamt"},
        {"ad_vat", "davon Umsatzsteuer auf Werbekosten"},
    };
    // Net fee, its VAT and the gross fee are separate rows here, unlike eBay's single fee row.
    // That is why cost_row_keys switches keys for Amazon, while eBay keeps its key and changes the
    // caption. The rows of SMALL_BUSINESS_RESULT_KEYS are part of the list whatever the input.
    static const std::vector<RowEntry> amazon{
        {"sales_gross", "Verkaufsbetrag brutto"},
        {"shipping_charge_gross", "Versand vom Kunden brutto"},
        {"amazon_fee_basis", "Amazon Gebührenbasis"},
        {"sales_gross_total", "Gesamtverkauf brutto"},
        {"sales_net", "Gesamtverkauf netto"},
        {"purchase_net", "Einkauf netto"},
        {"shipping_cost", "Versandkosten Verkäufer netto"},
        {"amazon_fba_fulfillment_fee_net", "FBA Versandgebühr netto"},
        {"amazon_fba_storage_cost_net", "FBA Lagerkosten netto"},
        {"amazon_fba_additional_cost_net", "FBA Zusatzkosten netto"},
        {"amazon_preparation_cost_net", "Vorbereitung / Verpackung netto"},
        {"amazon_fba_vat", "Umsatzsteuer auf FBA-Gebühren"},
        {"amazon_fba_cost_total", "FBA-Kosten"},
        {"platform_variable", "Amazon Verkaufsgebühr variabel"},
        {"platform_fixed", "Amazon Gebühr fix"},
        {"platform_total", "Amazon Gebühren netto"},
        {"amazon_fee_vat", "Umsatzsteuer auf Amazon Gebühren"},
        {"amazon_fee_gross", "Amazon Gebühren brutto"},
        {"ad_variable", "Werbekosten variabel"},
        {"ad_fixed", "Werbekosten fix"},
        {"ad_vat", "Umsatzsteuer auf Werbekosten"},
        {"ad_total", "Werbekosten gesamt"},
    };
    return for_channel(channel, shop, ebay, amazon);
}

// The views point at string literals, so they stay valid after the call. The shop has no
// advertising row and so returns three keys, the other channels four. A key returned here should
// also be a row of result_row_entries for that channel, or the marked rows no longer show the
// whole sum.
std::vector<std::string_view> cost_row_keys(const CalculationInput& input) {
    const bool fba = amazon_ships(input);
    switch (input.channel) {
        case Channel::SHOP:
            return {"purchase_net", "shipping_cost", "platform_total"};
        case Channel::EBAY:
            return {"purchase_net", "shipping_cost", "platform_total", "ad_total"};
        case Channel::AMAZON:
            break;
    }
    // One row is taken from each pair, never both: the gross fee already contains the net one.
    // With FBA and fee VAT as a cost the keys are "purchase_net", "amazon_fba_cost_total",
    // "amazon_fee_gross" and "ad_total"; with the seller shipping and no VAT cost they are
    // "purchase_net", "shipping_cost", "platform_total" and "ad_total".
    return {"purchase_net", fba ? "amazon_fba_cost_total" : "shipping_cost",
            fee_vat_is_cost(input) ? "amazon_fee_gross" : "platform_total", "ad_total"};
}

// Card and row differ in the hyphen alone. Without VAT the texts equal those in summary_caption
// and in eBay's result rows, so a change to one wording has to be made in both places.
QString ebay_fee_caption(bool with_vat, bool card) {
    if (card) {
        return with_vat ? QStringLiteral("eBay Gebühren inkl. USt")
                        : QStringLiteral("eBay Gebühren gesamt");
    }
    return with_vat ? QStringLiteral("eBay-Gebühren inkl. USt")
                    : QStringLiteral("eBay-Gebühren gesamt");
}

void mark_cost_rows(const std::map<std::string, std::pair<QLabel*, QWidget*>>& rows,
                    const CalculationInput& input) {
    const std::vector<std::string_view> cost_keys = cost_row_keys(input);
    // Goes over all rows, not just the cost rows, so marks left by an earlier input are taken
    // back. When an Amazon input changes from seller shipping to FBA, "shipping_cost" loses its
    // mark in the same pass that gives "amazon_fba_cost_total" one.
    for (const auto& [key, row] : rows) {
        const bool part = std::find(cost_keys.begin(), cost_keys.end(), key) != cost_keys.end();
        // The cast gives both list elements the same type, which the braced list needs. Caption
        // and value are marked alike; the caption pointer must not be null, as its tool tip is set
        // below.
        for (QWidget* widget : {static_cast<QWidget*>(row.first), row.second}) {
            set_style_hook_property(widget, "costPart", part ? QStringLiteral("true") : QString());
        }
        row.first->setToolTip(part ? QStringLiteral("Geht so in die Gesamtkosten ein.") : QString());
    }
    // Written on every call for eBay, with or without VAT, so the caption also returns to
    // "eBay-Gebühren gesamt" once the VAT stops being a cost. A map without the fee row is left as
    // it is.
    if (input.channel == Channel::EBAY) {
        if (const auto fee = rows.find("platform_total"); fee != rows.end()) {
            fee->second.first->setText(ebay_fee_caption(fee_vat_is_cost(input), false));
        }
    }
}

void show_entered_amounts(const std::map<std::string, QLabel*>& labels,
                          const CalculationInput& input) {
    // Pairs a result key with the address of the field it shows, which avoids copying the amounts;
    // the addresses are used only while `input` is alive. Key and field share their name except
    // for "ad_fixed", which shows ad_fixed_cost.
    const std::pair<const char*, const Decimal*> amounts[] = {
        {"purchase_net", &input.purchase_net},
        {"sales_gross", &input.sales_gross},
        {"shipping_charge_gross", &input.shipping_charge_gross},
        {"shipping_cost", &input.shipping_cost},
        {"amazon_fba_fulfillment_fee_net", &input.amazon_fba_fulfillment_fee_net},
        {"amazon_fba_storage_cost_net", &input.amazon_fba_storage_cost_net},
        {"amazon_fba_additional_cost_net", &input.amazon_fba_additional_cost_net},
        {"amazon_preparation_cost_net", &input.amazon_preparation_cost_net},
        {"ad_fixed", &input.ad_fixed_cost},
    };
    for (const auto& [key, amount] : amounts) {
        // Looked up with find rather than operator[], which a const map does not offer; a key
        // without a label is passed over, so the map need not hold all of them.
        if (const auto label = labels.find(key); label != labels.end()) {
            label->second->setText(money_text(*amount));
        }
    }
}

// Meant for the five SUMMARY_KEYS. A key matching none of the tests gets "Gewinnmarge", so a new
// card needs its own test before the last return or it will carry the margin's caption.
QString summary_caption(Channel channel, std::string_view key) {
    if (key == "sales_net") {
        return channel == Channel::EBAY ? QStringLiteral("Gesamtverkauf netto")
                                        : QStringLiteral("Gesamtbetrag netto");
    }
    if (key == "platform_total") {
        switch (channel) {
            case Channel::SHOP:
                return QStringLiteral("PayPal Gebühr gesamt");
            case Channel::EBAY:
                return QStringLiteral("eBay Gebühren gesamt");
            case Channel::AMAZON:
                return QStringLiteral("Amazon Gebühren netto");
        }
    }
    if (key == "total_cost") return QStringLiteral("Gesamtkosten");
    if (key == "profit_eur") return QStringLiteral("Gewinn");
    return QStringLiteral("Gewinnmarge");
}

}  // namespace gewinnrechner
