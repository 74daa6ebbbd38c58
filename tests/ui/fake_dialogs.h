/*
 * Stands in for modal dialogs, so code that asks the user something runs on without a window. Each
 * call first appends its texts to the shared record and then takes the front answer of the queue
 * for its kind, so answers must be queued in the order the dialogs will ask. An empty queue
 * answers as a user who cancels: no value, false, an empty name or -1. The wait box has no queue;
 * it polls the caller's attempt until that succeeds or the give-up time is over.
 */
#pragma once

// A dialog provider for tests: answers come from queues filled in advance,
// and every dialog shown is recorded.

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QElapsedTimer>
#include <QTest>
#include <deque>
#include <functional>
#include <optional>

#include "ui/common/dialogs.h"

namespace gewinnrechner {

class FakeDialogs : public DialogProvider {
public:
    // Further arguments of a dialog are joined into `text` with '|' in parameter order: directory
    // "out" and filter "*.csv" become "out|*.csv".
    struct Shown {
        QString kind;
        QString title;
        QString text;
    };

    // A queued nullopt cancels one dialog and leaves the answers behind it in line for the next
    // ones.
    std::deque<std::optional<QString>> text_answers;
    std::deque<bool> yes_no_answers;
    std::deque<QString> save_file_answers;
    // Indexes of the buttons chosen in ask_choice; -1 (Escape) when empty.
    std::deque<int> choice_answers;
    // Runs when a wait box opens (a test ends a lock there); the user gives
    // up after `give_up_after_ms` of waiting.
    std::function<void()> on_wait;
    int give_up_after_ms = 20000;
    // Holds all kinds in one list in call order, so a test can also check which dialog came first.
    QList<Shown> shown;

    std::optional<QString> get_text(QWidget*, const QString& title, const QString& label,
                                    const QString& text) override {
        shown.append({QStringLiteral("text"), title, label + QLatin1Char('|') + text});
        if (text_answers.empty()) return std::nullopt;
        auto answer = text_answers.front();
        text_answers.pop_front();
        return answer;
    }

    bool ask_yes_no(QWidget*, const QString& title, const QString& text) override {
        shown.append({QStringLiteral("question"), title, text});
        if (yes_no_answers.empty()) return false;
        const bool answer = yes_no_answers.front();
        yes_no_answers.pop_front();
        return answer;
    }

    QString get_save_file_name(QWidget*, const QString& caption, const QString& directory,
                               const QString& filter) override {
        shown.append({QStringLiteral("save"), caption, directory + QLatin1Char('|') + filter});
        if (save_file_answers.empty()) return {};
        const QString answer = save_file_answers.front();
        save_file_answers.pop_front();
        return answer;
    }

    void show_critical(QWidget*, const QString& title, const QString& text) override {
        shown.append({QStringLiteral("critical"), title, text});
    }

    int ask_choice(QWidget*, const QString& title, const QString& text,
                   const QStringList& buttons) override {
        shown.append({QStringLiteral("choice"), title, text + QLatin1Char('|') + buttons.join(QLatin1Char('|'))});
        if (choice_answers.empty()) return -1;
        const int answer = choice_answers.front();
        choice_answers.pop_front();
        return answer;
    }

    bool wait_until(QWidget*, const QString& title, const QString& text, const QString& give_up,
                    const std::function<bool()>& attempt, int interval_ms) override {
        shown.append({QStringLiteral("wait"), title, text + QLatin1Char('|') + give_up});
        // Runs before the clock starts, so the time spent in it does not count towards the limit.
        if (on_wait) on_wait();
        QElapsedTimer waited;
        waited.start();
        // The limit is checked only between attempts. With a limit of 100 and an interval of 30,
        // attempts fall at about 0, 30, 60 and 90 ms and false comes at about 120. A limit of 0
        // gives up without a single attempt.
        while (waited.elapsed() < give_up_after_ms) {
            if (attempt()) return true;
            // Keeps the event loop running, so timers and queued calls can change what the next
            // attempt finds.
            QTest::qWait(interval_ms);
        }
        return false;
    }

    std::deque<QString> open_file_answers;
    std::deque<bool> dialog_answers;

    QString get_open_file_name(QWidget*, const QString& caption, const QString& directory,
                               const QString& filter) override {
        shown.append({QStringLiteral("open"), caption, directory + QLatin1Char('|') + filter});
        if (open_file_answers.empty()) return {};
        const QString answer = open_file_answers.front();
        open_file_answers.pop_front();
        return answer;
    }

    // Records the dialog's title and its "summaryText" property.
    bool run_dialog(QDialog& dialog) override {
        shown.append({QStringLiteral("dialog"), dialog.windowTitle(), dialog.property("summaryText").toString()});
        if (dialog_answers.empty()) return false;
        const bool answer = dialog_answers.front();
        dialog_answers.pop_front();
        return answer;
    }

    // Returns copies in call order, so the result stays valid when later dialogs extend the
    // record.
    QList<Shown> of_kind(const QString& kind) const {
        QList<Shown> result;
        for (const auto& s : shown) {
            if (s.kind == kind) result.append(s);
        }
        return result;
    }
};

}  // namespace gewinnrechner
