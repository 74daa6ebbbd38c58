/*
 * Turns a goal into three linked input fields and back, and into a compact JSON text and back. The
 * combo boxes carry the enum members' text values as item data, so goal() and set_goal() go by
 * that text and not by row position. The chosen kind decides the suffix and range of the value
 * field, so the kind has to be in place before the value. A change in one of the fields sends the
 * whole goal out through goal_changed, while set_goal() blocks the fields' signals.
 */
#include "ui/target_price/target_goal_editor.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QSignalBlocker>
#include <algorithm>

namespace gewinnrechner {

namespace {

constexpr double MONEY_GOAL_MAXIMUM = 99999999.99;
// Above 100 % so that a margin goal no price reaches can be typed and answered.
constexpr double PERCENT_GOAL_MAXIMUM = 99999.99;
constexpr int FIELD_SPACING = 8;
// Extra room before "Preisendung" in the one-row arrangement.
constexpr int ENDING_GAP = 6;

// A string_view need not end in a null character, so the length is passed along.
QString qs(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A field takes wheel steps only once it has focus, so the mouse wheel
// scrolls the column past it.
class FocusedWheelOnly final : public QObject {
public:
    using QObject::QObject;
    // Returning true keeps the event from the field; other events take the normal path.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Wheel) {
            const auto* widget = qobject_cast<QWidget*>(watched);
            if (widget != nullptr && !widget->hasFocus()) {
                // Left unaccepted, the step goes on to the parent widget, where a scroll area can
                // use it.
                event->ignore();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

// The user sees the label, the item data holds the member's text; selected() and select() rely on
// that data.
template <class E, std::size_t N>
QComboBox* make_choice(QWidget* parent, const LabelTable<E, N>& labels) {
    auto* combo = new QComboBox(parent);
    for (const auto& [member, label] : labels) {
        combo->addItem(qs(label), qs(enum_text(member)));
    }
    return combo;
}

// Data that matches no member yields the enum's first member, so the caller gets a valid one.
template <class E>
E selected(const QComboBox* combo) {
    return enum_try_from_text<E>(combo->currentData().toString().toStdString())
        .value_or(enum_members<E>()[0]);
}

template <class E>
void select(QComboBox* combo, E member) {
    const int index = combo->findData(qs(enum_text(member)));
    // findData gives -1 for a member without an item; the box then keeps its present choice.
    if (index >= 0) combo->setCurrentIndex(index);
}

}  // namespace

QString target_goal_to_setting(const TargetGoal& goal) {
    QJsonObject object;
    object.insert(QStringLiteral("kind"), qs(enum_text(goal.kind)));
    // Written as a string, because a JSON number would pass through a double and lose the form
    // "25.00".
    object.insert(QStringLiteral("value"), QString::fromStdString(goal.value.to_string()));
    object.insert(QStringLiteral("ending"), qs(enum_text(goal.ending)));
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

std::optional<TargetGoal> target_goal_from_setting(const QString& text) {
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (!document.isObject()) return std::nullopt;
    const QJsonObject object = document.object();
    const auto kind = enum_try_from_text<TargetKind>(
        object.value(QStringLiteral("kind")).toString().toStdString());
    // An entry without an ending, or with one that is no string, is read as "none".
    const auto ending = enum_try_from_text<PriceEnding>(
        object.value(QStringLiteral("ending")).toString(QStringLiteral("none")).toStdString());
    // A value stored as a JSON number is refused too: "25.00" passes, a bare 25.00 does not.
    if (!kind || !ending || !object.value(QStringLiteral("value")).isString()) return std::nullopt;
    // Unreadable or too large numbers make parse throw; the caller gets an absent goal instead of
    // an exception.
    try {
        const Decimal value =
            Decimal::parse(object.value(QStringLiteral("value")).toString().toStdString());
        return TargetGoal{*kind, value, *ending};
    } catch (const InvalidOperation&) {
        return std::nullopt;
    } catch (const DecimalOverflow&) {
        return std::nullopt;
    }
}

TargetGoalEditor::TargetGoalEditor(QWidget* parent) : QWidget(parent) {
    kind_combo = make_choice(this, TARGET_KIND_LABELS);
    value_input = new QDoubleSpinBox(this);
    value_input->setDecimals(2);
    value_input->setSingleStep(1.0);
    value_input->setGroupSeparatorShown(true);
    value_input->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    value_input->setButtonSymbols(QAbstractSpinBox::NoButtons);
    value_input->setMinimumWidth(120);
    ending_caption = new QLabel(QStringLiteral("Preisendung"), this);
    ending_combo = make_choice(this, PRICE_ENDING_LABELS);

    auto* wheel_guard = new FocusedWheelOnly(this);
    for (QWidget* field : {static_cast<QWidget*>(kind_combo), static_cast<QWidget*>(value_input),
                           static_cast<QWidget*>(ending_combo)}) {
        // With WheelFocus the wheel itself would focus the field first, and the guard would then
        // let the step through.
        field->setFocusPolicy(Qt::StrongFocus);
        field->installEventFilter(wheel_guard);
    }

    _arrange();
    setTabOrder(kind_combo, value_input);
    setTabOrder(value_input, ending_combo);

    // Also sets suffix and range; otherwise the value field would keep Qt's default maximum of
    // 99.99 until the kind changes.
    set_goal(TargetGoal{});

    connect(kind_combo, &QComboBox::currentIndexChanged, this, [this] {
        _update_value_field();
        // A number means something else in another kind: 3,00 € profit is
        // no 3 % margin. The new kind starts at its usual goal.
        {
            // This setValue stays silent; the emit below reports the new kind together with its
            // starting value.
            const QSignalBlocker value_blocker(value_input);
            value_input->setValue(usual_goal_value(selected<TargetKind>(kind_combo)));
        }
        emit goal_changed(goal());
    });
    connect(value_input, &QDoubleSpinBox::valueChanged, this, [this] { emit goal_changed(goal()); });
    connect(ending_combo, &QComboBox::currentIndexChanged, this,
            [this] { emit goal_changed(goal()); });
}

double usual_goal_value(TargetKind kind) {
    switch (kind) {
        case TargetKind::MARGIN_PERCENT: return 25.0;
        case TargetKind::MARKUP_PERCENT: return 30.0;
        // Leaves the switch for the 3.0 below, the same amount a default TargetGoal holds.
        case TargetKind::PROFIT_EUR: break;
    }
    return 3.0;
}

// The double goes through text with exactly two decimals, so 3.1 becomes the decimal 3.10 and not
// its binary approximation.
TargetGoal TargetGoalEditor::goal() const {
    // Adding +0.0 turns a negative zero into a positive one.
    const double value = value_input->value() + 0.0;
    return TargetGoal{selected<TargetKind>(kind_combo),
                      Decimal::parse(QString::number(value, 'f', 2).toStdString()),
                      selected<PriceEnding>(ending_combo)};
}

void TargetGoalEditor::set_goal(const TargetGoal& goal) {
    const QSignalBlocker kind_blocker(kind_combo);
    const QSignalBlocker value_blocker(value_input);
    const QSignalBlocker ending_blocker(ending_combo);
    select(kind_combo, goal.kind);
    // Must come between kind and value: coming from a margin, a profit of 250000 would otherwise
    // be cut to 99999.99.
    _update_value_field();
    // The spin box rounds to two decimals and clamps to its range, so goal() can differ from what
    // was set: a margin of 150000 comes back as 99999.99.
    value_input->setValue(QString::fromStdString(goal.value.to_string()).toDouble());
    select(ending_combo, goal.ending);
}

void TargetGoalEditor::set_wrapped(bool wrapped) {
    if (wrapped == _wrapped) return;
    _wrapped = wrapped;
    _arrange();
}

// Must match the row built in _arrange(): four widgets with three gaps and the extra one, 3 * 8 +
// 6 = 30 pixels on top of the size hints.
int TargetGoalEditor::one_row_width() const {
    return kind_combo->sizeHint().width() + value_input->sizeHint().width() +
           ending_caption->sizeHint().width() + ending_combo->sizeHint().width() +
           3 * FIELD_SPACING + ENDING_GAP;
}

int TargetGoalEditor::two_row_minimum_width() const {
    return std::max(kind_combo->minimumSizeHint().width() + value_input->minimumSizeHint().width(),
                    ending_caption->minimumSizeHint().width() +
                        ending_combo->minimumSizeHint().width()) +
           FIELD_SPACING;
}

// The old layout has to go first, since a widget that has a layout does not accept a second one.
// On the first call there is none, and deleting null does nothing.
void TargetGoalEditor::_arrange() {
    // A layout does not own its widgets: they stay, only their places change.
    delete layout();
    if (_wrapped) {
        auto* grid = new QGridLayout(this);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setHorizontalSpacing(FIELD_SPACING);
        grid->setVerticalSpacing(6);
        grid->addWidget(kind_combo, 0, 0);
        grid->addWidget(value_input, 0, 1);
        grid->addWidget(ending_caption, 1, 0);
        grid->addWidget(ending_combo, 1, 1);
        grid->setColumnStretch(0, 3);
        grid->setColumnStretch(1, 2);
        return;
    }
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(FIELD_SPACING);
    row->addWidget(kind_combo, 3);
    row->addWidget(value_input, 2);
    row->addSpacing(ENDING_GAP);
    row->addWidget(ending_caption);
    row->addWidget(ending_combo, 1);
}

// setRange also pulls a larger present value down to the new maximum, so callers set the value
// they want afterwards.
void TargetGoalEditor::_update_value_field() {
    const bool money = selected<TargetKind>(kind_combo) == TargetKind::PROFIT_EUR;
    value_input->setSuffix(money ? QStringLiteral(" €") : QStringLiteral(" %"));
    value_input->setRange(0.0, money ? MONEY_GOAL_MAXIMUM : PERCENT_GOAL_MAXIMUM);
}

}  // namespace gewinnrechner
