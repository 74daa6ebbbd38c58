#pragma once

// The tax settings in the window's toolbar: "Besteuerung" (standard or small
// business) and the VAT rate charged on marketplace, advertising and FBA
// fees. The bar only shows and reports them; the window stores them and
// hands them to every channel.

#include <QWidget>

#include "domain/decimal.h"
#include "domain/models.h"
#include "ui/common/metatypes.h"

class QComboBox;
class QDoubleSpinBox;

namespace gewinnrechner {

struct TaxSettings {
    TaxStatus status = TaxStatus::STANDARD;
    Decimal fee_vat_rate_percent = Decimal::from_parts(false, 1900, -2);
};

class TaxSettingsBar : public QWidget {
    Q_OBJECT

public:
    explicit TaxSettingsBar(QWidget* parent = nullptr);

    TaxSettings settings() const;
    // Shows the settings without reporting a change.
    void set_settings(const TaxSettings& settings);

    QComboBox* status_combo = nullptr;
    QDoubleSpinBox* fee_vat_input = nullptr;

signals:
    // The user chose a status or changed the rate.
    void settings_changed(const gewinnrechner::TaxSettings& settings);
};

}  // namespace gewinnrechner

Q_DECLARE_METATYPE(gewinnrechner::TaxSettings)
