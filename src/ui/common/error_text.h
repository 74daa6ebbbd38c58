#pragma once

// German words for the failures of the store and the file system: a short
// explanation of what went wrong and what to do, put in front of the
// facility's own message, which stays as it was.

#include <QString>
#include <exception>
#include <filesystem>
#include <optional>

namespace gewinnrechner {

// The explanation alone, chosen by the kind of failure: SQLite's error code
// (locked, full, read-only, not a database, damaged, disk I/O, cannot open,
// ...), the file system's error number, or a stored value that cannot be read.
QString error_explanation(const std::exception& error);

// The text of an error box: the explanation, then the original message.
QString error_text(const std::exception& error);

// Title of the box and first words of the line on standard error when the
// program cannot start.
QString startup_failure_title();

// The text that says why the program cannot start: the explanation, the
// database file (when known) and the original message.
QString startup_failure_text(const std::exception& error,
                             const std::optional<std::filesystem::path>& database_path);

}  // namespace gewinnrechner
