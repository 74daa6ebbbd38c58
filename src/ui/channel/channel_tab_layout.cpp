// How a channel tab is laid out: the form column with its boxes, the result
// column with the summary cards, the result rows, the target price box and
// the chart, the rows each channel shows, and the order the Tab key takes.
// Each widget is made in the box that shows it.

#include "ui/channel/channel_tab.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSizePolicy>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <string_view>

#include "ui/channel/channel_rows.h"
#include "ui/channel/form_widgets.h"
#include "ui/channel/returns_box.h"
#include "ui/common/selectable_label.h"
#include "ui/common/wrapped_label.h"
#include "ui/channel/form_column.h"
#include "ui/channel/preset_box.h"
#include "ui/channel/tab_columns.h"
#include "ui/common/tab_layout.h"
#include "ui/channel/channel_profit_chart.h"
#include "ui/target_price/target_price_box.h"

namespace gewinnrechner {

QLabel* CalculationTab::_make_result_label(const char* key, QWidget* parent) {
    auto* label = new QLabel(QStringLiteral("-"), parent);
    select_by_mouse_when_pointed_at(label);
    // Amounts line up on their last digit.
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    result_labels.emplace(key, label);
    return label;
}

void CalculationTab::_create_unplaced_result_labels() {
    for (const char* key : RESULT_KEYS) {
        if (!result_labels.contains(key)) _make_result_label(key, _unplaced.get());
    }
}

void CalculationTab::_add_row(QFormLayout* layout, RowStore& store, const std::string& key,
                              const QString& caption, QWidget* field) {
    QLabel* label = make_row_caption(caption, field, layout->parentWidget());
    layout->addRow(label, field);
    store[key] = {label, field};
}

void CalculationTab::_set_row_visibility(RowStore& store, const std::string& key, bool visible) {
    const auto row = store.find(key);
    if (row == store.end()) return;
    row->second.first->setVisible(visible);
    row->second.second->setVisible(visible);
}

// Each widget of the tab is made in the box that shows it: a widget moved
// into the window's styled widgets takes its style anew, which costs as much
// as its first polish and is thrown away by it.
void CalculationTab::_build_ui(const Decimal& default_vat_rate) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(8);

    form_scroll_area = make_column_scroll_area(
        this, [this, &default_vat_rate](QWidget* column) { _build_form_column(column, default_vat_rate); });
    result_scroll_area = make_column_scroll_area(
        this, [this](QWidget* column) { _build_result_column(column); });
    layout->addLayout(new TabColumnsLayout(form_scroll_area, result_scroll_area, 16), 1);
    // Outside the scrolled columns: the save button and every message of the
    // tab stay in view at any scroll position and window height.
    action_bar = new QWidget(this);
    default_vat_button =
        make_button(action_bar, QStringLiteral("Umsatzsteuer als Standard speichern"), "secondary");
    validation_label = new WrappedLabel(action_bar);
    validation_label->setObjectName(QStringLiteral("messageLabel"));
    validation_label->setWordWrap(true);
    save_button = make_button(action_bar, QStringLiteral("Berechnung speichern"), nullptr);
    save_button->setEnabled(false);
    lay_out_action_bar(action_bar, default_vat_button, validation_label, save_button);
    layout->addWidget(action_bar);

    _set_tab_order();

    // Whatever this channel did not place is still in the holder: it keeps
    // its value but is never shown, and showing the tab neither polishes
    // nor lays it out.
    for (QWidget* child : _unplaced->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        child->hide();
    }
}

