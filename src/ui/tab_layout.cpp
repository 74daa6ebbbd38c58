/*
 * Arranges widgets that the caller has already created into a preset box and an action bar. Both
 * functions return a container without a parent, which the caller must place; the layouts make the
 * passed widgets its children, so they are deleted with it. No pointer may be null, and no signals
 * are connected here.
 */
#include "ui/tab_layout.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSizePolicy>

namespace gewinnrechner {

QGroupBox* build_preset_group(const PresetControls& controls) {
    auto* group = new QGroupBox(QStringLiteral("Presets"));
    auto* grid = new QGridLayout(group);
    grid->setContentsMargins(14, 16, 14, 12);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    grid->addWidget(new QLabel(QStringLiteral("Vorhandene Presets")), 0, 0);
    grid->addWidget(controls.preset_combo, 0, 1);
    grid->addWidget(controls.load_preset_button, 0, 2);
    grid->addWidget(controls.delete_preset_button, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("Presetname")), 1, 0);
    grid->addWidget(controls.preset_name_input, 1, 1);
    // Spans columns 2 and 3, so the save button is as wide as the load and delete buttons above it
    // together.
    grid->addWidget(controls.save_preset_button, 1, 2, 1, 2);
    grid->setColumnStretch(1, 1);
    // The list and the name keep a readable width; the captions give way first.
    controls.preset_combo->setMinimumWidth(150);
    controls.preset_name_input->setMinimumWidth(150);
    return group;
}

QWidget* build_action_bar(QPushButton* secondary_button, QLabel* message_line,
                          QPushButton* main_button) {
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("actionBar"));
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(secondary_button, 0, Qt::AlignVCenter);
    // The message takes the free width and grows downwards when it has to wrap.
    message_line->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    message_line->setMinimumWidth(160);
    layout->addWidget(message_line, 1, Qt::AlignVCenter);
    layout->addWidget(main_button, 0, Qt::AlignVCenter);
    return bar;
}

}  // namespace gewinnrechner
