#pragma once

// Where the window's file dialogs open and what they hand back: shared by
// the export of the calculations and the import and export of the articles.

#include <QString>
#include <filesystem>

class QWidget;

namespace gewinnrechner {

class AppRepository;

QString native_path(const std::filesystem::path& path);

// Where a file dialog opens: the folder of the last export while it exists,
// else the user's documents folder, else the home folder; never the
// program's own data folder.
QString export_start_dir(const AppRepository& repository);
// Keeps the folder of a written or read file for the next dialog; a failed
// write only costs the remembered folder.
void remember_export_dir(const AppRepository& repository, const std::filesystem::path& file);

// The file to export to: a name typed without an extension gets ".csv", any
// other extension stays. The file dialog asked about replacing the name as
// typed only, so an existing file of the completed name is asked about here.
// Empty when the user keeps that file.
QString csv_export_path(QWidget* parent, const QString& chosen);

}  // namespace gewinnrechner
