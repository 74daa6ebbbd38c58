#pragma once

// Stores the last input of every channel as the user types, without ever
// holding up the window: a write waits only a few milliseconds for a lock of
// another program. When the database is busy (or failing), the newest input
// of each channel stays pending and a timer on the GUI thread stores it as
// soon as the database is free again; the status bar hears of it once per
// stretch of failures. What is still pending when the writer ends (the
// program quits) gets one last, bounded wait.

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <map>

#include "domain/models.h"
#include "storage/repository.h"

namespace gewinnrechner {

class LastInputWriter : public QObject {
    Q_OBJECT

public:
    // Longest wait of one write for another connection's lock while typing.
    static constexpr int WRITE_WAIT_MS = 5;
    // Pause between two attempts to store what is pending.
    static constexpr int RETRY_INTERVAL_MS = 250;
    // A lock that holds the inputs back this long is reported; other failures
    // at once.
    static constexpr int NOTICE_AFTER_MS = 3000;
    // Longest wait for the pending inputs when the writer ends.
    static constexpr int FINAL_WAIT_MS = 2000;

    // The store must outlive the writer.
    explicit LastInputWriter(const AppRepository& repository, QObject* parent = nullptr);
    // Stores what is pending, waiting at most FINAL_WAIT_MS; what still fails
    // is named on standard error.
    ~LastInputWriter() override;

    // Stores the input as its channel's last input, or keeps it pending (it
    // replaces an older pending input of the channel). While inputs are
    // pending, the timer alone writes, so a keystroke never waits.
    void store(const CalculationInput& input);

    // Tries to store every pending input now, each waiting at most
    // `wait_ms` for a lock (together at most that long); true when nothing
    // is pending any more.
    bool flush(int wait_ms);

    bool has_pending() const { return !pending_.empty(); }
    bool is_pending(Channel channel) const { return pending_.contains(channel); }
    // The text of the last storing_delayed.
    const QString& last_notice() const { return last_notice_; }

signals:
    // Once per stretch of failures: a German text for the status bar.
    void storing_delayed(const QString& message);
    // The pending inputs of a reported stretch are stored after all.
    void stored_after_delay();

private:
    // Writes the pending inputs in channel order until one fails.
    bool _write_pending(int wait_ms);
    void _failed(const std::exception& error);

    const AppRepository& repository_;
    std::map<Channel, CalculationInput> pending_;
    QTimer retry_timer_;
    QElapsedTimer failing_since_;
    bool notice_given_ = false;
    QString last_notice_;
};

}  // namespace gewinnrechner
