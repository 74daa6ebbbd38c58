#pragma once

// The "Presets" box of the eBay and Amazon tabs: the list of the channel's
// presets with the buttons that load or delete the chosen one, and the name
// with the button that saves under it. Folded, the box is one line that says
// which preset is chosen, so a seller who uses none keeps the room for the
// inputs. It starts folded; a click on that line unfolds it, and so does
// choosing a preset. The fold leaves through collapsed_changed for the window
// to keep; the box stores nothing and knows nothing of what a preset holds.

#include <QGroupBox>
#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace gewinnrechner {

struct PresetControls {
    QComboBox* preset_combo;
    QLineEdit* preset_name_input;
    QPushButton* load_preset_button;
    QPushButton* save_preset_button;
    QPushButton* delete_preset_button;
};

class PresetBox final : public QGroupBox {
    Q_OBJECT

public:
    // Places the controls: the list with the buttons that load and delete
    // the chosen preset, the name with the button that saves under it.
    // The controls are made by `make_controls` in the box itself.
    PresetBox(const std::function<PresetControls(QWidget* box)>& make_controls, QWidget* parent = nullptr);

    bool is_collapsed() const;
    // Folds or unfolds as the user left it, without collapsed_changed.
    void set_collapsed(bool collapsed);
    // How many presets the list holds now, for the line that says what is chosen.
    void set_preset_count(int count);

    // The button that folds and unfolds; its text says what is chosen.
    QToolButton* toggle_button = nullptr;

signals:
    void collapsed_changed(bool collapsed);

private:
    void _show_collapsed(bool collapsed);
    // Folds or unfolds as the user asked, and says so.
    void _fold_by_user(bool collapsed);
    void _update_status();

    PresetControls _controls;
    int _preset_count = 0;
    bool _collapsed = true;
};

}  // namespace gewinnrechner