// The widgets are created in one fixed order for every channel; the Tab key
// follows the order in which this channel shows them instead: the form, the
// results, the bar below both, and from there on to the history.
void CalculationTab::_set_tab_order() {
    std::vector<QWidget*> order;
    std::vector<QWidget*> presets;
    if (!_is_shop) {
        presets = {preset_group->toggle_button, preset_combo, load_preset_button,
                   delete_preset_button, preset_name_input, save_preset_button};
    }
    if (!form_panel->is_split()) order = presets;
    for (int row = 0; row < input_form->rowCount(); ++row) {
        if (QLayoutItem* item = input_form->itemAt(row, QFormLayout::FieldRole)) {
            if (item->widget() != nullptr) order.push_back(item->widget());
        }
    }
    if (form_panel->is_split()) order.insert(order.end(), presets.begin(), presets.end());
    order.insert(order.end(),
                 {returns_box->rate_input, returns_box->unsellable_input, returns_box->cost_input});
    if (_is_ebay) {
        order.insert(order.end(),
                     {ebay_advanced_input_button, shipping_charge_input, ebay_profit_mode_combo});
    }
    const TargetGoalEditor* goal = target_price_box->goal_editor;
    order.insert(order.end(), {goal->kind_combo, goal->value_input, goal->ending_combo,
                               target_price_box->apply_button});
    if (_is_ebay) order.push_back(ebay_details_button);
    order.insert(order.end(), {profit_chart->toggle_button, default_vat_button, save_button});
    QWidget* previous = _tab_order_anchor;
    for (QWidget* widget : order) {
        if (previous != nullptr) setTabOrder(previous, widget);
        previous = widget;
    }
}

void CalculationTab::anchor_tab_order(QWidget* before) {
    _tab_order_anchor = before;
    _set_tab_order();
}

