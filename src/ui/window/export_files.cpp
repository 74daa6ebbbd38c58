#include "ui/window/export_files.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <optional>
#include <string>

#include "storage/repository.h"
#include "ui/common/dialogs.h"

namespace gewinnrechner {

namespace {

// The folder of the last CSV export.
const std::string LAST_EXPORT_DIR_KEY = "last_export_dir";

}  // namespace

QString native_path(const std::filesystem::path& path) {
    return QDir::toNativeSeparators(QString::fromStdString(path.string()));
}

QString export_start_dir(const AppRepository& repository) {
    const QString data_dir = QDir(native_path(repository.database.base_dir)).absolutePath();
    const auto usable = [&](const QString& dir) {
        return !dir.isEmpty() && QFileInfo(dir).isDir() && QDir(dir).absolutePath() != data_dir;
    };
    std::optional<std::string> last;
    try {
        last = repository.get_setting(LAST_EXPORT_DIR_KEY);
    } catch (const std::exception&) {
        // An unreadable setting only costs the remembered folder.
    }
    if (last && usable(QString::fromStdString(*last))) return QString::fromStdString(*last);
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (usable(documents)) return documents;
    return QDir::homePath();
}

void remember_export_dir(const AppRepository& repository, const std::filesystem::path& file) {
    try {
        repository.set_setting(LAST_EXPORT_DIR_KEY,
                               QFileInfo(QString::fromStdString(file.string())).absolutePath().toStdString());
    } catch (const std::exception&) {
        // The file is written or read; only the folder for next time is not kept.
    }
}

QString csv_export_path(QWidget* parent, const QString& chosen) {
    if (!QFileInfo(chosen).suffix().isEmpty()) return chosen;
    const QString path =
        chosen + (chosen.endsWith(u'.') ? QStringLiteral("csv") : QStringLiteral(".csv"));
    if (QFileInfo::exists(path) &&
        !dialogs().ask_yes_no(parent, QStringLiteral("CSV exportieren"),
                              QStringLiteral("Die Datei '%1' existiert bereits. Soll sie "
                                             "überschrieben werden?")
                                  .arg(QFileInfo(path).fileName()))) {
        return {};
    }
    return path;
}

}  // namespace gewinnrechner
