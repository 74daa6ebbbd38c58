// The command line read in the process: GNU conventions (abbreviations,
// "=", "--", "-" as a value), help and version, and the usage errors with
// what they name.

#include <gtest/gtest.h>

#include <QCommandLineOption>

#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "command_line.h"

namespace gewinnrechner {
namespace {

// One command line that must be read without error. The fields after args have defaults and are
// filled by position, so a row ends at its last field that differs: DashAsImportFile has to spell
// out std::nullopt and false to reach import_articles. A new field belongs at the end, or the
// values in existing rows shift.
struct ParseCase {
    const char* name;
    std::vector<std::string> args;
    // Read successfully: the arguments expected.
    std::optional<std::string> data_dir = std::nullopt;
    bool smoke_test = false;
    std::optional<std::string> import_articles = std::nullopt;
    std::optional<std::string> export_articles = std::nullopt;
};

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of
// ParseCase.
void PrintTo(const ParseCase& c, std::ostream* out) { *out << c.name; }

class ReadArguments : public testing::TestWithParam<ParseCase> {};

TEST_P(ReadArguments, GivesTheOptionsValues) {
    const ParseCase& c = GetParam();
    const ParseOutcome outcome = parse_command_line("gewinnrechner", c.args);
    // Ends the case here if the line was refused, since the checks below dereference arguments;
    // the streamed output then shows the usage error.
    ASSERT_TRUE(outcome.arguments.has_value()) << outcome.output;
    EXPECT_EQ(outcome.exit_status, 0);
    EXPECT_EQ(outcome.output, "");
    // Optionals are compared, so an option not given differs from one given without text: the case
    // Nothing expects std::nullopt, EmptyValue a string of length 0.
    EXPECT_EQ(outcome.arguments->data_dir, c.data_dir);
    EXPECT_EQ(outcome.arguments->smoke_test, c.smoke_test);
    EXPECT_EQ(outcome.arguments->import_articles, c.import_articles);
    EXPECT_EQ(outcome.arguments->export_articles, c.export_articles);
}

// The lambda at the end makes each case's name part of the test name, so the names must be unique
// in this list and free of blanks and hyphens.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadArguments,
    testing::Values(
        ParseCase{"Nothing", {}},
        ParseCase{"ValueAsNextArgument", {"--data-dir", "daten"}, "daten"},
        ParseCase{"ValueAfterEquals", {"--data-dir=daten"}, "daten"},
        ParseCase{"EmptyValue", {"--data-dir="}, ""},
        ParseCase{"LastOccurrenceCounts", {"--data-dir", "a", "--smoke-test", "--data-dir=b"}, "b", true},
        ParseCase{"Abbreviations", {"--smoke", "--data", "d"}, "d", true},
        ParseCase{"AbbreviationWithEquals", {"--imp=a.csv", "--d=x"}, "x", false, "a.csv"},
        ParseCase{"DashAsImportFile", {"--import-articles", "-"}, std::nullopt, false, "-"},
        ParseCase{"DashAsImportFileAfterEquals", {"--import-articles=-"}, std::nullopt, false, "-"},
        // The next argument is the value, whatever it looks like.
        ParseCase{"ValueThatLooksLikeAnOption", {"--data-dir", "--smoke-test"}, "--smoke-test"},
        ParseCase{"ValueThatLooksLikeAnAbbreviation", {"--export-articles", "--smo"}, std::nullopt, false,
                  std::nullopt, "--smo"},
        ParseCase{"DoubleDashAtTheEnd", {"--smoke-test", "--"}, std::nullopt, true},
        // A path that is no UTF-8 comes back byte for byte.
        ParseCase{"BytesOfAPath", {"--data-dir", "/tmp/d\xE4ten\xFF"}, "/tmp/d\xE4ten\xFF"},
        ParseCase{"Umlauts", {"--export-articles", "Übersicht für Jänner.csv"}, std::nullopt, false, std::nullopt,
                  "Übersicht für Jänner.csv"}),
    [](const auto& info) { return std::string(info.param.name); });

// One command line that must be refused. An unknown option is named in message as it was typed,
// value included: --unbekannt=1 keeps its =1, while a known switch with a value is named without
// it.
struct ErrorCase {
    const char* name;
    std::vector<std::string> args;
    // The error line after "gewinnrechner: Fehler: ".
    std::string message;
};

void PrintTo(const ErrorCase& c, std::ostream* out) { *out << c.name; }

class UsageErrors : public testing::TestWithParam<ErrorCase> {};

TEST_P(UsageErrors, NameTheArgumentOnStandardErrorWithStatusTwo) {
    const ErrorCase& c = GetParam();
    const ParseOutcome outcome = parse_command_line("gewinnrechner", c.args);
    EXPECT_FALSE(outcome.arguments.has_value());
    EXPECT_EQ(outcome.exit_status, EXIT_USAGE);
    EXPECT_TRUE(outcome.to_standard_error);
    EXPECT_TRUE(outcome.output.starts_with("Aufruf: gewinnrechner [--data-dir ORDNER] [--smoke-test]\n"))
        << outcome.output;
    // The line breaks on both sides of the message make the whole line count: further words behind
    // the message would fail the search.
    EXPECT_NE(outcome.output.find("\ngewinnrechner: Fehler: " + c.message + "\n"), std::string::npos)
        << outcome.output;
    EXPECT_TRUE(outcome.output.ends_with("Mehr dazu zeigt „gewinnrechner --help“.\n")) << outcome.output;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UsageErrors,
    testing::Values(
        ErrorCase{"UnknownLongOption", {"--unbekannt"}, "unbekannte Option „--unbekannt“"},
        ErrorCase{"UnknownLongOptionWithValue", {"--unbekannt=1"}, "unbekannte Option „--unbekannt=1“"},
        // Qt's own options are not taken either; the group of short options
        // is named as typed.
        ErrorCase{"QtOption", {"-platform", "offscreen"}, "unbekannte Option „-platform“"},
        ErrorCase{"UnknownAfterAValueThatLooksLikeOne", {"--data-dir", "-x", "-y"}, "unbekannte Option „-y“"},
        ErrorCase{"Positional", {"datei.txt"}, "unerwartetes Argument „datei.txt“"},
        ErrorCase{"DashAlone", {"-"}, "unerwartetes Argument „-“"},
        ErrorCase{"OptionAfterDoubleDash", {"--", "--smoke-test"}, "unerwartetes Argument „--smoke-test“"},
        ErrorCase{"MissingDirectory", {"--data-dir"}, "Option „--data-dir“ erwartet einen Wert (ORDNER)"},
        ErrorCase{"MissingFile", {"--smoke", "--import-articles"},
                  "Option „--import-articles“ erwartet einen Wert (DATEI)"},
        ErrorCase{"ValueForASwitch", {"--smoke-test=ja"}, "Option „--smoke-test“ erwartet keinen Wert"},
        ErrorCase{"ValueForVersion", {"--version=2"}, "Option „--version“ erwartet keinen Wert"},
        ErrorCase{"HelpDoesNotHideAnError", {"--help", "--unbekannt"}, "unbekannte Option „--unbekannt“"},
        ErrorCase{"TwoActions", {"--import-articles", "a.csv", "--export-articles", "b.csv"},
                  "--import-articles, --export-articles und --smoke-test schließen einander aus"},
        ErrorCase{"ActionAndSmokeTest", {"--smoke-test", "--exp", "b.csv"},
                  "--import-articles, --export-articles und --smoke-test schließen einander aus"}),
    [](const auto& info) { return std::string(info.param.name); });

// Help and version win over the options around them and even over a stray positional argument, as
// in datei -h. An unknown option is stronger: --help --unbekannt is a usage error among the cases
// of UsageErrors.
TEST(HelpAndVersion, GoToStandardOutputWithStatusZero) {
    const struct {
        std::vector<std::string> args;
        bool help;
    } cases[] = {
        {{"-h"}, true},          {{"--help"}, true},       {{"--he"}, true},
        {{"--data-dir", "d", "--help"}, true},             {{"datei", "-h"}, true},
        {{"-V"}, false},         {{"--version"}, false},   {{"--vers"}, false},
        {{"--smoke-test", "-V"}, false},
    };
    for (const auto& c : cases) {
        const ParseOutcome outcome = parse_command_line("gewinnrechner", c.args);
        EXPECT_FALSE(outcome.arguments.has_value()) << c.args.front();
        EXPECT_EQ(outcome.exit_status, 0) << c.args.front();
        EXPECT_FALSE(outcome.to_standard_error) << c.args.front();
        EXPECT_EQ(outcome.output, c.help ? help_text("gewinnrechner") : version_text()) << c.args.front();
    }
    EXPECT_EQ(version_text(), std::string("Gewinnrechner ") + GEWINNRECHNER_VERSION + "\n");
}

// Columns of a UTF-8 line: one per character.
std::size_t columns(const std::string& line) {
    std::size_t count = 0;
    // A UTF-8 byte of the form 10xxxxxx continues a character and adds nothing. The ü in „für“
    // takes the two bytes 0xC3 0xBC and the second is skipped, so four bytes count as 3.
    for (char c : line) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return count;
}

TEST(HelpText, GermanWithGermanPlaceholdersAndWithin80Columns) {
    const std::string help = help_text("gewinnrechner");
    std::istringstream lines(help);
    std::string line;
    while (std::getline(lines, line)) {
        // The limit is 79, one less than the width in the test's name, so a full line leaves the
        // last of 80 columns free.
        EXPECT_LE(columns(line), 79u) << line;
        EXPECT_FALSE(line.ends_with(" ")) << line;
    }
    for (const char* text :
         {"Aufruf: gewinnrechner [--data-dir ORDNER] [--smoke-test]\n",
          "        gewinnrechner -h | --help | -V | --version\n", "\nLokaler Gewinnrechner für Shop, eBay und Amazon\n",
          "\nOptionen:\n", "  -h, --help ", "  -V, --version ", "      --data-dir ORDNER ",
          "      --smoke-test ", "      --import-articles DATEI ", "      --export-articles DATEI ",
          "Optionales Verzeichnis für lokale Daten und", "„-“", "„--“ beendet die Optionen.", "XDG_DATA_HOME",
          "\nExit-Status:\n  0  erledigt\n"}) {
        EXPECT_NE(help.find(text), std::string::npos) << text << "\n" << help;
    }
    // The descriptions start in one column, continued lines below them.
    const std::size_t column = help.find("Diese Hilfe") - help.rfind('\n', help.find("Diese Hilfe")) - 1;
    // Same arithmetic as for column: the bytes between the preceding line break and the text are
    // the difference of the two positions less one. What stands before the descriptions is ASCII,
    // so bytes equal columns here.
    const std::size_t data_dir = help.find("Optionales Verzeichnis");
    EXPECT_EQ(data_dir - help.rfind('\n', data_dir) - 1, column);
    const std::size_t continued = help.find("\n", data_dir) + 1;
    // The description breaks after „und“, so the next line must be exactly column blanks and then
    // the S of SQLite-Datei. One blank more or less shifts the S and fails.
    EXPECT_EQ(help.substr(continued, column + 1), std::string(column, ' ') + "S") << help;
}

TEST(OptionPrefixes, ExpandOnlyWhereOneOptionIsNamed) {
    // Two names share the beginning import-, so --import fits both and --import-a just one. These
    // two take a value and smoke-test does not, which decides whether the argument after the
    // option is left alone.
    const QList<QCommandLineOption> options = {
        QCommandLineOption(QStringLiteral("import-articles"), QString(), QStringLiteral("DATEI")),
        QCommandLineOption(QStringLiteral("import-presets"), QString(), QStringLiteral("DATEI")),
        QCommandLineOption(QStringLiteral("smoke-test")),
    };
    std::string ambiguous;
    // --import-p takes the next argument as its value, so --im passes through untouched and is not
    // reported, although it would fit two options. Behind -- nothing is expanded, so the last
    // --smo stays short.
    EXPECT_EQ(expand_option_prefixes({"--import-a=x", "--smo", "--import-p", "--im", "--", "--smo"}, options,
                                     &ambiguous),
              (std::vector<std::string>{"--import-articles=x", "--smoke-test", "--import-presets", "--im", "--",
                                        "--smo"}))
        << "stops at the value of --import-p";
    EXPECT_EQ(ambiguous, "");
    // One ambiguous prefix leaves the whole list as it came: --smo would be clear on its own but
    // is not expanded either. The argument is reported as typed, with its =a.
    EXPECT_EQ(expand_option_prefixes({"--smo", "--import=a"}, options, &ambiguous),
              (std::vector<std::string>{"--smo", "--import=a"}));
    EXPECT_EQ(ambiguous, "--import=a");
    // Unknown names stay for the parser to refuse.
    ambiguous.clear();
    // --smoke-tests is longer than the option's name and so no prefix of it; -s has a single dash
    // and is not matched against the long names. Neither counts as ambiguous.
    EXPECT_EQ(expand_option_prefixes({"--x", "-s", "--smoke-tests"}, options, &ambiguous),
              (std::vector<std::string>{"--x", "-s", "--smoke-tests"}));
    EXPECT_EQ(ambiguous, "");
}

}  // namespace
}  // namespace gewinnrechner