void CalculationTab::_build_form_column(QWidget* column, const Decimal& default_vat_rate) {
    QWidget* holder = _unplaced.get();
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    form_panel = new FormColumnPanel(column);
    layout->addWidget(form_panel);
    FormColumnPanel* panel = form_panel;
    // Beside the inputs, the presets stand to their right: Tab follows.
    panel->on_arranged = [this] { _set_tab_order(); };

    if (_is_shop) {
        _create_preset_controls(holder);
    } else {
        preset_group = new PresetBox([this](QWidget* box) { return _create_preset_controls(box); }, panel);
        panel->add_heading(preset_group);
    }

    input_group = new QGroupBox(QStringLiteral("Eingaben"), panel);
    input_form = new QFormLayout(input_group);
    input_form->setContentsMargins(14, 16, 14, 12);
    input_form->setVerticalSpacing(6);
    input_form->setHorizontalSpacing(18);
    input_form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    input_form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFormLayout* advanced_form = nullptr;
    if (_is_ebay) {
        ebay_advanced_group = new QGroupBox(QStringLiteral("Erweiterte eBay-Angaben"), panel);
        advanced_form = new QFormLayout(ebay_advanced_group);
        advanced_form->setSpacing(6);
        // Same frame and caption column as "Eingaben" above, so the fields line up.
        advanced_form->setContentsMargins(14, 16, 14, 12);
        advanced_form->setHorizontalSpacing(18);
        advanced_form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        advanced_form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    }
    _create_fields(default_vat_rate, [&](std::string_view key) -> QWidget* {
        const auto is_key = [key](const RowEntry& row) { return key == row.key; };
        const std::vector<RowEntry>& rows = input_row_entries(_channel);
        if (std::any_of(rows.begin(), rows.end(), is_key) ||
            std::any_of(CLOSING_INPUT_ROWS.begin(), CLOSING_INPUT_ROWS.end(), is_key)) {
            return input_group;
        }
        if (_is_ebay && std::any_of(EBAY_ADVANCED_ROWS.begin(), EBAY_ADVANCED_ROWS.end(), is_key)) {
            return ebay_advanced_group;
        }
        return holder;
    });
    // The widget that edits each input field, whichever channel places it.
    const std::map<std::string_view, QWidget*> field_of{
        {"sales_gross", sales_gross_input},
        {"purchase_net", purchase_input},
        {"shipping_charge_gross", shipping_charge_input},
        {"shipping_cost", shipping_input},
        {"vat_rate_percent", vat_input},
        {"paypal_percent_fee", paypal_percent_input},
        {"paypal_fixed_fee", paypal_fixed_input},
        {"platform_percent_fee", platform_percent_input},
        {"platform_fixed_fee", platform_fixed_input},
        {"ad_percent_fee", ad_percent_input},
        {"ad_fixed_cost", ad_fixed_input},
        {"amazon_fba_fulfillment_fee_net", amazon_fba_fulfillment_input},
        {"amazon_fba_storage_cost_net", amazon_fba_storage_input},
        {"amazon_fba_additional_cost_net", amazon_fba_additional_input},
        {"amazon_preparation_cost_net", amazon_preparation_input},
        {"ebay_profit_mode", ebay_profit_mode_combo},
        {"amazon_fulfillment_mode", amazon_fulfillment_mode_combo},
        {"amazon_fee_basis_mode", amazon_fee_basis_mode_combo},
        {"amazon_profit_mode", amazon_profit_mode_combo},
        {"product_name", product_name_input},
        {"note", note_input},
    };
    for (const RowEntry& row : input_row_entries(_channel)) {
        _add_row(input_form, input_rows, row.key, QString::fromUtf8(row.caption),
                 field_of.at(row.key));
    }
    for (const RowEntry& row : CLOSING_INPUT_ROWS) {
        _add_row(input_form, input_rows, row.key, QString::fromUtf8(row.caption),
                 field_of.at(row.key));
    }
    panel->add_leading(input_group);
    returns_box = new ReturnsBox(panel);
    panel->add_trailing(returns_box);
    // Whichever rows show, the fields of every box start at one place.
    auto* captions = new CaptionColumn(this);
    captions->add_form(input_form);
    captions->add_form(returns_box->form);
    for (const auto& [key, row] : input_rows) captions->add_texts({small_business_caption(row.first->text())});

    ebay_advanced_input_button =
        make_button(_is_ebay ? static_cast<QWidget*>(panel) : holder,
                    QStringLiteral("Erweiterte Angaben anzeigen"), "secondary");
    ebay_advanced_input_button->setCheckable(true);
    if (_is_ebay) {
        panel->add_trailing(ebay_advanced_input_button);
        for (const RowEntry& row : EBAY_ADVANCED_ROWS) {
            QWidget* field = field_of.at(row.key);
            advanced_form->addRow(
                make_row_caption(QString::fromUtf8(row.caption), field, ebay_advanced_group), field);
        }
        captions->add_form(advanced_form);
        ebay_advanced_group->hide();
        panel->add_trailing(ebay_advanced_group);
    }

    // The explanations follow the form, so the fields start at the top.
    amazon_mode_hint = new WrappedLabel(_is_amazon ? static_cast<QWidget*>(panel) : holder);
    amazon_mode_hint->setObjectName(QStringLiteral("modeHint"));
    amazon_mode_hint->setWordWrap(true);
    if (_is_amazon) panel->add_trailing(amazon_mode_hint);
    channel_hint = new WrappedLabel(channel_hint_text(_channel), panel);
    channel_hint->setObjectName(QStringLiteral("sectionHint"));
    channel_hint->setWordWrap(true);
    panel->add_trailing(channel_hint);
}

// Each widget of the column is made in the box that shows it: a widget
// moved into the window's styled widgets takes its style anew, which costs
// as much as its first polish and is thrown away by it.
void CalculationTab::_build_result_column(QWidget* column) {
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(_build_result_group(column));
    ebay_details_button = make_button(_is_ebay ? column : _unplaced.get(),
                                      QStringLiteral("Details zur eBay-Gebühr anzeigen"), "secondary");
    ebay_details_button->setCheckable(true);
    if (_is_ebay) {
        layout->addWidget(ebay_details_button);
        layout->addWidget(_build_ebay_details_group(column));
    }
    layout->addStretch();
}

