#pragma once

// The modal dialogs the views open, behind one seam: the program uses Qt's
// standard dialogs, a test installs a provider that answers in advance.

#include <QString>
#include <QStringList>
#include <functional>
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
    // A question with one button per text, in that order; the index of the
    // button chosen, -1 when the box was closed without one (Escape). A
    // provider that does not offer it answers -1.
    virtual int ask_choice(QWidget* parent, const QString& title, const QString& text,
                           const QStringList& buttons);
    // A modal box with `text` and the one button `give_up`, while `attempt`
    // runs every `interval_ms`: true as soon as an attempt returns true (the
    // box closes itself), false when the user gives up. A provider that does
    // not offer it gives up at once.
    virtual bool wait_until(QWidget* parent, const QString& title, const QString& text,
                            const QString& give_up, const std::function<bool()>& attempt,
                            int interval_ms);
    // QFileDialog::getOpenFileName; the empty text when cancelled.
    virtual QString get_open_file_name(QWidget* parent, const QString& caption,
                                       const QString& directory, const QString& filter) = 0;
    // QDialog::exec of a dialog the caller made; true when accepted.
    virtual bool run_dialog(QDialog& dialog) = 0;
};

// The provider in use: Qt's dialogs unless one was installed.
DialogProvider& dialogs();
// Qt's dialogs, whatever is installed.
DialogProvider& standard_dialogs();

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
