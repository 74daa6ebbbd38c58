#include "ui/channel/preset_box.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace gewinnrechner {

namespace {

// The widest the line that says what is chosen may get.
constexpr int STATUS_WIDTH = 180;

}  // namespace

PresetBox::PresetBox(const std::function<PresetControls(QWidget* box)>& make_controls, QWidget* parent)
    : QGroupBox(QStringLiteral("Presets"), parent), _controls(make_controls(this)) {
    const PresetControls& controls = _controls;
    toggle_button = new QToolButton(this);
    toggle_button->setAutoRaise(true);
    toggle_button->setIconSize(QSize(8, 8));
    toggle_button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toggle_button->setFocusPolicy(Qt::StrongFocus);

    // Folded: the fold button alone, saying what is chosen. Unfolded, beside
    // it the button that deletes the chosen preset, below it the list with
    // the button that loads from it and the name with the button that saves
    // under it. The buttons share one column; the list and the name take the
    // rest and say in their first entry what they hold.
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(12, 8, 14, 10);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    grid->addWidget(toggle_button, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
    grid->addWidget(controls.delete_preset_button, 0, 1);
    grid->addWidget(controls.preset_combo, 1, 0);
    grid->addWidget(controls.load_preset_button, 1, 1);
    grid->addWidget(controls.preset_name_input, 2, 0);
    grid->addWidget(controls.save_preset_button, 2, 1);
    grid->setColumnStretch(0, 1);
    controls.preset_combo->setToolTip(QStringLiteral("Vorhandene Presets"));
    controls.preset_combo->setAccessibleName(QStringLiteral("Vorhandene Presets"));
    controls.preset_name_input->setToolTip(QStringLiteral("Presetname"));
    controls.preset_name_input->setAccessibleName(QStringLiteral("Presetname"));

    connect(toggle_button, &QToolButton::clicked, this, [this] { _fold_by_user(!_collapsed); });
    connect(controls.preset_combo, &QComboBox::currentIndexChanged, this, [this](int index) {
        _update_status();
        // A preset chosen (also by the window, after saving it) is shown with its buttons.
        if (index > 0 && _collapsed) _fold_by_user(false);
    });
    _show_collapsed(true);
}

bool PresetBox::is_collapsed() const { return _collapsed; }

void PresetBox::_fold_by_user(bool collapsed) {
    _show_collapsed(collapsed);
    emit collapsed_changed(collapsed);
}

void PresetBox::set_collapsed(bool collapsed) { _show_collapsed(collapsed); }

void PresetBox::set_preset_count(int count) {
    _preset_count = count;
    _update_status();
}

void PresetBox::_show_collapsed(bool collapsed) {
    _collapsed = collapsed;
    toggle_button->setArrowType(collapsed ? Qt::RightArrow : Qt::DownArrow);
    toggle_button->setToolTip(collapsed ? QStringLiteral("Presets einblenden")
                                        : QStringLiteral("Presets ausblenden"));
    for (QWidget* control : {static_cast<QWidget*>(_controls.preset_combo),
                             static_cast<QWidget*>(_controls.preset_name_input),
                             static_cast<QWidget*>(_controls.load_preset_button),
                             static_cast<QWidget*>(_controls.save_preset_button),
                             static_cast<QWidget*>(_controls.delete_preset_button)}) {
        control->setVisible(!collapsed);
    }
    _update_status();
}

void PresetBox::_update_status() {
    const QComboBox* combo = _controls.preset_combo;
    QString status = QStringLiteral("Kein Preset gewählt");
    if (combo->currentIndex() > 0) {
        status = QStringLiteral("Gewählt: %1").arg(combo->currentText());
    } else if (_preset_count == 0) {
        status = QStringLiteral("Keine Presets gespeichert");
    }
    // A long name is shortened: the line never widens the form.
    toggle_button->setText(toggle_button->fontMetrics().elidedText(status, Qt::ElideRight, STATUS_WIDTH));
}

}  // namespace gewinnrechner
