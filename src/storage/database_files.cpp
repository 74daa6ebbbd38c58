/*
 * Tests the database path and then each companion path with stat, and throws at the first one that
 * exists as something other than a regular file. The error derives from SQLite::Exception and
 * builds its English message from the kind found, so a handler for SQLite errors catches it too.
 * Nothing is remembered between calls; a pass describes only the moment of the check.
 */
#include "storage/database_files.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <string>
#include <utility>

namespace gewinnrechner {

namespace {

std::string_view _kind_text(FileKind kind) {
    switch (kind) {
        case FileKind::DIRECTORY: return "a directory";
        case FileKind::FIFO: return "a named pipe (FIFO)";
        case FileKind::SOCKET: return "a socket";
        case FileKind::DEVICE: return "a device";
        case FileKind::OTHER: break;
    }
    return "no regular file";
}

void _require_plain(const std::filesystem::path& path, const std::filesystem::path& database_path) {
    struct stat info {};
    // stat follows symlinks and never opens the file.
    if (::stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode)) return;
    FileKind kind = FileKind::OTHER;
    if (S_ISDIR(info.st_mode)) {
        kind = FileKind::DIRECTORY;
    } else if (S_ISFIFO(info.st_mode)) {
        kind = FileKind::FIFO;
    } else if (S_ISSOCK(info.st_mode)) {
        kind = FileKind::SOCKET;
    } else if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) {
        kind = FileKind::DEVICE;
    }
    throw NotAPlainFileError(path, database_path, kind);
}

}  // namespace

// The base class is initialized first, so its message reads path_ before the member below moves it
// away.
NotAPlainFileError::NotAPlainFileError(std::filesystem::path path_, std::filesystem::path database_path_,
                                       FileKind kind_)
    : SQLite::Exception("unable to open database file: " + path_.string() + " is " +
                            std::string(_kind_text(kind_)) + ", not a regular file",
                        SQLITE_CANTOPEN),
      path(std::move(path_)),
      database_path(std::move(database_path_)),
      kind(kind_) {}

void require_plain_database_files(const std::filesystem::path& database_path) {
    _require_plain(database_path, database_path);
    for (const std::string_view suffix : DATABASE_COMPANION_SUFFIXES) {
        std::filesystem::path companion = database_path;
        // += appends without a separator: "a/x.db" becomes "a/x.db-wal", where /= would name an
        // entry inside a folder.
        companion += suffix;
        _require_plain(companion, database_path);
    }
}

}  // namespace gewinnrechner
