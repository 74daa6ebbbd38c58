#pragma once

// The "Retouren" box of a channel tab: how many orders come back, how many
// of the returned articles cannot be sold again, and what one return costs
// besides. It holds the three values and says when one changes.

#include <QGroupBox>

#include "domain/decimal.h"

class QDoubleSpinBox;
class QFormLayout;

namespace gewinnrechner {

struct ReturnValues {
    Decimal rate_percent;
    Decimal unsellable_percent;
    Decimal cost;
};

class ReturnsBox : public QGroupBox {
    Q_OBJECT

public:
    explicit ReturnsBox(QWidget* parent = nullptr);

    // The values as the fields hold them, with two places.
    ReturnValues values() const;
    // Puts the values into the fields (clamped to their ranges) without
    // reporting a change.
    void set_values(const Decimal& rate_percent, const Decimal& unsellable_percent,
                    const Decimal& cost);

    QDoubleSpinBox* rate_input = nullptr;
    QDoubleSpinBox* unsellable_input = nullptr;
    QDoubleSpinBox* cost_input = nullptr;
    QFormLayout* form = nullptr;

signals:
    void values_changed();
};

}  // namespace gewinnrechner
