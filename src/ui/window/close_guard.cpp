/*
 * Decides whether the window may close while setting values are still unsaved, by trying to write
 * them, then asking the user, then waiting with retries.
 */
#include "ui/window/close_guard.h"

#include <QStringList>

#include "ui/common/dialogs.h"
#include "ui/window/pending_setting_writer.h"

namespace gewinnrechner {

bool may_close_with_pending(QWidget* parent, PendingSettingWriter& writer) {
    // With nothing pending the flush is not even tried; if it succeeds, no question appears.
    if (!writer.has_pending() || writer.flush(CLOSE_WAIT_MS)) return true;
    const QString title = QStringLiteral("Gewinnrechner schließen");
    const QString what = writer.pending_descriptions().join(QStringLiteral(", "));
    const QString question =
        QStringLiteral("Noch nicht gespeichert: %1.\n\n%2\n\nAuf die Datenbank warten oder ohne diese "
                       "Angaben schließen?")
            .arg(what, writer.failure_reason());
    const QString close_without = QStringLiteral("Ohne sie schließen");
    switch (dialogs().ask_choice(parent, title, question, {QStringLiteral("Warten"), close_without})) {
        case 0:
            // "Warten" only leaves the switch and goes on to the waiting below.
            break;
        case 1:
            writer.discard();
            return true;
        default:
            // No answer: the window stays open, the values stay pending.
            return false;
    }
    // Repeats the flush until it succeeds or the user gives up; false means given up.
    const bool stored = dialogs().wait_until(
        parent, title,
        QStringLiteral("Warte auf die Datenbank, um %1 zu speichern …\n\n%2").arg(what, writer.failure_reason()),
        close_without, [&writer] { return writer.flush(PendingSettingWriter::WRITE_WAIT_MS); },
        CLOSE_RETRY_INTERVAL_MS);
    // Given up while waiting: the user chose to close without them.
    if (!stored) writer.discard();
    // Nothing is left pending here: the values were either written or discarded.
    return true;
}

}  // namespace gewinnrechner
