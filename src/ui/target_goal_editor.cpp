/*
 * Edits a target goal made of kind, value and price ending, and converts it to and from the JSON
 * text kept in the settings. The combo boxes carry enum texts as item data, and goal() reads the
 * widgets afresh each time, so no second copy of the goal can drift apart from them. User changes
 * emit goal_changed, whereas set_goal fills the fields silently.
 */
#include "ui/target_goal_editor.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QSignalBlocker>

namespace gewinnrechner {

namespace {

constexpr double MONEY_GOAL_MAXIMUM = 99999999.99;
// Above 100 % so that a margin goal no price reaches can be typed and answered.
constexpr double PERCENT_GOAL_MAXIMUM = 99999.99;

QString qs(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A field takes wheel steps only once it has focus, so the mouse wheel
// scrolls the column past it.
class FocusedWheelOnly final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Wheel) {
            const auto* widget = qobject_cast<QWidget*>(watched);
            if (widget != nullptr && !widget->hasFocus()) {
                // Ignoring the event lets Qt offer it to the parent widget, which can then scroll;
                // returning true keeps the field itself from seeing it.
                event->ignore();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

template <class E, std::size_t N>
QComboBox* make_choice(QWidget* parent, const LabelTable<E, N>& labels) {
    auto* combo = new QComboBox(parent);
    for (const auto& [member, label] : labels) {
        // The enum text is stored next to the label, so a selection does not depend on the wording
        // or the position of an entry.
        combo->addItem(qs(label), qs(enum_text(member)));
    }
    return combo;
}

template <class E>
E selected(const QComboBox* combo) {
    // Falls back to the enum's first member when nothing is selected or the text is unknown, so
    // the enum must have at least one member.
    return enum_try_from_text<E>(combo->currentData().toString().toStdString())
        .value_or(enum_members<E>()[0]);
}

template <class E>
void select(QComboBox* combo, E member) {
    const int index = combo->findData(qs(enum_text(member)));
    // A member missing from the list gives -1, and the current selection stays.
    if (index >= 0) combo->setCurrentIndex(index);
}

}  // namespace

QString target_goal_to_setting(const TargetGoal& goal) {
    QJsonObject object;
    object.insert(QStringLiteral("kind"), qs(enum_text(goal.kind)));
    // Written as a string, not a JSON number, so the decimal digits do not pass through a double.
    object.insert(QStringLiteral("value"), QString::fromStdString(goal.value.to_string()));
    object.insert(QStringLiteral("ending"), qs(enum_text(goal.ending)));
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

std::optional<TargetGoal> target_goal_from_setting(const QString& text) {
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    // Text that is not valid JSON yields a null document, which is not an object either, so this
    // covers both cases.
    if (!document.isObject()) return std::nullopt;
    const QJsonObject object = document.object();
    const auto kind = enum_try_from_text<TargetKind>(
        object.value(QStringLiteral("kind")).toString().toStdString());
    // A missing ending is read as "none", so a setting without that field remains usable; an
    // unknown ending text rejects the whole goal.
    const auto ending = enum_try_from_text<PriceEnding>(
        object.value(QStringLiteral("ending")).toString(QStringLiteral("none")).toStdString());
    // The value must be a JSON string: "12.50" is accepted, while the bare number 12.5 makes the
    // result empty.
    if (!kind || !ending || !object.value(QStringLiteral("value")).isString()) return std::nullopt;
    try {
        const Decimal value =
            Decimal::parse(object.value(QStringLiteral("value")).toString().toStdString());
        return TargetGoal{*kind, value, *ending};
    } catch (const InvalidOperation&) {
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
        // StrongFocus leaves out focus by wheel; otherwise turning the wheel over a field could
        // give it focus and defeat the guard.
        field->setFocusPolicy(Qt::StrongFocus);
        field->installEventFilter(wheel_guard);
    }

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(kind_combo, 3);
    layout->addWidget(value_input, 2);
    layout->addSpacing(6);
    layout->addWidget(ending_caption);
    layout->addWidget(ending_combo, 1);
    setTabOrder(kind_combo, value_input);
    setTabOrder(value_input, ending_combo);

    // Done before the connections below, so building the editor emits no goal_changed.
    set_goal(TargetGoal{});

    connect(kind_combo, &QComboBox::currentIndexChanged, this, [this] {
        // The range must fit the new kind before the goal is reported. Switching from 250000.00 €
        // to a percentage clamps the value to 99999.99, which already emits goal_changed once
        // through valueChanged; the line below then emits it again.
        _update_value_field();
        emit goal_changed(goal());
    });
    connect(value_input, &QDoubleSpinBox::valueChanged, this, [this] { emit goal_changed(goal()); });
    connect(ending_combo, &QComboBox::currentIndexChanged, this,
            [this] { emit goal_changed(goal()); });
}

TargetGoal TargetGoalEditor::goal() const {
    // Adding +0.0 turns a negative zero into a positive one.
    const double value = value_input->value() + 0.0;
    // Formatting with two fixed decimals turns 12.5 into "12.50" and hides binary rounding;
    // QString::number ignores the locale, so the text has no group separators.
    return TargetGoal{selected<TargetKind>(kind_combo),
                      Decimal::parse(QString::number(value, 'f', 2).toStdString()),
                      selected<PriceEnding>(ending_combo)};
}

// The blockers last until the function returns, so neither the selections nor a clamped value
// emits goal_changed. A restored goal is therefore not written back.
void TargetGoalEditor::set_goal(const TargetGoal& goal) {
    const QSignalBlocker kind_blocker(kind_combo);
    const QSignalBlocker value_blocker(value_input);
    const QSignalBlocker ending_blocker(ending_combo);
    select(kind_combo, goal.kind);
    // Must come between kind and value: with the percent range still in force, a profit goal of
    // 250000 would be cut to 99999.99.
    _update_value_field();
    // The spin box rounds to two decimals and clamps to its range, so a negative goal becomes
    // 0.00.
    value_input->setValue(QString::fromStdString(goal.value.to_string()).toDouble());
    select(ending_combo, goal.ending);
}

void TargetGoalEditor::_update_value_field() {
    const bool money = selected<TargetKind>(kind_combo) == TargetKind::PROFIT_EUR;
    value_input->setSuffix(money ? QStringLiteral(" €") : QStringLiteral(" %"));
    value_input->setRange(0.0, money ? MONEY_GOAL_MAXIMUM : PERCENT_GOAL_MAXIMUM);
}

}  // namespace gewinnrechner
