#pragma once

// Brings the verdict of the database check, found on a worker thread of the
// store, to the GUI thread: a timer asks for it until it is given and then
// reports a refusal once. No widget is touched from the worker.

#include <QObject>
#include <QString>
#include <QTimer>

namespace gewinnrechner {

class DatabaseManager;

class VerdictWatcher : public QObject {
    Q_OBJECT

public:
    // Interval of the question for the verdict.
    static constexpr int POLL_INTERVAL_MS = 50;

    // The database must outlive the watcher. The first question comes after
    // one interval, from the event loop.
    explicit VerdictWatcher(const DatabaseManager& database, QObject* parent = nullptr);

signals:
    // The file takes no writes. `title` and `text` are the German box title
    // and message, `notice` the short text for the status bar.
    void writes_refused(const QString& title, const QString& text, const QString& notice);

private:
    void _poll();

    const DatabaseManager& database_;
    QTimer timer_;
};

}  // namespace gewinnrechner
