#include "ui/channel/form_widgets.h"

#include <QDoubleSpinBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

#include "domain/formatting.h"
#include "ui/common/amount_spin_box.h"
#include "ui/channel/form_values.h"

namespace gewinnrechner {

QString widest_summary_text() { return QStringLiteral("-99.999.999,99 €"); }

QString qs(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString money_text(const Decimal& value) { return QString::fromStdString(format_currency(value)); }
QString percent_text(const Decimal& value) { return QString::fromStdString(format_percent(value)); }
// "1,20 € (12,00 %)"
QString fee_text(const Decimal& amount, const Decimal& rate) {
    return money_text(amount) + QStringLiteral(" (") + percent_text(rate) + QStringLiteral(")");
}

Decimal decimal_from_spin_box(const QDoubleSpinBox* spin_box) {
    return field_value_to_decimal(spin_box->value());
}

void set_spin_value(QDoubleSpinBox* spin_box, const Decimal& value) {
    spin_box->setValue(decimal_to_field_value(value));
}

void repolish(QWidget* widget) {
    // A widget not polished yet takes its look when it first is.
    if (!widget->testAttribute(Qt::WA_WState_Polished)) return;
    QStyle* style = widget->style();
    style->unpolish(widget);
    style->polish(widget);
    widget->update();
}

// Style-sheet work is by far the dearest part of a keystroke, so the hooks
// below touch a widget only when its look really changes; a widget whose
// name, property or own sheet stays as it was keeps its polish.
void set_style_hook_name(QWidget* widget, const QString& name) {
    if (widget->objectName() == name) return;
    widget->setObjectName(name);
    repolish(widget);
}

void set_style_hook_property(QWidget* widget, const char* name, const QString& value) {
    if (widget->property(name).toString() == value) return;
    widget->setProperty(name, value);
    repolish(widget);
}

void set_style_hook_state(QWidget* widget, const QString& state) {
    set_style_hook_property(widget, "state", state);
}

QString small_business_caption(const QString& caption) {
    if (!caption.endsWith(QStringLiteral(" netto"))) return caption;
    return caption.chopped(6) + QStringLiteral(" (bezahlt)");
}

QDoubleSpinBox* make_spin_box(QWidget* parent, double maximum, const QString& suffix,
                              double initial) {
    auto* spin_box = new AmountSpinBox(parent);
    spin_box->setDecimals(2);
    spin_box->setRange(0.0, maximum);
    spin_box->setSingleStep(0.1);
    spin_box->setGroupSeparatorShown(true);
    spin_box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The window's rounded field style leaves the step arrows no room, and Qt
    // draws them as stray lines; the arrow keys still step the value.
    spin_box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    spin_box->setSuffix(suffix);
    spin_box->setMinimumWidth(FIELD_MINIMUM_WIDTH);
    spin_box->setValue(initial);
    return spin_box;
}

QDoubleSpinBox* make_money_spin_box(QWidget* parent, double initial) {
    return make_spin_box(parent, MONEY_MAXIMUM, QStringLiteral(" €"), initial);
}

QDoubleSpinBox* make_percent_spin_box(QWidget* parent, double maximum, double initial) {
    return make_spin_box(parent, maximum, QStringLiteral(" %"), initial);
}


QPushButton* make_button(QWidget* parent, const QString& text, const char* button_style) {
    auto* button = new QPushButton(text, parent);
    if (button_style != nullptr) button->setProperty("buttonStyle", QString::fromLatin1(button_style));
    return button;
}


namespace {

// A column's scroll area whose content keeps one width whether the vertical
// scroll bar shows or not: the room of the bar stays free while it is
// hidden, so nothing in the column moves sideways when a mode shows more rows.
class ColumnScrollArea final : public QScrollArea {
public:
    explicit ColumnScrollArea(QWidget* parent) : QScrollArea(parent) {
        // The bar sits in a container that the area shows and hides.
        verticalScrollBar()->parentWidget()->installEventFilter(this);
        _keep_room();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::Show:
            case QEvent::Hide:
            case QEvent::ShowToParent:
            case QEvent::HideToParent:
                _keep_room();
                break;
            default:
                break;
        }
        return QScrollArea::eventFilter(watched, event);
    }

private:
    void _keep_room() {
        const bool shown = verticalScrollBar()->parentWidget()->isVisibleTo(this);
        const int room = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
        setViewportMargins(0, 0, shown ? 0 : room, 0);
    }
};

}  // namespace

QScrollArea* make_column_scroll_area(QWidget* parent,
                                     const std::function<void(QWidget*)>& fill_column) {
    auto* scroll_area = new ColumnScrollArea(parent);
    scroll_area->setWidgetResizable(true);
    scroll_area->setFrameShape(QFrame::NoFrame);
    scroll_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The Tab key goes from field to field; the area scrolls to the one it
    // reaches and is no stop of its own.
    scroll_area->setFocusPolicy(Qt::NoFocus);
    auto* column = new QWidget;
    scroll_area->setWidget(column);
    fill_column(column);
    // Let the tab's own background show through the column.
    column->setAutoFillBackground(false);
    scroll_area->viewport()->setAutoFillBackground(false);
    return scroll_area;
}


}  // namespace gewinnrechner
