#pragma once

// Stores the settings the window keeps as the user works (the last input of
// every channel, the target price goals, the window's geometry) without ever
// holding up the window: a write waits only a few milliseconds for the file's
// integrity verdict and for a lock of another program. When the database is
// busy (or failing), the newest value of each setting stays pending and a
// timer on the GUI thread stores it as soon as the database is free again;
// the status bar hears of it once per stretch of failures. A file found
// damaged takes no writes at all: nothing is kept pending for it.

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "domain/models.h"
#include "storage/repository.h"

namespace gewinnrechner {

class PendingSettingWriter : public QObject {
    Q_OBJECT

public:
    // Longest wait of one write for the verdict and for another connection's
    // lock while the user works.
    static constexpr int WRITE_WAIT_MS = 5;
    // Pause between two attempts to store what is pending.
    static constexpr int RETRY_INTERVAL_MS = 250;
    // A lock that holds the values back this long is reported; other failures
    // at once.
    static constexpr int NOTICE_AFTER_MS = 3000;
    // Longest wait for the pending values when the writer ends without the
    // window having asked the user (the program quits from elsewhere).
    static constexpr int FINAL_WAIT_MS = 2000;

    // The store must outlive the writer.
    explicit PendingSettingWriter(const AppRepository& repository, QObject* parent = nullptr);
    // Stores what is pending, waiting at most FINAL_WAIT_MS; what still fails
    // is named on standard error.
    ~PendingSettingWriter() override;

    const AppRepository& repository() const { return repository_; }

    // Stores the value under the key, or keeps it pending (it replaces an
    // older pending value of the key). While values are pending, the timer
    // alone writes, so the caller never waits. `description` names the
    // value in German for the question at close ("die Eingaben für eBay").
    void store_setting(const std::string& key, const std::string& value, const QString& description);
    // The same for the input as its channel's last input.
    void store_last_input(const CalculationInput& input);

    // Tries to store every pending value now, each waiting at most `wait_ms`
    // (together at most that long); true when nothing is pending any more.
    bool flush(int wait_ms);
    // Forgets every pending value: the user chose to go on without them.
    void discard();

    bool has_pending() const { return !pending_.empty(); }
    bool is_pending(const std::string& key) const;
    bool is_pending(Channel channel) const { return is_pending(AppRepository::last_input_key(channel)); }
    // The descriptions of the pending values, oldest first.
    QStringList pending_descriptions() const;
    // Why the last attempt failed, as a German sentence; empty before any
    // failure.
    QString failure_reason() const { return failure_reason_; }
    // The text of the last storing_delayed.
    const QString& last_notice() const { return last_notice_; }

signals:
    // Once per stretch of failures: a German text for the status bar.
    void storing_delayed(const QString& message);
    // The pending values of a reported stretch are stored after all.
    void stored_after_delay();

private:
    struct Pending {
        std::string key;
        std::function<void(int wait_ms)> write;
        QString description;
    };

    void _store(Pending pending);
    // Writes the pending values, oldest first, until one fails.
    bool _write_pending(int wait_ms);
    void _failed(const std::exception& error);
    bool _writes_refused() const;

    const AppRepository& repository_;
    std::vector<Pending> pending_;
    QTimer retry_timer_;
    QElapsedTimer failing_since_;
    bool notice_given_ = false;
    QString last_notice_;
    QString failure_reason_;
};

}  // namespace gewinnrechner
