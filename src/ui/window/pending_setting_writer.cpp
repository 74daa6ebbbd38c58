/*
 * Keeps setting values in a queue until the database takes them. A new value replaces an older one
 * with the same key, joins the end and is written at once, unless a retry is already scheduled;
 * then it waits for the next timer tick. A failed write leaves its value at the front and starts
 * the timer, which tries again until the queue is empty or discarded. Signals announce a delay and
 * its end, and destruction makes a last attempt.
 */
#include "ui/window/pending_setting_writer.h"

#include <algorithm>
#include <cstdio>

#include "storage/failure_words.h"
#include "storage/integrity_verdict.h"

namespace gewinnrechner {

namespace {

bool is_busy(const std::exception& error) { return store_failure(error) == StoreFailure::BUSY; }

QString channel_label(Channel channel) { return QString::fromUtf8(CHANNEL_LABELS[channel].data()); }

}  // namespace

PendingSettingWriter::PendingSettingWriter(const AppRepository& repository, QObject* parent)
    : QObject(parent), repository_(repository) {
    // Sets only the pace: _failed starts the timer, and it repeats until the queue is written or
    // discarded.
    retry_timer_.setInterval(RETRY_INTERVAL_MS);
    connect(&retry_timer_, &QTimer::timeout, this, [this] { _write_pending(WRITE_WAIT_MS); });
}

PendingSettingWriter::~PendingSettingWriter() {
    retry_timer_.stop();
    // Whoever listened may be half destroyed by now (the window owns the
    // writer); the last attempt reports on standard error only.
    blockSignals(true);
    // When the file turns out to be refused, _failed empties the queue, so flush returns true and
    // nothing is printed.
    if (pending_.empty() || flush(FINAL_WAIT_MS)) return;
    for (const Pending& pending : pending_) {
        std::fprintf(stderr, "Gewinnrechner: Nicht gespeichert: %s.\n", qPrintable(pending.description));
    }
}

void PendingSettingWriter::store_setting(const std::string& key, const std::string& value,
                                         const QString& description) {
    // Key and value are captured by copy, since the write may run long after the caller's strings
    // are gone.
    _store(Pending{key,
                   [this, key, value](int wait_ms) { repository_.set_setting(key, value, wait_ms); },
                   description});
}

void PendingSettingWriter::store_last_input(const CalculationInput& input) {
    _store(Pending{AppRepository::last_input_key(input.channel),
                   [this, input](int wait_ms) { repository_.save_last_input(input, wait_ms); },
                   QStringLiteral("die Eingaben für %1").arg(channel_label(input.channel))});
}

void PendingSettingWriter::_store(Pending pending) {
    if (_writes_refused()) return;
    // The newer value takes the older one's place, at the end of the line.
    std::erase_if(pending_, [&](const Pending& older) { return older.key == pending.key; });
    pending_.push_back(std::move(pending));
    // An active timer means that an earlier write failed; trying here too could make each new
    // value wait for the same lock again.
    if (retry_timer_.isActive()) return;
    _write_pending(WRITE_WAIT_MS);
}

bool PendingSettingWriter::is_pending(const std::string& key) const {
    return std::any_of(pending_.begin(), pending_.end(), [&](const Pending& p) { return p.key == key; });
}

QStringList PendingSettingWriter::pending_descriptions() const {
    QStringList descriptions;
    for (const Pending& pending : pending_) {
        // Several keys can share one description, as the article list's fallback preset choices
        // do; it is named once.
        if (!descriptions.contains(pending.description)) descriptions << pending.description;
    }
    return descriptions;
}

void PendingSettingWriter::discard() {
    pending_.clear();
    retry_timer_.stop();
    failing_since_.invalidate();
    notice_given_ = false;
}

bool PendingSettingWriter::flush(int wait_ms) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (!pending_.empty()) {
        // Later rounds get only the rest: of 1000 ms with 400 used, 600 remain.
        const int left = wait_ms - static_cast<int>(elapsed.elapsed());
        if (left <= 0) break;
        const std::size_t before = pending_.size();
        // Each write waits for the verdict and the lock itself; a failure
        // other than those ends the attempt at once.
        if (_write_pending(left)) break;
        // An unchanged size means the front value failed with time to spare. Had the queue shrunk
        // from three to two, another round would follow.
        if (pending_.size() == before && elapsed.elapsed() < wait_ms) {
            // Not a wait that outlasted the time: no use trying again.
            break;
        }
    }
    return pending_.empty();
}

bool PendingSettingWriter::_write_pending(int wait_ms) {
    while (!pending_.empty()) {
        try {
            pending_.front().write(wait_ms);
        } catch (const std::exception& error) {
            _failed(error);
            // True only if _failed discarded the queue, which also ends the loop in flush.
            return pending_.empty();
        }
        // Removed only after its write succeeded, so a failing value keeps its place and holds
        // back those behind it.
        pending_.erase(pending_.begin());
    }
    retry_timer_.stop();
    failing_since_.invalidate();
    // Without a notice there is nothing to take back, so a short lock passes silently.
    if (notice_given_) {
        notice_given_ = false;
        emit stored_after_delay();
    }
    return true;
}

bool PendingSettingWriter::_writes_refused() const {
    return repository_.database.integrity().state() == IntegrityVerdict::State::REFUSED;
}

void PendingSettingWriter::_failed(const std::exception& error) {
    if (_writes_refused()) {
        // The file takes no writes at all; the window says so itself.
        discard();
        return;
    }
    // Keeps the time of the first failure; it is reset only when the queue is emptied.
    if (!failing_since_.isValid()) failing_since_.start();
    if (!retry_timer_.isActive()) retry_timer_.start();
    const bool checking = dynamic_cast<const IntegrityCheckPendingError*>(&error) != nullptr;
    const bool busy = is_busy(error);
    failure_reason_ =
        checking ? QStringLiteral("Gewinnrechner prüft die Datenbank noch.")
        : busy   ? QStringLiteral("Die Datenbank ist durch ein anderes Programm gesperrt.")
                 : QStringLiteral("Die Datenbank meldet einen Fehler (%1).").arg(QString::fromUtf8(error.what()));
    // A lock is announced by the first failure at least NOTICE_AFTER_MS after the first one, a
    // running check or other error at once. One notice serves until the queue is empty, while
    // failure_reason_ follows every failure.
    if (notice_given_ || (busy && failing_since_.elapsed() < NOTICE_AFTER_MS)) return;
    notice_given_ = true;
    last_notice_ =
        checking ? QStringLiteral("Letzte Eingaben noch nicht gespeichert: Gewinnrechner prüft die Datenbank "
                                  "noch. Sie werden gespeichert, sobald die Prüfung fertig ist.")
        : busy ? QStringLiteral("Letzte Eingaben noch nicht gespeichert: Die Datenbank ist durch ein anderes "
                                "Programm gesperrt. Sie werden gespeichert, sobald sie wieder frei ist.")
               : QStringLiteral("Letzte Eingaben noch nicht gespeichert (%1); neuer Versuch läuft.")
                     .arg(QString::fromUtf8(error.what()));
    emit storing_delayed(last_notice_);
}

}  // namespace gewinnrechner
