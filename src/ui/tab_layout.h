#pragma once

// Layout pieces of a channel tab that need no knowledge of the tab itself:
// the compact preset box and the action bar below both columns, which keeps
// the main button and the message line in view whatever the columns scroll.

class QGroupBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace gewinnrechner {

struct PresetControls {
    QComboBox* preset_combo;
    QLineEdit* preset_name_input;
    QPushButton* load_preset_button;
    QPushButton* save_preset_button;
    QPushButton* delete_preset_button;
};

// The "Presets" box in two rows: the list with the buttons that act on the
// chosen preset, then the name with the button that saves under it.
QGroupBox* build_preset_group(const PresetControls& controls);

// A bar of the tab's own width: the secondary button on the left, the message
// line in the middle (it takes the spare width and wraps when it must), the
// main button on the right.
QWidget* build_action_bar(QPushButton* secondary_button, QLabel* message_line,
                          QPushButton* main_button);

}  // namespace gewinnrechner
