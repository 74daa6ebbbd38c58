#pragma once

// The program's actions without a window: importing the article list from a
// CSV file and exporting it, on the same store the window uses.

#include <filesystem>
#include <optional>
#include <ostream>

namespace gewinnrechner {

// Exit statuses of the actions.
inline constexpr int EXIT_ACTION_DONE = 0;
inline constexpr int EXIT_ACTION_FAILED = 1;     // file unreadable, store failed
inline constexpr int EXIT_ROWS_REFUSED = 3;      // the good rows are imported

// Imports the file into the store in `data_dir` (the default data directory
// when absent), reading it once ("-" is standard input; pipes work) inside
// one transaction, and writes a German summary to `out`: the encoding and
// separator taken, new, changed and unchanged articles, the refused rows
// with line, column and reason. Failures go to `err`; a file found
// unreadable on the way stores nothing.
int import_articles_action(const std::optional<std::filesystem::path>& data_dir,
                           const std::filesystem::path& file, std::ostream& out, std::ostream& err);

// Writes the article list with its figures (presets, goal and default VAT
// rate as the list has them) to `file`.
int export_articles_action(const std::optional<std::filesystem::path>& data_dir,
                           const std::filesystem::path& file, std::ostream& out, std::ostream& err);

}  // namespace gewinnrechner
