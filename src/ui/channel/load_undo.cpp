/*
 * Compares two calculation inputs as the user would read them and lets a load that replaced one
 * with the other be taken back. offer() turns the differences into one message and keeps a copy of
 * the old input; that stored copy is the one sign that an offer is open. The shortcut and the link
 * in the line both run undo(), which closes the offer first and then hands the copy to the restore
 * callback. drop() closes the offer without restoring and leaves the text of the line to its
 * owner.
 */
#include "ui/channel/load_undo.h"

#include <QKeySequence>
#include <QLabel>
#include <QShortcut>
#include <QWidget>
#include <map>
#include <utility>

#include "domain/formatting.h"
#include "ui/common/display_text.h"

namespace gewinnrechner {

namespace {

QString money(const Decimal& value) { return QString::fromStdString(format_currency(value)); }
QString percent(const Decimal& value) { return QString::fromStdString(format_percent(value)); }

template <typename E, std::size_t N>
QString label(const LabelTable<E, N>& labels, E member) {
    // A string_view need not end in a null character, so the length goes along with the pointer.
    const std::string_view text = labels[member];
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The fields outside a tab's form rows.
QString returns_and_tax_caption(const std::string& key) {
    static const std::map<std::string, QString> captions{
        {"return_rate_percent", QStringLiteral("Retourenquote")},
        {"unsellable_return_percent", QStringLiteral("Unverkäuflicher Anteil")},
        {"return_cost", QStringLiteral("Kosten je Retoure")},
        {"tax_status", QStringLiteral("Besteuerung")},
        {"fee_vat_rate_percent", QStringLiteral("USt auf Gebühren")},
    };
    // A key missing from the table is shown as it is: "vat_rate_percent" would come back as
    // "vat_rate_percent", so a message part never lacks a name.
    const auto found = captions.find(key);
    return found != captions.end() ? found->second : QString::fromStdString(key);
}

}  // namespace

std::vector<InputChange> input_changes(const CalculationInput& before, const CalculationInput& after) {
    std::vector<InputChange> changes;
    // Compares the shown texts, not the stored values. Two amounts that format alike yield no
    // entry, so the message cannot list a change from a text to the same text.
    const auto add = [&changes](const char* key, QString old_text, QString new_text) {
        if (old_text != new_text) changes.push_back({key, std::move(old_text), std::move(new_text)});
    };
    // The pointer to member makes sure that both sides read the same field.
    const auto amount = [&](const char* key, const Decimal CalculationInput::*field) {
        add(key, money(before.*field), money(after.*field));
    };
    const auto rate = [&](const char* key, const Decimal CalculationInput::*field) {
        add(key, percent(before.*field), percent(after.*field));
    };
    // The order of these calls is the order of the parts in the message. A field that is not
    // listed here counts as unchanged: if a load alters nothing else, offer() finds no changes and
    // makes no offer. The channel, amazon_tariff and amazon_category are not compared.
    amount("sales_gross", &CalculationInput::sales_gross);
    amount("purchase_net", &CalculationInput::purchase_net);
    amount("shipping_charge_gross", &CalculationInput::shipping_charge_gross);
    amount("shipping_cost", &CalculationInput::shipping_cost);
    add("amazon_fulfillment_mode", label(AMAZON_FULFILLMENT_MODE_LABELS, before.amazon_fulfillment_mode),
        label(AMAZON_FULFILLMENT_MODE_LABELS, after.amazon_fulfillment_mode));
    amount("amazon_fba_fulfillment_fee_net", &CalculationInput::amazon_fba_fulfillment_fee_net);
    amount("amazon_fba_storage_cost_net", &CalculationInput::amazon_fba_storage_cost_net);
    amount("amazon_fba_additional_cost_net", &CalculationInput::amazon_fba_additional_cost_net);
    amount("amazon_preparation_cost_net", &CalculationInput::amazon_preparation_cost_net);
    rate("vat_rate_percent", &CalculationInput::vat_rate_percent);
    rate("paypal_percent_fee", &CalculationInput::paypal_percent_fee);
    amount("paypal_fixed_fee", &CalculationInput::paypal_fixed_fee);
    rate("platform_percent_fee", &CalculationInput::platform_percent_fee);
    amount("platform_fixed_fee", &CalculationInput::platform_fixed_fee);
    add("amazon_fee_basis_mode", label(AMAZON_FEE_BASIS_MODE_LABELS, before.amazon_fee_basis_mode),
        label(AMAZON_FEE_BASIS_MODE_LABELS, after.amazon_fee_basis_mode));
    add("amazon_profit_mode", label(AMAZON_PROFIT_MODE_LABELS, before.amazon_profit_mode),
        label(AMAZON_PROFIT_MODE_LABELS, after.amazon_profit_mode));
    rate("ad_percent_fee", &CalculationInput::ad_percent_fee);
    amount("ad_fixed_cost", &CalculationInput::ad_fixed_cost);
    add("ebay_profit_mode", label(EBAY_PROFIT_MODE_LABELS, before.ebay_profit_mode),
        label(EBAY_PROFIT_MODE_LABELS, after.ebay_profit_mode));
    rate("return_rate_percent", &CalculationInput::return_rate_percent);
    rate("unsellable_return_percent", &CalculationInput::unsellable_return_percent);
    amount("return_cost", &CalculationInput::return_cost);
    add("tax_status", label(TAX_STATUS_LABELS, before.tax_status), label(TAX_STATUS_LABELS, after.tax_status));
    rate("fee_vat_rate_percent", &CalculationInput::fee_vat_rate_percent);
    add("product_name", display_text(before.product_name), display_text(after.product_name));
    add("note", display_text(before.note), display_text(after.note));
    return changes;
}

// The tab is the parent of both this object and the shortcut, so they go when the tab goes. The
// message line is only borrowed and has to live as long as the connection to it is used.
LoadUndo::LoadUndo(QWidget* tab, QLabel* message_line, Restore restore, Caption caption)
    : QObject(tab),
      _message_line(message_line),
      _shortcut(new QShortcut(QKeySequence::Undo, tab)),
      _restore(std::move(restore)),
      _caption(std::move(caption)) {
    // Only the tab in view reacts, wherever the focus is in the window.
    _shortcut->setContext(Qt::WindowShortcut);
    // Without an offer the shortcut must not claim Ctrl+Z; offer() switches it on and drop() off
    // again.
    _shortcut->setEnabled(false);
    connect(_shortcut, &QShortcut::activated, this, [this] { undo(); });
    // The target of the link is not looked at, so a click on any link in this line runs undo(),
    // which does nothing without an offer.
    connect(_message_line, &QLabel::linkActivated, this, [this] { undo(); });
}

void LoadUndo::offer(const QString& what, const CalculationInput& before,
                     const std::optional<CalculationResult>& result_before,
                     const CalculationInput& after,
                     const std::optional<CalculationResult>& result_after) {
    // An earlier offer ends even when the new load changes nothing, since its stored input no
    // longer belongs to the latest load.
    drop();
    const std::vector<InputChange> changes = input_changes(before, after);
    if (changes.empty()) return;
    QStringList parts;
    for (const InputChange& change : changes) {
        const QString caption = _caption(change.key);
        // The three texts go into one arg() call, which fills all places in a single pass. With
        // chained calls a product name containing "%2" would itself be taken for a place to fill.
        parts << QStringLiteral("%1: %2 → %3")
                     .arg(caption.isEmpty() ? returns_and_tax_caption(change.key) : caption,
                          change.before.isEmpty() ? QStringLiteral("leer") : change.before,
                          change.after.isEmpty() ? QStringLiteral("leer") : change.after);
    }
    // Either result is missing when its input could not be calculated; then there are no two
    // profits to compare and the part is left out.
    if (result_before && result_after && result_before->profit_eur != result_after->profit_eur) {
        parts << QStringLiteral("Gewinn: %1 → %2")
                     .arg(money(result_before->profit_eur), money(result_after->profit_eur));
    }
    // From here on offered() is true. The drop() above has emptied the optional, so this stores a
    // fresh copy that later edits of the tab cannot touch.
    _before.emplace(before);
    _shortcut->setEnabled(true);
    // The link needs rich text, and that is why the inserted texts are escaped below: a product
    // named "A<B" has to appear as typed and not be read as markup.
    _message_line->setTextFormat(Qt::RichText);
    _message_line->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    _message_line->setText(QStringLiteral("%1 geladen. %2. <a href=\"undo\">Rückgängig</a> (Strg+Z)")
                               .arg(what.toHtmlEscaped(), parts.join(QStringLiteral("; ")).toHtmlEscaped()));
}

void LoadUndo::drop() {
    // Returning early keeps the format of the line untouched when there was no offer, so drop()
    // can be called after each recalculation.
    if (!_before) return;
    _before.reset();
    _shortcut->setEnabled(false);
    _message_line->setTextFormat(Qt::PlainText);
    _message_line->setTextInteractionFlags(Qt::NoTextInteraction);
}

bool LoadUndo::undo() {
    if (!_before) return false;
    // The copy is taken first because drop() empties the optional. The offer is closed before
    // restoring, so the recalculation that the restore sets off finds none open and its message
    // appears in a line already back to plain text.
    const CalculationInput before = *_before;
    drop();
    _restore(before);
    return true;
}

}  // namespace gewinnrechner