QGroupBox* CalculationTab::_build_result_group(QWidget* column) {
    result_group = new QGroupBox(QStringLiteral("Ergebnis"), column);
    result_group->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    auto* layout = new QVBoxLayout(result_group);
    layout->setContentsMargins(14, 12, 14, 8);
    layout->setSpacing(8);
    layout->addWidget(_build_summary_panel(result_group));
    target_price_box = new TargetPriceBox(_calculator, result_group);
    layout->addWidget(target_price_box);

    auto* details = new QWidget(result_group);
    result_form = new QFormLayout(details);
    result_form->setContentsMargins(0, 0, 0, 0);
    // Close rows: the shop's nineteen results with returns fit a full-HD
    // window unscrolled below the cards and the "Zielpreis" box.
    result_form->setVerticalSpacing(2);
    result_form->setHorizontalSpacing(18);
    result_form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    result_form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    for (const RowEntry& row : result_row_entries(_channel)) {
        _add_row(result_form, result_rows, row.key, QString::fromUtf8(row.caption),
                 _make_result_label(row.key, details));
    }
    for (const RowEntry& row : CLOSING_RESULT_ROWS) {
        _add_row(result_form, result_rows, row.key, QString::fromUtf8(row.caption),
                 _make_result_label(row.key, details));
    }
    // Marked before anything polishes them: their first look is their own.
    mark_cost_rows(result_rows, current_calculation_input());
    layout->addWidget(details);
    profit_chart = new ChannelProfitChart(_channel, _calculator, *target_price_box, result_group);
    layout->addWidget(profit_chart);
    return result_group;
}

QWidget* CalculationTab::_build_summary_panel(QWidget* parent) {
    auto* panel = new SummaryCardPanel(parent);
    for (const char* key : SUMMARY_KEYS) {
        QFrame* card = make_summary_card(panel);
        auto* caption = new QLabel(summary_caption(_channel, key), card);
        summary_captions.emplace(key, caption);
        auto* value = new SampleWidthLabel(QStringLiteral("-"), widest_summary_text(), card);
        select_by_mouse_when_pointed_at(value);
        value->setObjectName(QStringLiteral("summaryValue"));
        summary_labels.emplace(key, value);
        lay_out_summary_card(card, caption, value);
        if (std::string_view(key) == "profit_eur") {
            // The expected profit beside the plain one, on the caption's line,
            // so that the card keeps its height and width.
            auto* card_layout = static_cast<QVBoxLayout*>(card->layout());
            card_layout->removeWidget(caption);
            auto* line = new QHBoxLayout;
            line->setSpacing(8);
            line->addWidget(caption);
            line->addStretch(1);
            expected_profit_summary = new QLabel(card);
            expected_profit_summary->setObjectName(QStringLiteral("summaryCaption"));
            select_by_mouse_when_pointed_at(expected_profit_summary);
            line->addWidget(expected_profit_summary);
            card_layout->insertLayout(0, line);
        }
        panel->add_card(card);
    }
    return panel;
}

QGroupBox* CalculationTab::_build_ebay_details_group(QWidget* column) {
    ebay_details_group = new QGroupBox(QStringLiteral("Details zur eBay-Gebühr"), column);
    auto* form = new QFormLayout(ebay_details_group);
    form->setSpacing(4);
    // Same frame and column spacing as the "Ergebnis" box above.
    form->setContentsMargins(14, 18, 14, 14);
    form->setHorizontalSpacing(18);
    form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    for (const RowEntry& row : EBAY_DETAIL_ROWS) {
        QLabel* value = _make_result_label(row.key, ebay_details_group);
        auto* caption = new QLabel(QString::fromUtf8(row.caption), ebay_details_group);
        caption->setBuddy(value);
        form->addRow(caption, value);
    }
    ebay_details_group->hide();
    return ebay_details_group;
}

}  // namespace gewinnrechner
