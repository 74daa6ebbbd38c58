#pragma once

// The database file and SQLite's companion files next to it must be plain
// files. A named pipe there would block the first read for good, a folder
// would fail with a misleading disk error; both are refused before SQLite
// opens anything.

#include <SQLiteCpp/Exception.h>

#include <filesystem>
#include <string_view>

namespace gewinnrechner {

// What stands where a plain file (or nothing) belongs.
enum class FileKind { DIRECTORY, FIFO, SOCKET, DEVICE, OTHER };

// Carries SQLite's code for a file that cannot be opened (SQLITE_CANTOPEN);
// `path` is the file found (the database or a companion file), `database_path`
// the database file it belongs to.
class NotAPlainFileError : public SQLite::Exception {
public:
    NotAPlainFileError(std::filesystem::path path, std::filesystem::path database_path, FileKind kind);

    const std::filesystem::path path;
    const std::filesystem::path database_path;
    const FileKind kind;
};

// The suffixes of SQLite's companion files ("-journal", "-wal", "-shm").
inline constexpr std::string_view DATABASE_COMPANION_SUFFIXES[] = {"-journal", "-wal", "-shm"};

// Throws NotAPlainFileError when the database file or one of its companion
// files exists and is not a regular file, symlinks followed. Looks only at
// the file's status and never opens it; a missing file, and a path whose
// status cannot be read, pass (SQLite then reports its own error).
void require_plain_database_files(const std::filesystem::path& database_path);

}  // namespace gewinnrechner
