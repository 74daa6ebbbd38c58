/*
 * Chooses the folder a file dialog starts in and completes the name it hands back. The stored
 * folder is read once into memory, checked afresh for each dialog, and replaced in memory before
 * the writer gets it, so the next dialog sees it even while the setting is still pending.
 */
#include "ui/window/export_files.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <optional>
#include <string>

#include "storage/repository.h"
#include "ui/common/dialogs.h"
#include "ui/window/pending_setting_writer.h"

namespace gewinnrechner {

namespace {

// The folder of the last CSV export.
const std::string LAST_EXPORT_DIR_KEY = "last_export_dir";

}  // namespace

QString native_path(const std::filesystem::path& path) {
    return QDir::toNativeSeparators(QString::fromStdString(path.string()));
}

// Both references are kept, so the repository and the writer must outlive this object.
DialogFolder::DialogFolder(const AppRepository& repository, PendingSettingWriter& writer)
    : repository_(repository), writer_(writer) {
    try {
        if (const auto stored = repository.get_setting(LAST_EXPORT_DIR_KEY)) {
            remembered_ = QString::fromStdString(*stored);
        }
    } catch (const std::exception&) {
        // An unreadable setting only costs the remembered folder.
    }
}

QString DialogFolder::start_dir() const {
    const QString data_dir = QDir(native_path(repository_.database.base_dir)).absolutePath();
    const auto usable = [&](const QString& dir) {
        // Both sides are absolute paths, so a different spelling of the data folder, such as a
        // relative one, still matches.
        return !dir.isEmpty() && QFileInfo(dir).isDir() && QDir(dir).absolutePath() != data_dir;
    };
    if (usable(remembered_)) return remembered_;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (usable(documents)) return documents;
    return QDir::homePath();
}

void DialogFolder::remember(const std::filesystem::path& file) {
    remembered_ = QFileInfo(QString::fromStdString(file.string())).absolutePath();
    // Kept pending while the database is locked; the file is written or
    // read either way.
    writer_.store_setting(LAST_EXPORT_DIR_KEY, remembered_.toStdString(),
                          QStringLiteral("das zuletzt genutzte Verzeichnis für Import und Export"));
}

// An empty name would become ".csv", so the caller handles a cancelled dialog first.
QString csv_export_path(QWidget* parent, const QString& chosen) {
    if (!QFileInfo(chosen).suffix().isEmpty()) return chosen;
    // "liste" and "liste." both become "liste.csv"; "liste.2024" has the suffix "2024" and was
    // returned above.
    const QString path =
        chosen + (chosen.endsWith(u'.') ? QStringLiteral("csv") : QStringLiteral(".csv"));
    if (QFileInfo::exists(path) &&
        !dialogs().ask_yes_no(parent, QStringLiteral("CSV exportieren"),
                              QStringLiteral("Die Datei '%1' existiert bereits. Soll sie "
                                             "überschrieben werden?")
                                  .arg(QFileInfo(path).fileName()))) {
        // The caller takes the empty name as a cancel and writes nothing.
        return {};
    }
    return path;
}

}  // namespace gewinnrechner
