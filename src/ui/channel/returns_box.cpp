/*
 * Holds three amounts about returns in spin boxes and passes them in and out as Decimal. An edit
 * of any field sends the same values_changed signal without saying which one it was, so a listener
 * reads values() for the whole set. set_values() fills the fields silently, so a caller that needs
 * a recalculation afterwards has to start it itself.
 */
#include "ui/channel/returns_box.h"

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QSignalBlocker>

#include "ui/channel/form_values.h"
#include "ui/channel/form_widgets.h"

namespace gewinnrechner {

ReturnsBox::ReturnsBox(QWidget* parent) : QGroupBox(QStringLiteral("Retouren"), parent) {
    rate_input = make_percent_spin_box(this, PERCENT_MAXIMUM);
    rate_input->setToolTip(QStringLiteral("Anteil der Bestellungen, die zurückgeschickt werden."));
    unsellable_input = make_percent_spin_box(this, PERCENT_MAXIMUM);
    unsellable_input->setToolTip(
        QStringLiteral("Anteil der zurückgeschickten Artikel, die nicht wieder verkauft werden können."));
    cost_input = make_money_spin_box(this);
    cost_input->setToolTip(
        QStringLiteral("Was eine Retoure zusätzlich kostet, etwa Rückversand und Prüfung."));

    // Given the box as parent, the form becomes its layout, and the rows added below belong to the
    // box.
    form = new QFormLayout(this);
    // Same frame and caption column as the "Eingaben" box, so the fields line up.
    form->setContentsMargins(14, 16, 14, 12);
    form->setVerticalSpacing(6);
    form->setHorizontalSpacing(18);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    form->addRow(make_row_caption(QStringLiteral("Retourenquote in %"), rate_input, this), rate_input);
    form->addRow(make_row_caption(QStringLiteral("Unverkäuflicher Anteil in %"), unsellable_input, this),
                 unsellable_input);
    form->addRow(make_row_caption(QStringLiteral("Kosten je Retoure"), cost_input, this), cost_input);

    // valueChanged also fires when code sets a value, not just when the user types, which is why
    // set_values() has to block it.
    for (QDoubleSpinBox* field : {rate_input, unsellable_input, cost_input}) {
        connect(field, &QDoubleSpinBox::valueChanged, this, [this] { emit values_changed(); });
    }
}

ReturnValues ReturnsBox::values() const {
    return ReturnValues{
        .rate_percent = decimal_from_spin_box(rate_input),
        .unsellable_percent = decimal_from_spin_box(unsellable_input),
        .cost = decimal_from_spin_box(cost_input),
    };
}

void ReturnsBox::set_values(const Decimal& rate_percent, const Decimal& unsellable_percent,
                            const Decimal& cost) {
    // The blockers last until the end of the function and cover all three setters. Without them up
    // to three signals would go out, the first while the other two fields still held their old
    // values.
    const QSignalBlocker rate_blocker(rate_input);
    const QSignalBlocker unsellable_blocker(unsellable_input);
    const QSignalBlocker cost_blocker(cost_input);
    set_spin_value(rate_input, rate_percent);
    set_spin_value(unsellable_input, unsellable_percent);
    set_spin_value(cost_input, cost);
}

}  // namespace gewinnrechner
