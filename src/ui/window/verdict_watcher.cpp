/*
 * Asks the database for its integrity state on each timer tick and stops at the first decided one.
 * Only a refusal is passed on: its stored exception is thrown again here to choose the title and
 * the status bar text.
 */
#include "ui/window/verdict_watcher.h"

#include <exception>

#include "storage/database.h"
#include "storage/integrity_verdict.h"
#include "ui/common/error_text.h"

namespace gewinnrechner {

VerdictWatcher::VerdictWatcher(const DatabaseManager& database, QObject* parent)
    : QObject(parent), database_(database) {
    timer_.setInterval(POLL_INTERVAL_MS);
    connect(&timer_, &QTimer::timeout, this, &VerdictWatcher::_poll);
    timer_.start();
}

void VerdictWatcher::_poll() {
    const IntegrityVerdict& verdict = database_.integrity();
    const IntegrityVerdict::State state = verdict.state();
    if (state == IntegrityVerdict::State::UNDECIDED) return;
    // Stopped before the signal goes out: a slot that runs its own event loop, such as a modal
    // box, would otherwise let the timer fire again and report the refusal twice.
    timer_.stop();
    if (state != IntegrityVerdict::State::REFUSED) return;
    try {
        std::rethrow_exception(verdict.refusal());
    } catch (const DamagedDatabaseError& error) {
        emit writes_refused(QStringLiteral("Datenbank beschädigt"), startup_failure_text(error, database_.database_path),
                            QStringLiteral("Nur Lesen: Die Datenbank ist beschädigt, es wird nichts gespeichert."));
    } catch (const std::exception& error) {
        emit writes_refused(QStringLiteral("Datenbank nicht lesbar"), startup_failure_text(error, database_.database_path),
                            QStringLiteral("Nur Lesen: Die Datenbank konnte nicht geprüft werden, es wird nichts "
                                           "gespeichert."));
    }
}

}  // namespace gewinnrechner
