#pragma once

// The program's command line: its options, their German help and the
// outcome of reading them. Qt's QCommandLineParser does the parsing; it
// needs no application object, so the command line is read before any
// window or display exists.

#include <optional>
#include <string>
#include <vector>

#include <QCommandLineOption>
#include <QList>

namespace gewinnrechner {

// Exit status of a usage error (unknown option, missing value, ...).
inline constexpr int EXIT_USAGE = 2;

// The options the program was started with.
struct Arguments {
    std::optional<std::string> data_dir;
    bool smoke_test = false;
    // Actions without a window; "-" as the import file is passed on as it is.
    std::optional<std::string> import_articles;
    std::optional<std::string> export_articles;
};

// The outcome of reading the command line: the arguments, or the text to
// print (help, version, usage error) and the status to end with.
struct ParseOutcome {
    std::optional<Arguments> arguments;
    std::string output;
    bool to_standard_error = false;
    int exit_status = 0;
};

// The program's options with their German descriptions and placeholders,
// in the order of the help text.
QList<QCommandLineOption> program_options();

// Replaces a long option shortened to a prefix that names exactly one of
// `options` by its full name ("--smoke" -> "--smoke-test", "--data=x" ->
// "--data-dir=x"). Values of options are left alone, and so is everything
// after "--". Returns the ambiguous argument in `ambiguous` (and the list
// unchanged) when a prefix names more than one option.
std::vector<std::string> expand_option_prefixes(const std::vector<std::string>& args,
                                                const QList<QCommandLineOption>& options,
                                                std::string* ambiguous = nullptr);

// The usage lines, description, options and notes, wrapped to fit 80
// columns; `program` is the name in the usage lines.
std::string help_text(const std::string& program);

// The program's name and version, one line.
std::string version_text();

// Reads `args` (the arguments after the program's own name). `program`
// names the program in the usage line of an error.
ParseOutcome parse_command_line(const std::string& program, const std::vector<std::string>& args);

}  // namespace gewinnrechner
