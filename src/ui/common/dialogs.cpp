/*
 * Runs the modal dialogs through Qt and decides which provider answers. Callers get the provider
 * from dialogs(), which follows the pointer `current`; it starts at the one Qt provider, and a
 * ScopedDialogProvider moves it for its own lifetime. The Qt methods block in a nested event loop
 * until the user is done, then turn Qt's result into the plain value of the interface.
 */
#include "ui/common/dialogs.h"

#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace gewinnrechner {

namespace {

class QtDialogProvider final : public DialogProvider {
public:
    std::optional<QString> get_text(QWidget* parent, const QString& title, const QString& label,
                                    const QString& text) override {
        bool ok = false;
        const QString answer =
            QInputDialog::getText(parent, title, label, QLineEdit::Normal, text, &ok);
        // Tells a cancelled box from an empty text confirmed with OK: the answer is empty in both
        // cases, but only the second sets `ok`.
        if (!ok) return std::nullopt;
        return answer;
    }

    bool ask_yes_no(QWidget* parent, const QString& title, const QString& text) override {
        // Every question asks before something is lost or replaced: Enter
        // and Escape keep things as they are.
        return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::No) == QMessageBox::Yes;
    }

    QString get_save_file_name(QWidget* parent, const QString& caption, const QString& directory,
                               const QString& filter) override {
        return QFileDialog::getSaveFileName(parent, caption, directory, filter);
    }

    void show_critical(QWidget* parent, const QString& title, const QString& text) override {
        QMessageBox::critical(parent, title, text);
    }

    int ask_choice(QWidget* parent, const QString& title, const QString& text,
                   const QStringList& buttons) override {
        QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, parent);
        QList<QAbstractButton*> added;
        for (const QString& label : buttons) added << box.addButton(label, QMessageBox::AcceptRole);
        if (!added.isEmpty()) box.setDefaultButton(qobject_cast<QPushButton*>(added.front()));
        // Escape closes the box without a choice.
        box.setEscapeButton(static_cast<QAbstractButton*>(nullptr));
        box.exec();
        // The buttons share one role, so the position in `added` tells them apart: with the labels
        // A, B, C a click on C gives 2. indexOf gives -1 for a pointer that is not in the list.
        return static_cast<int>(added.indexOf(box.clickedButton()));
    }

    bool wait_until(QWidget* parent, const QString& title, const QString& text, const QString& give_up,
                    const std::function<bool()>& attempt, int interval_ms) override {
        QMessageBox box(QMessageBox::Information, title, text, QMessageBox::NoButton, parent);
        box.addButton(give_up, QMessageBox::RejectRole);
        bool succeeded = false;
        QTimer timer;
        timer.setInterval(interval_ms);
        // Runs inside box.exec(), whose event loop delivers the timeouts, so the first attempt
        // comes one interval after the start. The result travels in `succeeded`; done(0) just ends
        // exec(), whose return value is not used.
        QObject::connect(&timer, &QTimer::timeout, &box, [&] {
            if (!attempt()) return;
            succeeded = true;
            timer.stop();
            box.done(0);
        });
        timer.start();
        box.exec();
        return succeeded;
    }

    QString get_open_file_name(QWidget* parent, const QString& caption, const QString& directory,
                               const QString& filter) override {
        return QFileDialog::getOpenFileName(parent, caption, directory, filter);
    }

    bool run_dialog(QDialog& dialog) override { return dialog.exec() == QDialog::Accepted; }
};

QtDialogProvider qt_dialogs;
DialogProvider* current = &qt_dialogs;

}  // namespace

int DialogProvider::ask_choice(QWidget*, const QString&, const QString&, const QStringList&) { return -1; }

bool DialogProvider::wait_until(QWidget*, const QString&, const QString&, const QString&,
                                const std::function<bool()>&, int) {
    return false;
}

DialogProvider& dialogs() { return *current; }

DialogProvider& standard_dialogs() { return qt_dialogs; }

// Nested guards must end in the reverse order of their making, because each puts back the pointer
// it found: with A installed, then B, ending B brings back A, and ending A brings back Qt's.
// `provider` must outlive its guard.
ScopedDialogProvider::ScopedDialogProvider(DialogProvider& provider) : previous_(current) {
    current = &provider;
}

ScopedDialogProvider::~ScopedDialogProvider() { current = previous_; }

}  // namespace gewinnrechner
