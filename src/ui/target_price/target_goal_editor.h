#pragma once

// The goal a target price is sought for: kind (profit in euros, margin or
// markup in percent), its value and an optional price ending, with the small
// row of fields that edits it. Shared by the channel tabs' "Zielpreis" box and
// the comparison tab.

#include <QString>
#include <QWidget>
#include <optional>

#include "domain/decimal.h"
#include "domain/target_price.h"

class QComboBox;
class QDoubleSpinBox;
class QLabel;

namespace gewinnrechner {

struct TargetGoal {
    TargetKind kind = TargetKind::PROFIT_EUR;
    Decimal value = Decimal::parse("3.00");
    PriceEnding ending = PriceEnding::NONE;

    PriceTarget target() const { return {kind, value}; }
    friend bool operator==(const TargetGoal& a, const TargetGoal& b) {
        return a.kind == b.kind && a.value.identical(b.value) && a.ending == b.ending;
    }
};

// The stored form of a goal in the settings table: a JSON object with the
// kind's and the ending's text values and the value's decimal text, e.g.
// {"kind": "margin_percent", "value": "25.00", "ending": "99"}.
QString target_goal_to_setting(const TargetGoal& goal);
// Absent for text that is not such an object.
std::optional<TargetGoal> target_goal_from_setting(const QString& text);
// The goal a kind starts at when it is chosen: 3,00 € profit, 25 % margin,
// 30 % markup.
double usual_goal_value(TargetKind kind);

class TargetGoalEditor : public QWidget {
    Q_OBJECT

public:
    explicit TargetGoalEditor(QWidget* parent = nullptr);

    TargetGoal goal() const;
    // Shows the goal without emitting goal_changed.
    void set_goal(const TargetGoal& goal);

    // One row (kind, value, "Preisendung", ending), or two where the width is
    // short: kind and value, then "Preisendung" and the ending below the value.
    void set_wrapped(bool wrapped);
    bool wrapped() const { return _wrapped; }
    // The width the one-row arrangement asks for, and the least the two rows need.
    int one_row_width() const;
    int two_row_minimum_width() const;

    QComboBox* kind_combo = nullptr;
    QDoubleSpinBox* value_input = nullptr;
    QLabel* ending_caption = nullptr;
    QComboBox* ending_combo = nullptr;

signals:
    void goal_changed(const gewinnrechner::TargetGoal& goal);

private:
    void _update_value_field();
    void _arrange();

    bool _wrapped = false;
};

}  // namespace gewinnrechner

Q_DECLARE_METATYPE(gewinnrechner::TargetGoal)
