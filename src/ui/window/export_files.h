#pragma once

// Where the window's file dialogs open and what they hand back: shared by
// the export of the calculations and the import and export of the articles.

#include <QString>
#include <filesystem>

class QWidget;

namespace gewinnrechner {

class AppRepository;
class PendingSettingWriter;

QString native_path(const std::filesystem::path& path);

// The folder the window's file dialogs open in: the folder of the last file
// exported or imported. Read once when the window is built and kept in
// memory; a new folder is stored through the pending writer, so that no
// dialog waits for a lock of another program.
class DialogFolder {
public:
    // Reads the stored folder; one that cannot be read counts as none.
    DialogFolder(const AppRepository& repository, PendingSettingWriter& writer);

    // The remembered folder while it exists, else the user's documents
    // folder, else the home folder; never the program's own data folder.
    QString start_dir() const;
    // Keeps the folder of a written or read file for the next dialog.
    void remember(const std::filesystem::path& file);

private:
    const AppRepository& repository_;
    PendingSettingWriter& writer_;
    QString remembered_;
};

// The file to export to: a name typed without an extension gets ".csv", any
// other extension stays. The file dialog asked about replacing the name as
// typed only, so an existing file of the completed name is asked about here.
// Empty when the user keeps that file.
QString csv_export_path(QWidget* parent, const QString& chosen);

}  // namespace gewinnrechner
