#pragma once

// The set-up the window tests share: a temporary directory holding the data
// directory "daten", the store opened there, every dialog answered by a fake
// and a theme applied. A test class derives from it after QObject, calls
// set_up() in init() and tear_down() in cleanup(). Beside it, the typing
// into a field and the reading of a table cell that these tests all do.

#include <QApplication>
#include <QDoubleSpinBox>
#include <QString>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <memory>

#include "fake_dialogs.h"
#include "storage/repository.h"
#include "ui/common/dialogs.h"
#include "ui/common/theme.h"
#include "ui/window/main_window.h"

namespace gewinnrechner {

// Replaces the field's text by `text`, typed key by key as a user would.
inline void type_value(QDoubleSpinBox* spin_box, const QString& text) {
    spin_box->setFocus();
    spin_box->selectAll();
    QTest::keyClicks(spin_box, text);
}

// The text of a table cell; empty where the cell has no item.
inline QString cell_text(const QTableWidget* table, int row, int column) {
    const QTableWidgetItem* item = table->item(row, column);
    return item ? item->text() : QString();
}

template <class Dialogs = FakeDialogs>
class WindowFixture {
protected:
    // Whether set_up() opens the store, which creates the data directory.
    enum class Store { OPENED, NOT_OPENED };

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<AppRepository> repository_;
    std::unique_ptr<Dialogs> dialogs_;
    std::unique_ptr<ScopedDialogProvider> scoped_;

    std::filesystem::path data_dir() const {
        return std::filesystem::path(dir_->path().toStdString()) / "daten";
    }
    std::filesystem::path database() const { return data_dir() / "gewinnrechner.db"; }

    // False where the temporary directory could not be made. A null theme
    // leaves the application's look as it is.
    [[nodiscard]] bool set_up(Store store = Store::OPENED, const char* theme = "system") {
        dir_ = std::make_unique<QTemporaryDir>();
        if (!dir_->isValid()) return false;
        if (store == Store::OPENED) repository_ = std::make_unique<AppRepository>(data_dir());
        dialogs_ = std::make_unique<Dialogs>();
        scoped_ = std::make_unique<ScopedDialogProvider>(*dialogs_);
        if (theme != nullptr) apply_theme(*qApp, QString::fromUtf8(theme));
        return true;
    }

    void tear_down() {
        scoped_.reset();
        dialogs_.reset();
        repository_.reset();
        dir_.reset();
    }

    // The main window on the store, shown.
    std::unique_ptr<MainWindow> make_window() {
        auto window = std::make_unique<MainWindow>(*repository_);
        window->show();
        return window;
    }
};

}  // namespace gewinnrechner
