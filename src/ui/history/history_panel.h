#pragma once

// The list of saved calculations below the main window's tabs. It shows what
// the main window hands it and reports the user's wishes through signals;
// it never touches the store.

#include <QGroupBox>
#include <optional>
#include <vector>

#include "domain/models.h"
#include "ui/common/metatypes.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace gewinnrechner {

class HistoryPanel : public QGroupBox {
    Q_OBJECT

public:
    explicit HistoryPanel(QWidget* parent = nullptr);

    // Shows `calculations` in the given order, one row each. A selected
    // calculation stays selected by its id wherever its row now is; when it
    // is no longer listed, nothing is selected.
    void set_calculations(const std::vector<gewinnrechner::SavedCalculation>& calculations);

    // The list last handed to set_calculations, in display order.
    const std::vector<SavedCalculation>& calculations() const { return _calculations; }

    QLabel* info_label;
    QTableWidget* table;
    QPushButton* load_button;
    QPushButton* refresh_button;
    QPushButton* export_button;

signals:
    void refresh_requested();
    void export_requested();
    void load_requested(const gewinnrechner::SavedCalculation& saved);

private:
    void _update_button_state();
    std::optional<int> _selected_row() const;
    void _emit_load_requested();

    std::vector<SavedCalculation> _calculations;
};

}  // namespace gewinnrechner
