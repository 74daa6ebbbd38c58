#pragma once

// The modal dialogs the views open, behind one seam: the program uses Qt's
// standard dialogs, a test installs a provider that answers in advance.

#include <QString>
#include <optional>

class QDialog;
class QWidget;

namespace gewinnrechner {

class DialogProvider {
public:
    virtual ~DialogProvider() = default;
    // QInputDialog::getText; empty when cancelled.
    virtual std::optional<QString> get_text(QWidget* parent, const QString& title,
                                            const QString& label, const QString& text) = 0;
    // QMessageBox::question with Yes and No; true for Yes.
    virtual bool ask_yes_no(QWidget* parent, const QString& title, const QString& text) = 0;
    // QFileDialog::getSaveFileName; the empty text when cancelled.
    virtual QString get_save_file_name(QWidget* parent, const QString& caption,
                                       const QString& directory, const QString& filter) = 0;
    // QMessageBox::critical with the default OK button.
    virtual void show_critical(QWidget* parent, const QString& title, const QString& text) = 0;
    // QFileDialog::getOpenFileName; the empty text when cancelled.
    virtual QString get_open_file_name(QWidget* parent, const QString& caption,
                                       const QString& directory, const QString& filter) = 0;
    // QDialog::exec of a dialog the caller made; true when accepted.
    virtual bool run_dialog(QDialog& dialog) = 0;
};

// The provider in use: Qt's dialogs unless one was installed.
DialogProvider& dialogs();

// Installs `provider` (not owned) for as long as the guard lives.
class ScopedDialogProvider {
public:
    explicit ScopedDialogProvider(DialogProvider& provider);
    ~ScopedDialogProvider();
    ScopedDialogProvider(const ScopedDialogProvider&) = delete;
    ScopedDialogProvider& operator=(const ScopedDialogProvider&) = delete;

private:
    DialogProvider* previous_;
};

}  // namespace gewinnrechner
