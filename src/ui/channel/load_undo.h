#pragma once

// Taking stored inputs over (a preset, a saved calculation) replaces what a
// tab holds. This keeps the inputs from before, says in the tab's message
// line what changed, and offers to put the old inputs back: a "Rückgängig"
// link in the line and Ctrl+Z while the tab is in view. The next edit ends
// the offer.

#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "domain/calculator.h"
#include "domain/models.h"

class QLabel;
class QShortcut;
class QWidget;

namespace gewinnrechner {

// One field that differs between two inputs, with both values as the form
// shows them.
struct InputChange {
    std::string key;
    QString before;
    QString after;
};

// The fields in which `after` differs from `before`, in the order of the
// form; amounts in German notation.
std::vector<InputChange> input_changes(const CalculationInput& before, const CalculationInput& after);

class LoadUndo : public QObject {
    Q_OBJECT

public:
    using Restore = std::function<void(const CalculationInput&)>;
    using Caption = std::function<QString(const std::string& key)>;

    // `tab` holds the shortcut; `message_line` shows the offer; `restore`
    // puts an input back into the tab; `caption` names a field of the tab's
    // form (empty for the returns and the tax settings, which are named here).
    LoadUndo(QWidget* tab, QLabel* message_line, Restore restore, Caption caption);

    // Offers to go back to `before` after `what` (e.g. "Preset 'eBay
    // Standard'") was taken over. Says nothing when nothing changed.
    void offer(const QString& what, const CalculationInput& before,
               const std::optional<CalculationResult>& result_before,
               const CalculationInput& after, const std::optional<CalculationResult>& result_after);
    // Ends the offer; the message line keeps what the tab puts into it.
    void drop();
    // Puts the inputs from before the load back; false without an offer.
    bool undo();

    bool offered() const { return _before.has_value(); }

private:
    QLabel* _message_line;
    QShortcut* _shortcut;
    Restore _restore;
    Caption _caption;
    std::optional<CalculationInput> _before;
};

}  // namespace gewinnrechner
