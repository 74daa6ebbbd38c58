#pragma once

// The pieces a channel tab is built from: its spin boxes, choices, buttons
// and row captions, the texts of its amounts, and the hooks through which
// the window's style sheet picks a widget's look.

#include <QComboBox>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <string_view>

#include "domain/decimal.h"
#include "domain/models.h"
#include "ui/channel/caption_column.h"

class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QWidget;

namespace gewinnrechner {

inline constexpr int FIELD_MINIMUM_WIDTH = 180;

// The widest text a summary card has to hold without cutting it off.
QString widest_summary_text();

QString qs(std::string_view text);
QString money_text(const Decimal& value);
QString percent_text(const Decimal& value);
// "1,20 € (12,00 %)"
QString fee_text(const Decimal& amount, const Decimal& rate);

Decimal decimal_from_spin_box(const QDoubleSpinBox* spin_box);
void set_spin_value(QDoubleSpinBox* spin_box, const Decimal& value);

// Style-sheet work is by far the dearest part of a keystroke, so these hooks
// touch a widget only when its look really changes; a widget whose name,
// property or own sheet stays as it was keeps its polish.
void repolish(QWidget* widget);
void set_style_hook_name(QWidget* widget, const QString& name);
void set_style_hook_property(QWidget* widget, const char* name, const QString& value);
void set_style_hook_state(QWidget* widget, const QString& state);

// A caption as a small business reads it: "netto" becomes "(bezahlt)".
QString small_business_caption(const QString& caption);

// A spin box with two places from 0 to the maximum, without step arrows.
QDoubleSpinBox* make_spin_box(QWidget* parent, double maximum, const QString& suffix,
                              double initial);
QDoubleSpinBox* make_money_spin_box(QWidget* parent, double initial = 0.0);
QDoubleSpinBox* make_percent_spin_box(QWidget* parent, double maximum, double initial = 0.0);
QPushButton* make_button(QWidget* parent, const QString& text, const char* button_style);

// A scroll area for one column of a tab; the column keeps its natural
// height and scrolls when the window is lower than the column, and keeps its
// width whether it scrolls or not. The column is put in place before it is
// filled.
QScrollArea* make_column_scroll_area(QWidget* parent,
                                     const std::function<void(QWidget*)>& fill_column);

template <class E, std::size_t N>
QComboBox* make_choice(QWidget* parent, const LabelTable<E, N>& labels) {
    auto* combo = new QComboBox(parent);
    for (const auto& [member, label] : labels) combo->addItem(qs(label), QVariant::fromValue(member));
    combo->setCurrentIndex(0);
    return combo;
}


// The member an item's data stands for: the member itself or its text value.
template <class E>
std::optional<E> choice_member(const QVariant& data) {
    if (data.metaType() == QMetaType::fromType<E>()) return data.value<E>();
    if (data.metaType() == QMetaType::fromType<QString>()) {
        return enum_try_from_text<E>(data.toString().toStdString());
    }
    return std::nullopt;
}

template <class E>
E selected_choice(const QComboBox* combo, E fallback) {
    return choice_member<E>(combo->currentData()).value_or(fallback);
}

// Makes the first item that stands for `value` current; without one the
// current item stays.
template <class E>
void _select_combo_data(QComboBox* combo, E value) {
    const QString text = qs(enum_text(value));
    for (int index = 0; index < combo->count(); ++index) {
        const QVariant data = combo->itemData(index);
        const bool same_member =
            data.metaType() == QMetaType::fromType<E>() && data.value<E>() == value;
        const bool same_text =
            data.metaType() == QMetaType::fromType<QString>() && data.toString() == text;
        if (same_member || same_text) {
            combo->setCurrentIndex(index);
            return;
        }
    }
}

// A scroll area for one column of the tab; the column keeps its natural
// height and scrolls when the window is lower than the column. The column is
// put in place before it is filled: a widget moved after it was polished is
// polished once more.

}  // namespace gewinnrechner
