#pragma once

// A dialog provider for tests: answers come from queues filled in advance,
// and every dialog shown is recorded.

#include <QDialog>
#include <QString>
#include <QStringList>
#include <deque>
#include <optional>

#include "ui/dialogs.h"

namespace gewinnrechner {

class FakeDialogs : public DialogProvider {
public:
    struct Shown {
        QString kind;
        QString title;
        QString text;
    };

    std::deque<std::optional<QString>> text_answers;
    std::deque<bool> yes_no_answers;
    std::deque<QString> save_file_answers;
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

    QList<Shown> of_kind(const QString& kind) const {
        QList<Shown> result;
        for (const auto& s : shown) {
            if (s.kind == kind) result.append(s);
        }
        return result;
    }
};

}  // namespace gewinnrechner
