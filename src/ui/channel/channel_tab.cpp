/*
 * Runs the calculation form of one sales channel. A change in a field leads to _recalculate, which
 * reads the form into one input, shows its figures or a message and emits calculation_updated.
 * Presets, saved calculations and undone loads are written into the form by
 * restore_calculation_input, with the fields' signals blocked and one calculation at the end. The
 * tax settings come from the window, or from a loaded calculation while its own differ. Saving a
 * calculation and storing or deleting a preset are only requested by signal, and failures reported
 * back appear in the same message label as the calculation's own messages.
 */
#include "ui/channel/channel_tab.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>
#include <QPushButton>
#include <QSignalBlocker>
#include <functional>
#include <string_view>

#include "domain/cost_parts.h"
#include "domain/formatting.h"
#include "domain/preset_values.h"
#include "ui/common/amount_spin_box.h"
#include "ui/channel/channel_state.h"
#include "ui/channel/choice_tips.h"
#include "ui/common/dialogs.h"
#include "ui/common/display_text.h"
#include "ui/channel/channel_rows.h"
#include "ui/channel/form_values.h"
#include "ui/channel/load_undo.h"
#include "ui/channel/returns_box.h"
#include "ui/channel/channel_profit_chart.h"
#include "ui/channel/form_widgets.h"
#include "ui/channel/preset_box.h"
#include "ui/target_price/target_price_box.h"

