/*
 * Shows the tax status and the fee VAT rate as two controls and converts between them and one
 * TaxSettings value. A change in either control makes the bar read both and emit the complete
 * pair, while set_settings writes to the controls with their signals blocked.
 */
#include "ui/window/tax_settings_bar.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>

#include "ui/channel/form_values.h"
#include "ui/channel/form_widgets.h"
#include "ui/common/wheel_guard.h"

namespace gewinnrechner {

TaxSettingsBar::TaxSettingsBar(QWidget* parent) : QWidget(parent) {
    qRegisterMetaType<TaxSettings>();
    status_combo = make_choice(this, TAX_STATUS_LABELS);
    status_combo->setToolTip(
        QStringLiteral("Kleinunternehmer weisen keine Umsatzsteuer aus und ziehen keine Vorsteuer "
                       "ab: Einkauf, Versand und die Umsatzsteuer auf Gebühren sind Kosten."));
    pass_wheel_to_parent(status_combo);  // a wheel turn must not switch the taxation
    // 19.00 is also the rate of a default TaxSettings (1900 with exponent -2); the two must stay
    // equal, or an untouched bar would differ from the default.
    fee_vat_input = make_percent_spin_box(this, VAT_MAXIMUM, 19.00);
    fee_vat_input->setMinimumWidth(90);
    fee_vat_input->setToolTip(
        QStringLiteral("Umsatzsteuer, die eBay und Amazon auf ihre Gebühren, Werbung und "
                       "FBA-Leistungen berechnen."));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(new QLabel(QStringLiteral("Besteuerung: "), this));
    layout->addWidget(status_combo);
    layout->addSpacing(12);
    layout->addWidget(new QLabel(QStringLiteral("USt auf Gebühren: "), this));
    layout->addWidget(fee_vat_input);

    connect(status_combo, &QComboBox::currentIndexChanged, this,
            [this] { emit settings_changed(settings()); });
    connect(fee_vat_input, &QDoubleSpinBox::valueChanged, this,
            [this] { emit settings_changed(settings()); });
}

TaxSettings TaxSettingsBar::settings() const {
    return TaxSettings{
        .status = selected_choice(status_combo, TaxStatus::STANDARD),
        .fee_vat_rate_percent = decimal_from_spin_box(fee_vat_input),
    };
}

void TaxSettingsBar::set_settings(const TaxSettings& settings) {
    // Without the blockers the combo box would report the new status together with the old rate
    // before the rate is set. Both blockers end with the method, and later changes are reported
    // again.
    const QSignalBlocker status_blocker(status_combo);
    const QSignalBlocker rate_blocker(fee_vat_input);
    _select_combo_data(status_combo, settings.status);
    set_spin_value(fee_vat_input, settings.fee_vat_rate_percent);
}

}  // namespace gewinnrechner
