#pragma once

// What the user learns when the program cannot start: the German text on
// standard error, and, for a start from a desktop launcher where nobody
// reads standard error, the same text in an error box.

#include <exception>
#include <filesystem>
#include <optional>

namespace gewinnrechner {

// Prints the start-up failure on standard error and, unless `smoke_test`,
// shows it in a modal error box (through dialogs()). `database_path` is the
// database file when it is known.
void report_startup_failure(const std::exception& error,
                            const std::optional<std::filesystem::path>& database_path, bool smoke_test);

}  // namespace gewinnrechner