namespace gewinnrechner {

// Filled by a function call, so the value does not depend on the order in which static objects of
// different source files are initialized.
const QString CalculationTab::START_HINT = calculation_start_hint();
const QString CalculationTab::SUCCESS_MESSAGE =
    QStringLiteral("Berechnung ist aktuell und kann gespeichert werden.");
// This text does three jobs: it is item 0 of the preset combo, it is refused as a preset name, and
// its leading "- " is what _handle_preset_selection_changed tests for. A new wording has to keep
// that prefix.
const QString CalculationTab::PRESET_PLACEHOLDER = QStringLiteral("- Preset wählen -");

// ---------------------------------------------------------------------------
// Construction

CalculationTab::CalculationTab(Channel channel, const ProfitCalculator& calculator,
                               const Decimal& default_vat_rate, QWidget* parent)
    : QWidget(parent),
      _channel(channel),
      _calculator(calculator),
      _is_shop(channel == Channel::SHOP),
      _is_ebay(channel == Channel::EBAY),
      _is_amazon(channel == Channel::AMAZON),
      _unplaced(std::make_unique<QWidget>()) {
    qRegisterMetaType<Channel>();
    qRegisterMetaType<Decimal>();
    qRegisterMetaType<CalculationInput>();
    qRegisterMetaType<CalculationResult>();
    qRegisterMetaType<std::optional<CalculationResult>>();
    qRegisterMetaType<Preset>();
    qRegisterMetaType<SavedCalculation>();

    // The order matters. Connecting needs the widgets, and the first calculation needs the result
    // labels. load_undo comes after that calculation and is connected last, so the initial
    // calculation_updated never reaches it.
    _build_ui(default_vat_rate);
    _create_unplaced_result_labels();
    _connect_signals();
    _recalculate();
    load_undo = new LoadUndo(
        this, validation_label, [this](const CalculationInput& input) { _restore_input_with_tax(input); },
        [this](const std::string& key) {
            // Finds the caption for an input key, first among the advanced eBay rows and then in
            // the row labels of the form. The label text is read at the time of the call, so it
            // has the wording for the current tax status. An unknown key gives an empty text.
            for (const RowEntry& row : EBAY_ADVANCED_ROWS) {
                if (key == row.key) return QString::fromUtf8(row.caption);
            }
            const auto row = input_rows.find(key);
            return row != input_rows.end() ? row->second.first->text() : QString();
        });
    // Any later change of the inputs ends the offer.
    connect(this, &CalculationTab::calculation_updated, load_undo, &LoadUndo::drop);
}

CalculationTab::~CalculationTab() = default;

Channel CalculationTab::channel() const { return _channel; }

void CalculationTab::_connect_signals() {
    // restore_calculation_input blocks the same list. A spin box missing from it would neither
    // start a calculation when edited nor stay quiet during a restore.
    for (QDoubleSpinBox* spin_box : _numeric_widgets) {
        connect(spin_box, &QDoubleSpinBox::valueChanged, this, [this] { _recalculate(); });
    }
    connect(returns_box, &ReturnsBox::values_changed, this, [this] { _recalculate(); });
    connect(product_name_input, &QLineEdit::textChanged, this, [this] { _recalculate(); });
    connect(note_input, &QLineEdit::textChanged, this, [this] { _recalculate(); });
    connect(save_button, &QPushButton::clicked, this, [this] { _emit_save_requested(); });
    connect(default_vat_button, &QPushButton::clicked, this, [this] { _handle_default_vat(); });
    connect(ebay_profit_mode_combo, &QComboBox::currentIndexChanged, this,
            [this] { _recalculate(); });
    // Folding a section changes no input, so these two buttons only switch visibility and captions
    // and start no calculation. The group pointers may be null, hence the checks.
    connect(ebay_advanced_input_button, &QPushButton::toggled, this, [this](bool checked) {
        if (ebay_advanced_group != nullptr) ebay_advanced_group->setVisible(checked);
        _update_ebay_section_state();
    });
    connect(ebay_details_button, &QPushButton::toggled, this, [this](bool checked) {
        if (ebay_details_group != nullptr) ebay_details_group->setVisible(checked);
        _update_ebay_section_state();
    });
    // _recalculate reaches _update_amazon_controls only through _render_result, which needs a
    // valid result. The direct call also switches the rows while the sales price is still 0,00.
    connect(amazon_fulfillment_mode_combo, &QComboBox::currentIndexChanged, this, [this] {
        _update_amazon_controls();
        _recalculate();
    });
    connect(amazon_fee_basis_mode_combo, &QComboBox::currentIndexChanged, this,
            [this] { _recalculate(); });
    connect(amazon_profit_mode_combo, &QComboBox::currentIndexChanged, this,
            [this] { _recalculate(); });
    // In the shop tab the preset controls stay unconnected, so none of the preset handlers below
    // is started by a click there.
    if (!_is_shop) {
        connect(save_preset_button, &QPushButton::clicked, this, [this] { _handle_save_preset(); });
        connect(load_preset_button, &QPushButton::clicked, this, [this] { _handle_load_preset(); });
        connect(delete_preset_button, &QPushButton::clicked, this,
                [this] { _handle_delete_preset(); });
        connect(preset_combo, &QComboBox::currentTextChanged, this,
                [this](const QString& text) { _handle_preset_selection_changed(text); });
    }
    // The sales price field is not blocked here, so an accepted price that differs from the
    // current one starts a calculation just as typing it would.
    connect(target_price_box, &TargetPriceBox::price_accepted, this,
            [this](const Decimal& price) { set_spin_value(sales_gross_input, price); });
    connect(target_price_box, &TargetPriceBox::goal_changed, this,
            [this](const TargetGoal& goal) { emit target_goal_changed(_channel, goal); });
    _update_amazon_controls();
    _update_ebay_section_state();
    _update_tax_controls();
}

// ---------------------------------------------------------------------------
// Channel controls

void CalculationTab::_update_amazon_controls() {
    if (!_is_amazon) return;
    const bool fba = _selected_amazon_fulfillment_mode() == AmazonFulfillmentMode::FBA;
    amazon_mode_hint->setText(
        fba ? QStringLiteral("FBA aktiv: Amazon übernimmt Lager und Versand. Die relevanten "
                             "FBA-Kostenfelder sind eingeblendet.")
            : QStringLiteral("FBM aktiv: Du versendest selbst. Relevant sind hier vor allem "
                             "Versandkosten Verkäufer netto und die Amazon-Gebühren."));
    // The cost keys are shared by the input and the result rows, so one loop keeps both in step.
    // Hiding a row leaves its spin box alone: switching from FBM to FBA and back brings the same
    // shipping cost again, and current_calculation_input passes the amounts on in either mode.
    for (RowStore* store : {&input_rows, &result_rows}) {
        _set_row_visibility(*store, "shipping_cost", !fba);
        _set_row_visibility(*store, "amazon_fba_fulfillment_fee_net", fba);
        _set_row_visibility(*store, "amazon_fba_storage_cost_net", fba);
        _set_row_visibility(*store, "amazon_fba_additional_cost_net", fba);
        _set_row_visibility(*store, "amazon_preparation_cost_net", fba);
    }
    _set_row_visibility(result_rows, "amazon_fba_cost_total", fba);
    // This row needs both conditions. _update_tax_controls calls this method as its last step, so
    // for a row that both methods switch, the condition here decides.
    _set_row_visibility(result_rows, "amazon_fba_vat",
                        fba && tax_status() == TaxStatus::SMALL_BUSINESS);
}

void CalculationTab::_update_ebay_section_state() {
    if (!_is_ebay) return;
    // The caption names what the next click does: a checked button shows its section and therefore
    // offers to hide it.
    ebay_advanced_input_button->setText(ebay_advanced_input_button->isChecked()
                                            ? QStringLiteral("Erweiterte Angaben ausblenden")
                                            : QStringLiteral("Erweiterte Angaben anzeigen"));
    ebay_details_button->setText(ebay_details_button->isChecked()
                                     ? QStringLiteral("Details zur eBay-Gebühr ausblenden")
                                     : QStringLiteral("Details zur eBay-Gebühr anzeigen"));
}

ProfitMode CalculationTab::_selected_ebay_profit_mode() const {
    return selected_choice(ebay_profit_mode_combo, ProfitMode::NET_BUSINESS);
}

AmazonFulfillmentMode CalculationTab::_selected_amazon_fulfillment_mode() const {
    return selected_choice(amazon_fulfillment_mode_combo, AmazonFulfillmentMode::FBM);
}

AmazonFeeBasisMode CalculationTab::_selected_amazon_fee_basis_mode() const {
    return selected_choice(amazon_fee_basis_mode_combo, AmazonFeeBasisMode::GROSS_TRANSACTION);
}

ProfitMode CalculationTab::_selected_amazon_profit_mode() const {
    return selected_choice(amazon_profit_mode_combo, ProfitMode::NET_BUSINESS);
}

// ---------------------------------------------------------------------------
// Live calculation

CalculationInput CalculationTab::current_calculation_input() const {
    // Stands in for the amounts the channel does not have. In a shop tab, for example,
    // platform_percent_fee is zero whatever its spin box holds, because restore_calculation_input
    // fills the fields of all channels.
    const Decimal& zero = zero_two_places();
    auto amount = [](const QDoubleSpinBox* spin_box) { return decimal_from_spin_box(spin_box); };
    const ReturnValues returns = returns_box->values();
    // Designated initializers have to follow the order in which the members are declared, so a new
    // field goes in at its declared place. Tariff and category are constants here and are not read
    // from the form. The tax values come from tax_status() and fee_vat_rate(), so a loaded
    // calculation's own settings take effect through them.
    return CalculationInput{
        .channel = _channel,
        .purchase_net = amount(purchase_input),
        .shipping_cost = amount(shipping_input),
        .sales_gross = amount(sales_gross_input),
        .vat_rate_percent = amount(vat_input),
        .shipping_charge_gross = amount(shipping_charge_input),
        .paypal_percent_fee = _is_shop ? amount(paypal_percent_input) : zero,
        .paypal_fixed_fee = _is_shop ? amount(paypal_fixed_input) : zero,
        .platform_percent_fee = _is_shop ? zero : amount(platform_percent_input),
        .platform_fixed_fee = _is_shop ? zero : amount(platform_fixed_input),
        .ad_percent_fee = _is_shop ? zero : amount(ad_percent_input),
        .ad_fixed_cost = _is_shop ? zero : amount(ad_fixed_input),
        .amazon_tariff = AmazonTariff::INDIVIDUAL,
        .amazon_category = AmazonCategory::PET_SUPPLIES,
        .ebay_profit_mode = _selected_ebay_profit_mode(),
        .amazon_profit_mode = _is_amazon ? _selected_amazon_profit_mode() : ProfitMode::NET_BUSINESS,
        .amazon_fulfillment_mode =
            _is_amazon ? _selected_amazon_fulfillment_mode() : AmazonFulfillmentMode::FBM,
        .amazon_fee_basis_mode = _is_amazon ? _selected_amazon_fee_basis_mode()
                                            : AmazonFeeBasisMode::GROSS_TRANSACTION,
        .amazon_fba_fulfillment_fee_net = _is_amazon ? amount(amazon_fba_fulfillment_input) : zero,
        .amazon_fba_storage_cost_net = _is_amazon ? amount(amazon_fba_storage_input) : zero,
        .amazon_fba_additional_cost_net = _is_amazon ? amount(amazon_fba_additional_input) : zero,
        .amazon_preparation_cost_net = _is_amazon ? amount(amazon_preparation_input) : zero,
        .product_name = product_name_input->text().trimmed().toStdString(),
        .note = note_input->text().trimmed().toStdString(),
        .tax_status = tax_status(),
        .fee_vat_rate_percent = fee_vat_rate(),
        .return_rate_percent = returns.rate_percent,
        .unsellable_return_percent = returns.unsellable_percent,
        .return_cost = returns.cost,
    };
}

// Brings everything that depends on the form up to date: the return rows, the target price box,
// the chart, the labels, the message and the save button. Both ways out store the outcome in the
// members first and emit calculation_updated once as the last step.
void CalculationTab::_recalculate() {
    // Local copies travel in the signal, so a receiver that makes the tab
    // recalculate again cannot pull the values from under the emission.
    const CalculationInput input = current_calculation_input();
    _current_input.reset();
    _current_input.emplace(input);
    // The rows of the returns show while a return rate is entered; without
    // one the expected figures are the plain ones.
    for (const char* key : {"return_loss", "expected_profit_eur", "expected_margin"}) {
        _set_row_visibility(result_rows, key, !input.return_rate_percent.is_zero());
    }
    // Before any amount of the article is entered the tab shows no figures,
    // as the comparison does; then the prices need no sales price.
    const bool shown = shows_figures(input);
    // Showing figures and having a result are separate questions. With a purchase price of 10,00
    // and a sales price of 0,00, shown is true and the target price box and the chart get the
    // input, although the outcome below is only the start hint.
    if (shown) {
        target_price_box->set_input(input);
        profit_chart->set_input(input);
    } else {
        target_price_box->clear_input();
        profit_chart->clear_input();
    }
    // The rows that add up to "Gesamtkosten" stand out; eBay's fee names its
    // VAT where that counts.
    mark_cost_rows(result_rows, input);
    if (_is_ebay) {
        summary_captions.at("platform_total")->setText(ebay_fee_caption(fee_vat_is_cost(input), true));
    }

    const CalculationOutcome outcome = calculate_outcome(_calculator, input);
    // Emptied before the outcome is looked at, so that a hint or a rejection leaves no older
    // result behind for _emit_save_requested or _load_with_undo to pick up.
    _current_result.reset();
    if (!outcome.result) {
        // The reset has to come first: it sets every label to "-", and show_entered_amounts then
        // fills in the amounts again. In the opposite order they would be wiped.
        _reset_result_labels();
        if (shown) show_entered_amounts(result_labels, input);
        // The label shows the single messages on one line, separated by " | ", while the signal
        // below carries the exception's text as it is. The message and its state are also kept in
        // members so that report_request_done can bring them back after an error of another kind.
        _calculation_message = outcome.errors.isEmpty() ? outcome.message : outcome.errors.join(QStringLiteral(" | "));
        _calculation_message_state = outcome.errors.isEmpty() ? "hint" : "error";
        _set_message(_calculation_message, _calculation_message_state);
        save_button->setEnabled(false);
        emit calculation_updated(_channel, input, std::nullopt, outcome.message);
        return;
    }

    // Stored before the signal goes out, and still there after it: _load_with_undo reads
    // _current_result once the load has returned.
    _current_result.emplace(*outcome.result);
    _render_result(input, *outcome.result);
    _calculation_message = SUCCESS_MESSAGE;
    _calculation_message_state = "success";
    _set_message(_calculation_message, _calculation_message_state);
    save_button->setEnabled(true);
    emit calculation_updated(_channel, input, outcome.result, QString());
}

// Writes a valid result into all result labels and summary cards. The lookups use at(), which
// throws for a key without a label, so every key named here needs a label in every channel,
// including those whose rows the channel does not show.
void CalculationTab::_render_result(const CalculationInput& input, const CalculationResult& result) {
    auto set = [this](const char* key, const QString& text) { result_labels.at(key)->setText(text); };
    // In a shop tab the variable fee is the PayPal percentage, because the platform fees are zero
    // there; the other channels show their platform percentage.
    const Decimal& variable_rate = _is_shop ? input.paypal_percent_fee : input.platform_percent_fee;
    // The costs as they enter "Gesamtkosten": eBay's fee row shows the fee
    // with its VAT where that counts.
    const CostParts parts = cost_parts(input, result);

    // The labels are filled whether their rows are visible or not. A row that is shown later by a
    // mode or tax change therefore already has the text of the latest calculation.
    show_entered_amounts(result_labels, input);
    set("sales_gross_total", money_text(result.sales_gross_total));
    set("sales_net", money_text(result.sales_net));
    set("goods_net", money_text(result.goods_net));
    set("shipping_charge_net", money_text(result.shipping_charge_net));
    set("shipping_surplus_net", money_text(result.shipping_surplus_net));
    set("platform_variable", fee_text(result.platform_percent_fee_value, variable_rate));
    set("platform_fixed", money_text(result.platform_fixed_fee_value));
    set("platform_total", money_text(_is_ebay ? parts.fee : result.platform_total_fee));
    set("amazon_fba_cost_total", money_text(parts.fba));
    set("ebay_fee_vat", money_text(result.ebay_fee_vat));
    set("ebay_fee_gross", money_text(result.ebay_fee_gross));
    set("ebay_payout_after_fees", money_text(result.ebay_payout_after_fees));
    set("ebay_fee_net_detail", money_text(result.platform_total_fee));
    set("ebay_profit_mode_value", qs(EBAY_PROFIT_MODE_LABELS.label(input.ebay_profit_mode)));
    set("amazon_fee_basis", money_text(result.amazon_fee_basis));
    set("amazon_fee_vat", money_text(result.amazon_fee_vat));
    set("amazon_fee_gross", money_text(result.amazon_fee_gross));
    set("ad_variable", fee_text(result.ad_percent_fee_value, input.ad_percent_fee));
    set("ad_total", money_text(result.ad_total_cost));
    set("total_cost", money_text(result.total_cost));
    set("profit_eur", money_text(result.profit_eur));
    set("profit_margin", percent_text(result.profit_margin_percent));
    set("markup", percent_text(result.markup_on_total_cost_percent));
    set("ad_vat", money_text(result.ad_vat));
    set("amazon_fba_vat", money_text(result.amazon_fba_vat));
    set("return_loss", money_text(result.return_loss));
    set("expected_profit_eur", money_text(result.expected_profit_eur));
    set("expected_margin", percent_text(result.expected_margin_percent));
    expected_profit_summary->setText(
        input.return_rate_percent.is_zero()
            ? QString()
            : QStringLiteral("Erwartet: %1").arg(money_text(result.expected_profit_eur)));
    expected_profit_summary->setVisible(!input.return_rate_percent.is_zero());

    // Each card shows the same value as the result row of its key.
    for (const char* key : SUMMARY_KEYS) {
        // Copies the finished text, so this loop has to stay behind all the set calls above. A key
        // in SUMMARY_KEYS needs an entry in both label maps.
        summary_labels.at(key)->setText(result_labels.at(key)->text());
    }

    // A profit of exactly zero (also a zero with a minus sign) counts as positive.
    const bool positive = !(result.profit_eur < Decimal(0));
    // The window's style sheet colours them for its look, by their tone.
    const QString tone = positive ? QStringLiteral("positive") : QStringLiteral("negative");
    // A profit of -0,01 gives "negative" and one of 0,00 gives "positive". Margin and markup
    // follow the sign of the profit and are not judged by their own values.
    for (const char* key : {"profit_eur", "profit_margin", "markup"}) {
        set_style_hook_property(result_labels.at(key), "tone", tone);
    }
    // The expected figures have a tone of their own, since returns can turn the sign: with a
    // profit of 2,00 and an expected profit of -0,50 the plain rows are "positive" and these two
    // "negative".
    const QString expected_tone = result.expected_profit_eur < Decimal(0)
                                      ? QStringLiteral("negative")
                                      : QStringLiteral("positive");
    for (const char* key : {"expected_profit_eur", "expected_margin"}) {
        set_style_hook_property(result_labels.at(key), "tone", expected_tone);
    }

    // The window's style sheet picks the summary values by object name; each
    // changed name is re-polished at once.
    const QString signed_name =
        positive ? QStringLiteral("summaryValuePositive") : QStringLiteral("summaryValueNegative");
    set_style_hook_name(summary_labels.at("profit_eur"), signed_name);
    set_style_hook_name(summary_labels.at("profit_margin"), signed_name);
    for (const char* key : {"sales_net", "platform_total", "total_cost"}) {
        set_style_hook_name(summary_labels.at(key), QStringLiteral("summaryValue"));
    }

    _update_amazon_controls();
}

void CalculationTab::_reset_result_labels() {
    // The tone and the object name go back to neutral together with the text. Otherwise a "-"
    // would keep the colour of the last profit or loss.
    for (const auto& [key, label] : result_labels) {
        label->setText(QStringLiteral("-"));
        set_style_hook_property(label, "tone", QString());
    }
    for (const auto& [key, label] : summary_labels) {
        label->setText(QStringLiteral("-"));
        set_style_hook_name(label, QStringLiteral("summaryValue"));
    }
    expected_profit_summary->clear();
    expected_profit_summary->hide();
}

void CalculationTab::_emit_save_requested() {
    if (!_current_input || !_current_result) return;
    // Copies go into the signal because a receiver may make the tab recalculate, and _recalculate
    // empties both members while the emission is still running.
    const CalculationInput input = *_current_input;
    const CalculationResult result = *_current_result;
    emit save_requested(input, result);
}

// The state is more than a style hook: report_request_done reads it back from the label to see
// whether an error is showing. Errors therefore need the exact state "error".
void CalculationTab::_set_message(const QString& text, const char* state) {
    validation_label->setText(text);
    set_style_hook_state(validation_label, QString::fromLatin1(state));
}

// Drops a pending undo offer and then shows the error. The stored calculation message stays as it
// is, so report_request_done can return to it.
void CalculationTab::report_request_failed(const QString& text) {
    load_undo->drop();
    _show_error(text);
}

void CalculationTab::report_request_done() {
    // Replaces an error only, so a label in another state keeps its text. If the calculation
    // itself was rejected, the state is "error" as well, and the same rejection is simply written
    // again.
    if (validation_label->property("state").toString() != QStringLiteral("error")) return;
    _set_message(_calculation_message, _calculation_message_state);
}

void CalculationTab::_show_error(const QString& text) { _set_message(text, "error"); }

// ---------------------------------------------------------------------------
// Presets, default VAT and restored inputs

void CalculationTab::refresh_presets(const std::vector<Preset>& presets) {
    // Read before the combo is cleared, because the selection lives in the combo's item data. The
    // returned copy outlives the items.
    const std::optional<Preset> previous = _selected_preset();
    {
        // Clearing and refilling changes the current text several times. Unblocked,
        // _handle_preset_selection_changed would run on the way and could overwrite a name the
        // user is typing.
        const QSignalBlocker blocker(preset_combo);
        preset_combo->clear();
        preset_combo->addItem(PRESET_PLACEHOLDER);
        for (const Preset& preset : presets) {
            // The item shows the display form of the name, while its data holds the whole preset.
            // Searches and loads use the data and not the visible text.
            preset_combo->addItem(display_text(preset.name), QVariant::fromValue(preset));
        }
        // The selection is found again by name, as its position may have moved. If the preset has
        // been deleted, the search gives -1 and the placeholder at index 0 is selected.
        const int index = previous ? _preset_index(QString::fromStdString(previous->name)) : -1;
        preset_combo->setCurrentIndex(index >= 0 ? index : 0);
    }
    load_preset_button->setEnabled(!presets.empty());
    delete_preset_button->setEnabled(!presets.empty());
    if (preset_group != nullptr) preset_group->set_preset_count(static_cast<int>(presets.size()));
}

int CalculationTab::_preset_index(const QString& name) const {
    const std::string wanted = name.toStdString();
    // Starts behind the placeholder, so a hit is at least 1 and -1 means not found. Names are
    // compared exactly, including upper and lower case.
    for (int index = 1; index < preset_combo->count(); ++index) {
        const QVariant data = preset_combo->itemData(index);
        // The cast is only valid while the variant really holds a Preset, so the type is tested
        // first.
        if (data.metaType() == QMetaType::fromType<Preset>() &&
            static_cast<const Preset*>(data.constData())->name == wanted) {
            return index;
        }
    }
    return -1;
}

void CalculationTab::select_preset_by_name(const QString& name) {
    const int index = _preset_index(name);
    if (index < 0) return;
    preset_combo->setCurrentIndex(index);
    // Set explicitly because the combo emits nothing if this preset was already the current one,
    // and the name field would then keep its old text.
    preset_name_input->setText(name);
}

std::optional<Preset> CalculationTab::_selected_preset() const {
    const QVariant data = preset_combo->currentData();
    // The placeholder was added without data, so it fails this test and counts as no selection.
    if (data.metaType() != QMetaType::fromType<Preset>()) return std::nullopt;
    return *static_cast<const Preset*>(data.constData());
}

void CalculationTab::_handle_preset_selection_changed(const QString& text) {
    if (text.isEmpty() || text.startsWith(QStringLiteral("- "))) return;
    // The full name, not the shortened one the combo shows.
    if (const std::optional<Preset> preset = _selected_preset()) {
        preset_name_input->setText(QString::fromStdString(preset->name));
    }
}

void CalculationTab::_handle_load_preset() {
    const std::optional<Preset> preset = _selected_preset();
    if (!preset) {
        _show_error(QStringLiteral("Bitte ein vorhandenes Preset auswählen."));
        return;
    }
    // The lambda refers to the local preset, which is fine because _load_with_undo runs it before
    // returning and does not keep it.
    _load_with_undo(QStringLiteral("Preset '%1'").arg(display_text(preset->name)),
                    [&] { _apply_preset_values(*preset); });
}

// Runs a load and then offers to undo it. The state before is copied first, since the load
// overwrites the form and _current_result. The offer must follow the load: the recalculation
// inside emits calculation_updated, which drops any offer pending at that time, and so would end
// this one too.
void CalculationTab::_load_with_undo(const QString& what, const std::function<void()>& load) {
    const CalculationInput before = current_calculation_input();
    const std::optional<CalculationResult> result_before = _current_result;
    load();
    load_undo->offer(what, before, result_before, current_calculation_input(), _current_result);
}

void CalculationTab::_apply_preset_values(const Preset& preset) {
    // Uses the plain restore and not _restore_input_with_tax, so loading a preset leaves the tax
    // settings in force unchanged. The preset is laid over the current form input.
    restore_calculation_input(with_preset(current_calculation_input(), preset));
    select_preset_by_name(QString::fromStdString(preset.name));
}

void CalculationTab::_handle_save_preset() {
    QString name = preset_name_input->text().trimmed();
    if (name.isEmpty()) {
        const std::optional<QString> answer =
            dialogs().get_text(this, QStringLiteral("Preset speichern"),
                               QStringLiteral("Wie soll das Preset heißen?"), QString());
        // No answer means the dialog was cancelled, which ends the save without a message. An
        // answer of blanks only becomes empty by trimming and gets the error below.
        if (!answer) return;
        name = answer->trimmed();
    }
    if (name.isEmpty()) {
        _show_error(QStringLiteral("Bitte einen Presetnamen eingeben."));
        return;
    }
    // A preset with this name could not be told from item 0 in the combo.
    if (name == PRESET_PLACEHOLDER) {
        _show_error(QStringLiteral("'%1' ist kein gültiger Presetname.").arg(PRESET_PLACEHOLDER));
        return;
    }
    // Item 0 is the placeholder; the presets follow it.
    if (_preset_index(name) > 0 &&
        !dialogs().ask_yes_no(this, QStringLiteral("Preset speichern"),
                              QStringLiteral("Preset '%1' überschreiben?").arg(display_text(name)))) {
        return;
    }
    const Preset preset = preset_from_input(name.toStdString(), current_calculation_input());
    preset_name_input->setText(name);
    // The combo is not changed here; a new preset appears in it once refresh_presets is called
    // with the new list.
    emit preset_save_requested(preset);
}

void CalculationTab::_handle_delete_preset() {
    const std::optional<Preset> preset = _selected_preset();
    if (!preset) {
        _show_error(QStringLiteral("Bitte zuerst ein vorhandenes Preset auswählen."));
        return;
    }
    emit preset_delete_requested(*preset);
}

void CalculationTab::_handle_default_vat() {
    emit default_vat_requested(decimal_from_spin_box(vat_input));
}

// Writes an input into the form and calculates once. Its tax status and fee VAT rate are not taken
// over here; _restore_input_with_tax does that before it calls this method. The fields of all
// channels are written, and current_calculation_input leaves out the fees that do not belong to
// this one.
void CalculationTab::restore_calculation_input(const CalculationInput& calculation_input) {
    const CalculationInput& input = calculation_input;
    {
        // One recalculation at the end, not one per field.
        std::vector<QSignalBlocker> blockers;
        for (QObject* field : std::initializer_list<QObject*>{
                 ebay_profit_mode_combo, amazon_fulfillment_mode_combo, amazon_fee_basis_mode_combo,
                 amazon_profit_mode_combo, product_name_input, note_input}) {
            blockers.emplace_back(field);
        }
        // The blockers live until the end of this block. They have to be gone before the
        // recalculation below, so that its effects on the widgets and later edits are signalled
        // normally.
        for (QDoubleSpinBox* spin_box : _numeric_widgets) blockers.emplace_back(spin_box);

        // A spin box keeps its values within its range and number of decimals, so the form may
        // hold something other than the input given. That is why _load_with_undo reads the form
        // again after a load.
        set_spin_value(sales_gross_input, input.sales_gross);
        set_spin_value(purchase_input, input.purchase_net);
        set_spin_value(shipping_charge_input, input.shipping_charge_gross);
        set_spin_value(shipping_input, input.shipping_cost);
        set_spin_value(vat_input, input.vat_rate_percent);
        set_spin_value(paypal_percent_input, input.paypal_percent_fee);
        set_spin_value(paypal_fixed_input, input.paypal_fixed_fee);
        set_spin_value(platform_percent_input, input.platform_percent_fee);
        set_spin_value(platform_fixed_input, input.platform_fixed_fee);
        set_spin_value(ad_percent_input, input.ad_percent_fee);
        set_spin_value(ad_fixed_input, input.ad_fixed_cost);
        set_spin_value(amazon_fba_fulfillment_input, input.amazon_fba_fulfillment_fee_net);
        set_spin_value(amazon_fba_storage_input, input.amazon_fba_storage_cost_net);
        set_spin_value(amazon_fba_additional_input, input.amazon_fba_additional_cost_net);
        set_spin_value(amazon_preparation_input, input.amazon_preparation_cost_net);

        _select_combo_data(ebay_profit_mode_combo, input.ebay_profit_mode);
        _select_combo_data(amazon_fulfillment_mode_combo, input.amazon_fulfillment_mode);
        _select_combo_data(amazon_fee_basis_mode_combo, input.amazon_fee_basis_mode);
        _select_combo_data(amazon_profit_mode_combo, input.amazon_profit_mode);

        product_name_input->setText(QString::fromStdString(input.product_name));
        note_input->setText(QString::fromStdString(input.note));
        returns_box->set_values(input.return_rate_percent, input.unsellable_return_percent,
                                input.return_cost);
    }
    // The blocked fulfillment combo did not run its own handler, so the rows are switched to the
    // restored mode here.
    _update_amazon_controls();
    _recalculate();
}

void CalculationTab::load_saved_calculation(const SavedCalculation& saved) {
    // The tax settings change inside the load, so the input taken before it still carries the old
    // ones. Undoing goes through _restore_input_with_tax too and brings them back with the
    // amounts.
    _load_with_undo(QStringLiteral("Gespeicherte Berechnung"),
                    [&] { _restore_input_with_tax(saved.calculation_input); });
}

void CalculationTab::_restore_input_with_tax(const CalculationInput& input) {
    // The tab calculates with the input's own tax settings while they differ
    // from the window's, until the window's settings next change.
    if (input.tax_status == _window_tax.status && input.fee_vat_rate_percent == _window_tax.fee_vat_rate) {
        _loaded_tax.reset();
    } else {
        // With a window at STANDARD and 19 %, an input saved as SMALL_BUSINESS is kept here as a
        // deviation, while one saved as STANDARD with 19 % takes the other branch and follows the
        // window.
        _loaded_tax = TaxChoice{input.tax_status, input.fee_vat_rate_percent};
    }
    _update_tax_controls();
    // Comes after _loaded_tax is set, because the recalculation inside reads the tax settings
    // through tax_status() and fee_vat_rate().
    restore_calculation_input(input);
}

// ---------------------------------------------------------------------------
// Tax settings

void CalculationTab::set_tax_settings(TaxStatus status, const Decimal& fee_vat_rate) {
    _window_tax = TaxChoice{status, fee_vat_rate};
    // Ends the deviation of a loaded calculation even if the window's values are the same as
    // before; from here on the form is calculated with the window's settings.
    _loaded_tax.reset();
    _update_tax_controls();
    _recalculate();
}

TaxStatus CalculationTab::tax_status() const {
    return _loaded_tax ? _loaded_tax->status : _window_tax.status;
}

// Returns a reference into one of two members. It should be used or copied before the next load or
// tax change, which may empty or replace the choice it points into.
const Decimal& CalculationTab::fee_vat_rate() const {
    return _loaded_tax ? _loaded_tax->fee_vat_rate : _window_tax.fee_vat_rate;
}

void CalculationTab::_update_tax_controls() {
    const bool small_business = tax_status() == TaxStatus::SMALL_BUSINESS;
    for (const char* key : PAID_AMOUNT_INPUT_KEYS) {
        const auto row = input_rows.find(key);
        // The key list serves all channels, so a key without a row in this one is passed over.
        if (row == input_rows.end()) continue;
        QString caption;
        for (const RowEntry& entry : input_row_entries(_channel)) {
            // Compares the characters; two plain const char pointers would be compared by address.
            // The caption is taken from the row table and not from the label, because the label
            // may already have the small business wording, which a repeated call would then apply
            // twice.
            if (std::string_view(entry.key) == key) caption = QString::fromUtf8(entry.caption);
        }
        row->second.first->setText(small_business ? small_business_caption(caption) : caption);
    }
    // A disabled field keeps its value, and current_calculation_input still reads it. Going back
    // to the standard tax status therefore brings the earlier rate back.
    vat_input->setEnabled(!small_business);
    vat_input->setToolTip(small_business
                              ? QStringLiteral("Als Kleinunternehmer (§ 19 UStG) weist du keine "
                                               "Umsatzsteuer aus; der Verkaufspreis ist dein Erlös.")
                              : QString());
    const QString equal_views =
        small_business ? QStringLiteral("Als Kleinunternehmer ist die Umsatzsteuer auf Gebühren "
                                        "immer ein Kostenpunkt: beide Gewinnmodi rechnen gleich.")
                       : QString();
    for (QComboBox* combo : {ebay_profit_mode_combo, amazon_profit_mode_combo}) {
        combo->setEnabled(!small_business);
        // A standard seller sees the tip of the chosen view again.
        combo->setToolTip(small_business ? equal_views
                                         : combo->itemData(combo->currentIndex(), Qt::ToolTipRole).toString());
    }
    for (const char* key : SMALL_BUSINESS_RESULT_KEYS) {
        _set_row_visibility(result_rows, key, small_business);
    }
    // Has to stay last, so that for Amazon the fulfillment mode has the final say over rows the
    // loop above has just switched.
    _update_amazon_controls();
}

}  // namespace gewinnrechner
