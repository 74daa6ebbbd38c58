/*
 * Sends the views' modal dialogs to whichever provider `current` points at, at first the one that
 * calls Qt's static functions. A ScopedDialogProvider swaps that pointer for its lifetime, and
 * dialogs() reads it on each call, so a reference kept from earlier does not follow a swap.
 */
#include "ui/dialogs.h"

#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace gewinnrechner {

namespace {

class QtDialogProvider final : public DialogProvider {
public:
    std::optional<QString> get_text(QWidget* parent, const QString& title, const QString& label,
                                    const QString& text) override {
        bool ok = false;
        const QString answer =
            QInputDialog::getText(parent, title, label, QLineEdit::Normal, text, &ok);
        // The flag separates a cancelled dialog from an empty text confirmed with OK, which is
        // returned as an empty string.
        if (!ok) return std::nullopt;
        return answer;
    }

    bool ask_yes_no(QWidget* parent, const QString& title, const QString& text) override {
        // Closing the box without choosing Yes counts as no.
        return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No) ==
               QMessageBox::Yes;
    }

    QString get_save_file_name(QWidget* parent, const QString& caption, const QString& directory,
                               const QString& filter) override {
        return QFileDialog::getSaveFileName(parent, caption, directory, filter);
    }

    void show_critical(QWidget* parent, const QString& title, const QString& text) override {
        QMessageBox::critical(parent, title, text);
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

DialogProvider& dialogs() { return *current; }

// Remembers the provider in use before replacing it, so guards can nest: they must end in reverse
// order, or an outer provider's pointer is restored too late.
ScopedDialogProvider::ScopedDialogProvider(DialogProvider& provider) : previous_(current) {
    current = &provider;
}

ScopedDialogProvider::~ScopedDialogProvider() { current = previous_; }

}  // namespace gewinnrechner
