#include "ui/last_input_writer.h"

#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <exception>


namespace gewinnrechner {

namespace {

bool is_busy(const std::exception& error) {
    const auto* sqlite = dynamic_cast<const SQLite::Exception*>(&error);
    if (sqlite == nullptr) return false;
    const int code = sqlite->getErrorCode() & 0xFF;
    return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}

}  // namespace

LastInputWriter::LastInputWriter(const AppRepository& repository, QObject* parent)
    : QObject(parent), repository_(repository) {
    retry_timer_.setInterval(RETRY_INTERVAL_MS);
    connect(&retry_timer_, &QTimer::timeout, this, [this] { _write_pending(WRITE_WAIT_MS); });
}

LastInputWriter::~LastInputWriter() {
    retry_timer_.stop();
    // Whoever listened may be half destroyed by now (the window owns the
    // writer); the last attempt reports on standard error only.
    blockSignals(true);
    if (pending_.empty() || flush(FINAL_WAIT_MS)) return;
    for (const auto& [channel, input] : pending_) {
        std::fprintf(stderr, "Gewinnrechner: Die letzte Eingabe für %s konnte nicht gespeichert werden.\n",
                     std::string(CHANNEL_LABELS[channel]).c_str());
    }
}

void LastInputWriter::store(const CalculationInput& input) {
    // The records are immutable: the newer input takes the older one's place.
    pending_.erase(input.channel);
    pending_.emplace(input.channel, input);
    if (retry_timer_.isActive()) return;
    _write_pending(WRITE_WAIT_MS);
}

bool LastInputWriter::flush(int wait_ms) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (!pending_.empty()) {
        const int left = wait_ms - static_cast<int>(elapsed.elapsed());
        if (left <= 0) break;
        const std::size_t before = pending_.size();
        // Each write waits for the lock with SQLite's own busy handler; a
        // failure other than a lock ends the attempt at once.
        if (_write_pending(left)) break;
        if (pending_.size() == before && elapsed.elapsed() < wait_ms) {
            // Not a lock that outlasted the wait: no use trying again.
            break;
        }
    }
    return pending_.empty();
}

bool LastInputWriter::_write_pending(int wait_ms) {
    while (!pending_.empty()) {
        const auto first = pending_.begin();
        try {
            repository_.save_last_input(first->second, wait_ms);
        } catch (const std::exception& error) {
            _failed(error);
            return false;
        }
        pending_.erase(first);
    }
    retry_timer_.stop();
    failing_since_.invalidate();
    if (notice_given_) {
        notice_given_ = false;
        emit stored_after_delay();
    }
    return true;
}

void LastInputWriter::_failed(const std::exception& error) {
    if (!failing_since_.isValid()) failing_since_.start();
    if (!retry_timer_.isActive()) retry_timer_.start();
    const bool busy = is_busy(error);
    if (notice_given_ || (busy && failing_since_.elapsed() < NOTICE_AFTER_MS)) return;
    notice_given_ = true;
    last_notice_ =
        busy ? QStringLiteral("Letzte Eingaben noch nicht gespeichert: Die Datenbank ist durch ein anderes "
                              "Programm gesperrt. Sie werden gespeichert, sobald sie wieder frei ist.")
             : QStringLiteral("Letzte Eingaben noch nicht gespeichert (%1); neuer Versuch läuft.")
                   .arg(QString::fromUtf8(error.what()));
    emit storing_delayed(last_notice_);
}

}  // namespace gewinnrechner
