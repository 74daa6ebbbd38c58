// The fields of a channel tab and its preset controls. The tab makes each
// of them in the box that shows it, which it builds first.

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>

#include "ui/channel/channel_tab.h"
#include "ui/channel/choice_tips.h"
#include "ui/channel/form_values.h"
#include "ui/channel/form_widgets.h"
#include "ui/common/wheel_guard.h"

namespace gewinnrechner {

// The fields of the form, each made in the box that shows it (or in the
// holder where this channel shows it nowhere).
void CalculationTab::_create_fields(const Decimal& default_vat_rate,
                                    const std::function<QWidget*(std::string_view)>& home) {
    // The key passed to `home` decides the parent: `_build_form_column` returns the input group
    // for a key in this channel's rows or the closing rows, the advanced group for eBay's extra
    // rows, and otherwise the hidden holder. A key must therefore be spelled as in the row tables.
    sales_gross_input = make_money_spin_box(home("sales_gross"));
    purchase_input = make_money_spin_box(home("purchase_net"));
    shipping_charge_input = make_money_spin_box(home("shipping_charge_gross"));
    shipping_input = make_money_spin_box(home("shipping_cost"));
    vat_input = make_percent_spin_box(home("vat_rate_percent"), VAT_MAXIMUM);
    set_spin_value(vat_input, default_vat_rate);
    // The start value is the only thing the channel changes here: eBay begins at 12 %, Amazon at
    // 15 %, the shop at 0 %.
    platform_percent_input = make_percent_spin_box(home("platform_percent_fee"), PERCENT_MAXIMUM,
                                                   _is_ebay ? 12.00 : _is_amazon ? 15.00 : 0.00);
    platform_fixed_input = make_money_spin_box(home("platform_fixed_fee"), _is_ebay ? 0.45 : 0.00);
    // Only the shop starts with payment fees. With its start values, a payment of 100,00 € costs
    // 2,99 € + 0,39 € = 3,38 €.
    paypal_percent_input =
        make_percent_spin_box(home("paypal_percent_fee"), PERCENT_MAXIMUM, _is_shop ? 2.99 : 0.00);
    paypal_fixed_input = make_money_spin_box(home("paypal_fixed_fee"), _is_shop ? 0.39 : 0.00);
    if (_is_shop) {
        // The tips spell out the start values as text, so a change to 2.99 or 0.39 above has to be
        // repeated here.
        paypal_percent_input->setToolTip(
            QStringLiteral("Standard für normale Inlandszahlung im Shop: 2,99 % vom Zahlbetrag."));
        paypal_fixed_input->setToolTip(
            QStringLiteral("Standard für normale Inlandszahlung im Shop: 0,39 € je Transaktion."));
    }
    ad_percent_input = make_percent_spin_box(home("ad_percent_fee"), PERCENT_MAXIMUM);
    ad_fixed_input = make_money_spin_box(home("ad_fixed_cost"));
    // The Amazon costs exist in every tab, so code that reads the form needs no null check per
    // channel.
    amazon_fba_fulfillment_input = make_money_spin_box(home("amazon_fba_fulfillment_fee_net"));
    amazon_fba_storage_input = make_money_spin_box(home("amazon_fba_storage_cost_net"));
    amazon_fba_additional_input = make_money_spin_box(home("amazon_fba_additional_cost_net"));
    amazon_preparation_input = make_money_spin_box(home("amazon_preparation_cost_net"));

    // Copies the pointers, so it has to come after the last spin box is made. The array's size is
    // fixed at 15 in the header: a sixteenth entry would not compile, while a dropped one would
    // leave a null pointer at the end.
    _numeric_widgets = {
        sales_gross_input,          purchase_input,           shipping_charge_input,
        shipping_input,             vat_input,                paypal_percent_input,
        paypal_fixed_input,         platform_percent_input,   platform_fixed_input,
        ad_percent_input,           ad_fixed_input,           amazon_fba_fulfillment_input,
        amazon_fba_storage_input,   amazon_fba_additional_input, amazon_preparation_input,
    };

    product_name_input = new QLineEdit(home("product_name"));
    product_name_input->setPlaceholderText(QStringLiteral("Optionaler Produktname"));
    note_input = new QLineEdit(home("note"));
    note_input->setPlaceholderText(QStringLiteral("Optionale Notiz"));

    ebay_profit_mode_combo = make_choice(home("ebay_profit_mode"), EBAY_PROFIT_MODE_LABELS);
    amazon_fulfillment_mode_combo =
        make_choice(home("amazon_fulfillment_mode"), AMAZON_FULFILLMENT_MODE_LABELS);
    amazon_fee_basis_mode_combo = make_choice(home("amazon_fee_basis_mode"), AMAZON_FEE_BASIS_MODE_LABELS);
    amazon_profit_mode_combo = make_choice(home("amazon_profit_mode"), AMAZON_PROFIT_MODE_LABELS);
    // Both profit mode combos take the same tips, whichever of them this channel shows.
    for (QComboBox* combo : {ebay_profit_mode_combo, amazon_profit_mode_combo}) add_profit_mode_tips(combo);
    add_fee_basis_tips(amazon_fee_basis_mode_combo);
    // The wheel scrolls the column; it never changes an amount (the spin
    // boxes pass it on themselves) or a choice.
    for (QWidget* combo : {ebay_profit_mode_combo, amazon_fulfillment_mode_combo,
                           amazon_fee_basis_mode_combo, amazon_profit_mode_combo}) {
        pass_wheel_to_parent(combo);
    }
}

// Sets the tab's own members and also returns them. `PresetBox` gets this method as a callback and
// supplies the box; the shop calls it directly with the holder and ignores the result. It must
// have run before `_set_tab_order`, which reads these members on the other channels.
PresetControls CalculationTab::_create_preset_controls(QWidget* box) {
    preset_combo = new QComboBox(box);
    pass_wheel_to_parent(preset_combo);
    preset_name_input = new QLineEdit(box);
    preset_name_input->setPlaceholderText(QStringLiteral("Neuer oder bestehender Presetname"));
    load_preset_button = make_button(box, QStringLiteral("Preset laden"), "secondary");
    save_preset_button = make_button(box, QStringLiteral("Preset speichern"), "secondary");
    delete_preset_button = make_button(box, QStringLiteral("Preset löschen"), "danger");
    // Filled by position: the three buttons share one type, so swapping two of them would still
    // compile.
    return {preset_combo, preset_name_input, load_preset_button, save_preset_button,
            delete_preset_button};
}

}  // namespace gewinnrechner
