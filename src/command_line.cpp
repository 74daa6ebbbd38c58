/*
 * Turns the program's arguments into either an Arguments value or a text to print with an exit
 * status. parse_command_line first lengthens shortened option names, then lets QCommandLineParser
 * read the result, and last checks what the parser does not know: stray arguments and actions that
 * exclude each other. program_options is the one table behind parsing, prefix expansion and the
 * help's option list. Arguments pass through Qt as Latin-1 and the program's own texts as UTF-8,
 * so the two pairs of conversions must not be mixed.
 */
#include "command_line.h"

#include <QCommandLineParser>
#include <QStringList>

#include <algorithm>
#include <cstddef>

namespace gewinnrechner {

namespace {

// No line of the help is longer than this, so that it fits an 80-column
// terminal.
constexpr std::size_t HELP_WIDTH = 79;
// The option names end before this column at the latest; a longer name
// gets its description on the next line.
constexpr std::size_t MAX_DESCRIPTION_COLUMN = 32;

// These names are used both to register the options and to query them. The usage and help texts
// spell them out again, so a renamed option has to be changed there too.
const QString HELP = QStringLiteral("help");
const QString VERSION = QStringLiteral("version");
const QString DATA_DIR = QStringLiteral("data-dir");
const QString SMOKE_TEST = QStringLiteral("smoke-test");
const QString IMPORT_ARTICLES = QStringLiteral("import-articles");
const QString EXPORT_ARTICLES = QStringLiteral("export-articles");

// Arguments travel through Qt one byte per character, so that a path that
// is no valid UTF-8 comes back byte for byte.
QString from_bytes(const std::string& bytes) {
    // Each byte becomes the character with the same number: a UTF-8 "ü", bytes C3 BC, turns into
    // two characters here and into the same two bytes again in to_bytes.
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// Only for text that came from from_bytes or is plain ASCII; characters above U+00FF have no
// Latin-1 byte and would be lost.
std::string to_bytes(const QString& text) {
    const QByteArray bytes = text.toLatin1();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

std::string to_utf8(const QString& text) { return text.toStdString(); }

// Columns a UTF-8 text takes: one per character.
std::size_t columns(const std::string& text) {
    // Counts the bytes that do not continue a character (binary 10xxxxxx). The quotation mark „
    // has three bytes, of which only the first counts, so it takes one column.
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// `text` broken at blanks into lines of at most HELP_WIDTH columns; the first
// line starts after `first_indent` columns already written, the following
// ones with `indent` blanks.
std::string wrap(const std::string& text, std::size_t first_indent, std::size_t indent) {
    std::string result;
    std::size_t column = first_indent;
    bool line_empty = true;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(start, end - start);
        start = end + 1;
        // Several blanks in a row produce empty words, which are dropped, so they shrink to one
        // blank.
        if (word.empty()) continue;
        // The 1 is the blank before the word. At column 70 a word of 8 columns still fits (70 + 1
        // + 8 = 79), one of 9 moves to the next line. A word is never split, so one wider than the
        // space left after the indent overruns the width.
        if (!line_empty && column + 1 + columns(word) > HELP_WIDTH) {
            result += "\n" + std::string(indent, ' ');
            column = indent;
            line_empty = true;
        }
        if (!line_empty) {
            result += ' ';
            ++column;
        }
        result += word;
        column += columns(word);
        line_empty = false;
    }
    // The line break is added even for an empty text, so callers need not end the paragraph
    // themselves.
    return result + "\n";
}

// "-h, --help", "    --data-dir ORDNER": short names first, long names
// aligned below each other.
std::string option_names(const QCommandLineOption& option) {
    std::string shorts;
    std::string longs;
    for (const QString& name : option.names()) {
        std::string& list = name.size() == 1 ? shorts : longs;
        if (!list.empty()) list += ", ";
        list += (name.size() == 1 ? "-" : "--") + to_utf8(name);
    }
    // Four blanks stand in for "-h, ", which puts the long names in one column. The join relies on
    // every option having a long name, as all those in program_options do.
    std::string names = shorts.empty() ? "    " + longs : shorts + ", " + longs;
    if (!option.valueName().isEmpty()) names += " " + to_utf8(option.valueName());
    return names;
}

std::string usage_text(const std::string& program) {
    const std::string indent(std::string("Aufruf: ").size(), ' ');
    return "Aufruf: " + program + " [--data-dir ORDNER] [--smoke-test]\n" +
           indent + program + " [--data-dir ORDNER] --import-articles DATEI\n" +
           indent + program + " [--data-dir ORDNER] --export-articles DATEI\n" +
           indent + program + " -h | --help | -V | --version\n";
}

// The usage lines come first and the message after them, so the cause stands near the end of the
// terminal output. The absent Arguments value tells the caller that there is nothing to run.
ParseOutcome usage_error(const std::string& program, const std::string& message) {
    return ParseOutcome{std::nullopt,
                        usage_text(program) + program + ": Fehler: " + message + "\n" +
                            "Mehr dazu zeigt „" + program + " --help“.\n",
                        true, EXIT_USAGE};
}

std::string quoted(const std::string& text) { return "„" + text + "“"; }

// Matches short and long names exactly. The pointer refers into the caller's list, so that list
// must outlive it; null means the name is unknown.
const QCommandLineOption* find_option(const QList<QCommandLineOption>& options, const QString& name) {
    for (const QCommandLineOption& option : options) {
        if (option.names().contains(name)) return &option;
    }
    return nullptr;
}

// The argument in which QCommandLineParser found its first unknown option:
// "--name" or "--name=value" for a long one, the group of short options
// ("-platform") that holds a short one. Values of options are skipped.
std::string argument_with_unknown_option(const std::vector<std::string>& args, const QStringList& unknown,
                                         const QList<QCommandLineOption>& options) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // What follows "--" is positional, so it cannot hold the unknown option.
        if (arg == "--") break;
        if (arg.size() < 2 || arg[0] != '-') continue;
        if (arg[1] == '-') {
            const std::size_t equals = arg.find('=');
            const QString name = from_bytes(arg.substr(2, equals == std::string::npos ? std::string::npos : equals - 2));
            if (unknown.contains(name)) return arg;
            const QCommandLineOption* option = find_option(options, name);
            // A value given as a separate argument is skipped: in "--data-dir --foo" the second
            // part is the folder's name and not the option to blame.
            if (option != nullptr && !option->valueName().isEmpty() && equals == std::string::npos) ++i;
            continue;
        }
        // The whole group is returned as typed, because a single letter out of "-platform" would
        // puzzle the user.
        for (char c : arg.substr(1)) {
            if (unknown.contains(from_bytes(std::string(1, c)))) return arg;
        }
    }
    return unknown.isEmpty() ? std::string() : "-" + to_bytes(unknown.front());
}

}  // namespace

// The order here is the order in the help. A value name does more than label the help: the helpers
// above and the prefix expansion take an option with one to expect a value, and skip the next
// argument accordingly.
QList<QCommandLineOption> program_options() {
    return {
        QCommandLineOption({QStringLiteral("h"), HELP}, QStringLiteral("Diese Hilfe anzeigen und beenden")),
        QCommandLineOption({QStringLiteral("V"), VERSION},
                           QStringLiteral("Programmnamen und Version anzeigen und beenden")),
        QCommandLineOption(DATA_DIR, QStringLiteral("Optionales Verzeichnis für lokale Daten und SQLite-Datei"),
                           QStringLiteral("ORDNER")),
        QCommandLineOption(SMOKE_TEST, QStringLiteral("Startet die Anwendung kurz für einen lokalen Funktionstest "
                                                      "und beendet sie wieder")),
        QCommandLineOption(IMPORT_ARTICLES,
                           QStringLiteral("Importiert Artikel aus einer CSV-Datei ohne Fenster und zeigt eine "
                                          "Zusammenfassung; „-“ liest die Standardeingabe (Status 0: alle "
                                          "Zeilen importiert, 3: Zeilen abgelehnt, 1: Datei oder Speicher "
                                          "fehlerhaft)"),
                           QStringLiteral("DATEI")),
        QCommandLineOption(EXPORT_ARTICLES,
                           QStringLiteral("Exportiert die Artikelliste mit Ergebnissen als CSV-Datei ohne Fenster"),
                           QStringLiteral("DATEI")),
    };
}

// Works on a copy and touches only names, never values. Names that match nothing stay as they are
// for the parser to reject; an ambiguous one returns the original arguments and is reported
// through `ambiguous`, which may be null.
std::vector<std::string> expand_option_prefixes(const std::vector<std::string>& args,
                                                const QList<QCommandLineOption>& options, std::string* ambiguous) {
    std::vector<std::string> result = args;
    for (std::size_t i = 0; i < result.size(); ++i) {
        std::string& arg = result[i];
        if (arg == "--") break;
        if (arg.size() < 3 || arg.compare(0, 2, "--") != 0) continue;
        const std::size_t equals = arg.find('=');
        const std::string typed = arg.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
        if (typed.empty()) continue;
        const QString name = from_bytes(typed);
        const QCommandLineOption* option = find_option(options, name);
        // An exact name wins before prefixes are tried, so an option whose full name begins
        // another one stays usable.
        if (option == nullptr) {
            QStringList matches;
            for (const QCommandLineOption& candidate : options) {
                for (const QString& long_name : candidate.names()) {
                    // Single-letter names are no candidates for a prefix. The long names in
                    // program_options all start with different letters, so "--d" is enough for
                    // --data-dir; ambiguity arises once two options share a beginning.
                    if (long_name.size() > 1 && long_name.startsWith(name)) {
                        matches.append(long_name);
                        option = &candidate;
                    }
                }
            }
            if (matches.size() > 1) {
                if (ambiguous != nullptr) *ambiguous = arg;
                return args;
            }
            if (matches.size() == 1) {
                // The part from "=" on is kept unchanged: "--data=/tmp" becomes "--data-dir=/tmp".
                arg = "--" + to_bytes(matches.front()) + (equals == std::string::npos ? "" : arg.substr(equals));
            }
        }
        // The next argument is this option's value, whatever it looks like.
        if (option != nullptr && !option->valueName().isEmpty() && equals == std::string::npos) ++i;
    }
    return result;
}

std::string help_text(const std::string& program) {
    const QList<QCommandLineOption> options = program_options();
    std::size_t names_width = 0;
    for (const QCommandLineOption& option : options) {
        // Two blanks before the names and two after them. The widest entry, "    --import-articles
        // DATEI", has 27 columns, so the descriptions start after column 31 and have 48 columns
        // left.
        names_width = std::max(names_width, 2 + columns(option_names(option)) + 2);
    }
    const std::size_t description_column = std::min(names_width, MAX_DESCRIPTION_COLUMN);

    std::string text = usage_text(program);
    text += "\nLokaler Gewinnrechner für Shop, eBay und Amazon\n\n";
    text += wrap("Ohne --import-articles und --export-articles öffnet das Programm sein Fenster und läuft, bis "
                 "es geschlossen wird; mit einer der beiden Optionen arbeitet es ohne Fenster und beendet sich "
                 "danach.",
                 0, 0);
    text += "\nOptionen:\n";
    for (const QCommandLineOption& option : options) {
        std::string line = "  " + option_names(option);
        // Names that would leave less than two blanks get a line of their own, and the emptied
        // line is then padded in full. This also keeps the subtraction below from going under
        // zero, which would wrap around as it is unsigned.
        if (columns(line) + 2 > description_column) {
            text += line + "\n";
            line.clear();
        }
        line += std::string(description_column - columns(line), ' ');
        text += line + wrap(to_utf8(option.description()), description_column, description_column);
    }
    text += "\n";
    text += wrap("Eine lange Option darf auf einen eindeutigen Anfang gekürzt werden (--smoke, --data). Ein Wert "
                 "folgt als nächstes Argument oder nach „=“ (--data-dir=ORDNER). „--“ beendet die Optionen.",
                 0, 0);
    text += "\n";
    text += wrap("Ohne --data-dir liegen die Daten in $XDG_DATA_HOME/Tarvelin/Gewinnrechner, ohne "
                 "XDG_DATA_HOME in ~/.local/share/Tarvelin/Gewinnrechner.",
                 0, 0);
    text += "\n";
    // The numbers are written out and not taken from the exit constants, so a changed status has
    // to be changed here as well.
    text += "Exit-Status:\n"
            "  0  erledigt\n"
            "  1  Start, Datei oder Datenbank fehlgeschlagen\n"
            "  2  falscher Aufruf\n"
            "  3  Zeilen beim Import abgelehnt\n";
    return text;
}

std::string version_text() { return std::string("Gewinnrechner ") + GEWINNRECHNER_VERSION + "\n"; }

ParseOutcome parse_command_line(const std::string& program, const std::vector<std::string>& args) {
    const QList<QCommandLineOption> options = program_options();
    std::string ambiguous;
    const std::vector<std::string> expanded = expand_option_prefixes(args, options, &ambiguous);
    if (!ambiguous.empty()) return usage_error(program, "mehrdeutige Option " + quoted(ambiguous));

    QCommandLineParser parser;
    parser.addOptions(options);
    // The parser takes the first entry for the program name and does not read it as an option.
    QStringList arguments{from_bytes(program)};
    for (const std::string& arg : expanded) arguments.append(from_bytes(arg));
    // parse only reports failure, whereas process would print a message and end the program
    // itself. Errors therefore come before --help: "--help --foo" reports the unknown option.
    if (!parser.parse(arguments)) {
        if (!parser.unknownOptionNames().isEmpty()) {
            return usage_error(program, "unbekannte Option " +
                                            quoted(argument_with_unknown_option(
                                                expanded, parser.unknownOptionNames(), options)));
        }
        // Otherwise the last option read has its value missing or one it
        // does not take.
        const QString name = parser.optionNames().isEmpty() ? QString() : parser.optionNames().last();
        const QCommandLineOption* option = find_option(options, name);
        const std::string named = quoted((name.size() == 1 ? "-" : "--") + to_bytes(name));
        // "--data-dir" as the last argument ends here with ORDNER as the expected value;
        // "--smoke-test=1" falls through to the next message.
        if (option != nullptr && !option->valueName().isEmpty()) {
            return usage_error(program, "Option " + named + " erwartet einen Wert (" +
                                            to_utf8(option->valueName()) + ")");
        }
        if (option != nullptr) return usage_error(program, "Option " + named + " erwartet keinen Wert");
        return usage_error(program, to_utf8(parser.errorText()));
    }
    // Help and version are answered before the checks below, so they also work next to stray
    // arguments or conflicting actions.
    if (parser.isSet(HELP)) return ParseOutcome{std::nullopt, help_text(program), false, 0};
    if (parser.isSet(VERSION)) return ParseOutcome{std::nullopt, version_text(), false, 0};
    if (!parser.positionalArguments().isEmpty()) {
        return usage_error(program, "unerwartetes Argument " + quoted(to_bytes(parser.positionalArguments().front())));
    }

    Arguments result;
    // isSet keeps an absent option apart from an empty value: "--data-dir=" yields an empty path,
    // no option at all leaves the field unset. Of a repeated option, value returns the last one.
    if (parser.isSet(DATA_DIR)) result.data_dir = to_bytes(parser.value(DATA_DIR));
    result.smoke_test = parser.isSet(SMOKE_TEST);
    if (parser.isSet(IMPORT_ARTICLES)) result.import_articles = to_bytes(parser.value(IMPORT_ARTICLES));
    if (parser.isSet(EXPORT_ARTICLES)) result.export_articles = to_bytes(parser.value(EXPORT_ARTICLES));
    // An action counts as soon as its option is given, even with an empty file name. --data-dir is
    // no action and goes with each of them.
    const int actions = (result.import_articles ? 1 : 0) + (result.export_articles ? 1 : 0) +
                        (result.smoke_test ? 1 : 0);
    if (actions > 1) {
        return usage_error(program, "--import-articles, --export-articles und --smoke-test schließen einander aus");
    }
    return ParseOutcome{result, {}, false, 0};
}

}  // namespace gewinnrechner
