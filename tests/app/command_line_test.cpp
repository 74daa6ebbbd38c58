// The built program on its command line: help, usage errors, data
// directories and the smoke-test start.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <SQLiteCpp/SQLiteCpp.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "program_run.h"

namespace gewinnrechner {
namespace {

namespace fs = std::filesystem;

using program_run::ProcessRun;
using program_run::quoted;
using program_run::read_file;

// The tests run the built program as a process of its own and look at its exit status, its two
// output streams and the files it leaves. Input files, data folders and the home directory all lie
// under root_, so a run that creates something in the wrong place can be noticed there.
class CommandLineTest : public program_run::ProgramTest {
protected:
    CommandLineTest() : ProgramTest("gewinnrechner-cli-") {}

    // The commands below begin with cd into root/work, and the && after it would keep the program
    // from running if the folder were missing. It is made after the base class has set up.
    void SetUp() override {
        ProgramTest::SetUp();
        fs::create_directories(root_ / "work");
    }

    // Runs the program in root/work with HOME at root/home and without
    // XDG_DATA_HOME (so the default data directory would land there) on the
    // offscreen platform; `environment` adds or overrides variables
    // ("NAME=value ...", quoted).
    ProcessRun run(const std::vector<std::string>& args, const std::string& environment = "") {
        // env applies its assignments from left to right and the last one for a name wins, so
        // environment comes after the fixed ones and can set XDG_DATA_HOME despite -u.
        // detect_leaks=0 switches off the leak report of AddressSanitizer builds, which would add
        // to standard error and change the exit status.
        return program_run::run("cd " + quoted((root_ / "work").string()) + " && env -u XDG_DATA_HOME HOME=" +
                                    quoted((root_ / "home").string()) +
                                    " QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 " + environment + " " +
                                    quoted(GEWINNRECHNER_PROGRAM),
                                args, root_);
    }

    // Runs the program in root/work under an empty environment plus
    // `environment`.
    ProcessRun run_in_empty_environment(const std::vector<std::string>& args, const std::string& environment) {
        // Unlike run(), this sets no HOME, no Qt platform and no ASAN_OPTIONS by itself. The cd
        // comes first, so GEWINNRECHNER_PROGRAM has to be a path that still holds in root/work,
        // such as an absolute one.
        return program_run::run("cd " + quoted((root_ / "work").string()) + " && env -i " + environment + " " +
                                    quoted(GEWINNRECHNER_PROGRAM),
                                args, root_);
    }

    // Looks for .local, the topmost folder on the way to the default data directory, so that a
    // path made only in part counts as well.
    bool default_data_dir_exists() const { return fs::exists(root_ / "home" / ".local"); }

    // SQLiteCpp opens the file read-only by default, so a missing database throws instead of being
    // created empty; callers check first that it exists.
    static int preset_count(const fs::path& database) {
        SQLite::Database db(database.string());
        return db.execAndGet("SELECT COUNT(*) FROM presets").getInt();
    }
};

TEST_F(CommandLineTest, HelpPrintsTextsAndCreatesNothing) {
    for (const std::string option : {"--help", "-h", "--he"}) {
        // The option follows a --data-dir with a value, so the run knows a folder it could create.
        // Both that folder and the default one must be missing afterwards.
        const ProcessRun r = run({"--data-dir", (root_ / "data").string(), option});
        EXPECT_EQ(r.status, 0) << option;
        EXPECT_NE(r.out.find("Lokaler Gewinnrechner für Shop, eBay und Amazon"), std::string::npos);
        EXPECT_NE(r.out.find("--data-dir ORDNER"), std::string::npos);
        // The descriptions are wrapped: read with their line breaks and
        // indents as single blanks.
        std::string unwrapped;
        // A line break followed by blanks becomes one blank: „Daten und“, the break and the indent
        // before „SQLite-Datei“ are read as „Daten und SQLite-Datei“. A break before another
        // character or at the end of the text stays. The inner loop leaves i on the last blank,
        // and the outer ++i moves past it.
        for (std::size_t i = 0; i < r.out.size(); ++i) {
            if (r.out[i] == '\n' && i + 1 < r.out.size() && r.out[i + 1] == ' ') {
                while (i + 1 < r.out.size() && r.out[i + 1] == ' ') ++i;
                unwrapped += ' ';
            } else {
                unwrapped += r.out[i];
            }
        }
        EXPECT_NE(unwrapped.find("Optionales Verzeichnis für lokale Daten und SQLite-Datei"),
                  std::string::npos);
        EXPECT_NE(unwrapped.find("Startet die Anwendung kurz für einen lokalen Funktionstest und "
                                 "beendet sie wieder"),
                  std::string::npos);
        EXPECT_NE(r.out.find("gewinnrechner"), std::string::npos);
        EXPECT_EQ(r.err, "");
        EXPECT_FALSE(fs::exists(root_ / "data"));
        EXPECT_FALSE(default_data_dir_exists());
    }
}

TEST_F(CommandLineTest, UsageErrorsEndWithStatusTwoAndCreateNothing) {
    // named is the part of the message that tells the user which argument was refused. It is
    // searched for, not compared; UsageErrors checks the exact wording in the process.
    const struct {
        std::vector<std::string> args;
        std::string named;
    } cases[] = {
        {{"--unbekannt"}, "--unbekannt"},
        {{"datei.txt"}, "datei.txt"},
        {{"--smoke-test", "extra"}, "extra"},
        {{"-platform", "offscreen"}, "-platform"},
        {{"--data-dir"}, "--data-dir"},
        {{"--smoke-test=ja"}, "--smoke-test"},
    };
    for (const auto& c : cases) {
        const ProcessRun r = run(c.args);
        EXPECT_EQ(r.status, 2) << c.named;
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("Aufruf: gewinnrechner"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
        EXPECT_FALSE(default_data_dir_exists());
    }
}

TEST_F(CommandLineTest, SmokeTestWithNewNestedDataDirectory) {
    const fs::path data = root_ / "a" / "b" / "c";
    // Both options are abbreviated, and none of the three nested folders exists yet, so the start
    // has to make the whole path.
    const ProcessRun r = run({"--smoke", "--data", data.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    ASSERT_TRUE(fs::exists(data / "gewinnrechner.db"));
    EXPECT_EQ(preset_count(data / "gewinnrechner.db"), 3);
    EXPECT_FALSE(default_data_dir_exists());
}

TEST_F(CommandLineTest, RelativeDataDirectoryAndLastOccurrenceCounts) {
    // The relative path is taken from the working directory root/work. The first --data-dir is
    // dropped without a trace: its folder erst must not even be made.
    const ProcessRun r = run({"--data-dir=erst", "--smoke-test", "--data-dir", "relativ/daten"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::exists(root_ / "work" / "relativ" / "daten" / "gewinnrechner.db"));
    EXPECT_FALSE(fs::exists(root_ / "work" / "erst"));
}

TEST_F(CommandLineTest, WithoutDataDirectoryTheHomeDirectoryRuleApplies) {
    const ProcessRun r = run({"--smoke-test"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::exists(root_ / "home" / ".local" / "share" / "Tarvelin" / "Gewinnrechner" /
                           "gewinnrechner.db"));
}

TEST_F(CommandLineTest, DataDirectoryThatIsAFileFailsWithAClearMessage) {
    const fs::path file = root_ / "eine-datei";
    // The temporary stream is closed at the end of the statement, so the text is in the file
    // before the program starts. Other tests here write their input files in the same way.
    std::ofstream(file) << "kein Verzeichnis";
    const ProcessRun r = run({"--smoke-test", "--data-dir", file.string()});
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("Gewinnrechner konnte nicht starten: Der Datenordner „" + file.string() +
                         "“ lässt sich nicht anlegen. Im Pfad steht eine Datei, wo ein Ordner sein müsste."),
              std::string::npos)
        << r.err;
    EXPECT_EQ(read_file(file), "kein Verzeichnis");
}

// The actions without a window name the data folder that cannot be made,
// not the file they were given.
TEST_F(CommandLineTest, ArticleActionsNameTheDataFolderThatCannotBeMade) {
    const fs::path file = root_ / "eine-datei";
    std::ofstream(file) << "kein Verzeichnis";
    const fs::path csv = root_ / "artikel.csv";
    std::ofstream(csv) << "SKU\nA\n";
    // In the third case the file stands in the middle of the path: the folder unter cannot be made
    // beneath it, and the message names the full path that was asked for.
    const struct {
        std::string option;
        std::string action;
        fs::path data;
    } cases[] = {
        {"--import-articles", "Artikel importieren", file},
        {"--export-articles", "Artikel exportieren", file},
        {"--import-articles", "Artikel importieren", file / "unter"},
    };
    for (const auto& c : cases) {
        const ProcessRun r = run({"--data-dir", c.data.string(), c.option, csv.string()});
        EXPECT_EQ(r.status, 1) << c.data;
        // The action has to come first on standard error, with no other output before it; hence
        // starts_with and not find.
        EXPECT_TRUE(r.err.starts_with(c.action + ": Der Datenordner „" + c.data.string() +
                                      "“ lässt sich nicht anlegen. Im Pfad steht eine Datei, wo ein Ordner"))
            << r.err;
        EXPECT_EQ(r.err.find(csv.string()), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(read_file(file), "kein Verzeichnis");
    EXPECT_EQ(read_file(csv), "SKU\nA\n");
}

TEST_F(CommandLineTest, DefaultDataDirectoryFollowsAnAbsoluteXdgDataHome) {
    const fs::path xdg = root_ / "xdg";
    const fs::path home_default = root_ / "home" / ".local" / "share" / "Tarvelin" / "Gewinnrechner";
    // An export needs no window but still opens the store, which is enough to show where the
    // database lands.
    ProcessRun r = run({"--export-articles", (root_ / "a.csv").string()}, "XDG_DATA_HOME=" + quoted(xdg.string()));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::exists(xdg / "Tarvelin" / "Gewinnrechner" / "gewinnrechner.db"));
    EXPECT_FALSE(fs::exists(home_default));
    // --data-dir still comes first.
    r = run({"--smoke-test", "--data-dir", (root_ / "eigen").string()}, "XDG_DATA_HOME=" + quoted(xdg.string()));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::exists(root_ / "eigen" / "gewinnrechner.db"));
    // A relative or empty value is ignored.
    for (const std::string value : {"relativ/xdg", ""}) {
        // Removes what an earlier round left, so that the database found below was made by this
        // run.
        fs::remove_all(home_default);
        r = run({"--export-articles", (root_ / "b.csv").string()}, "XDG_DATA_HOME=" + quoted(value));
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(fs::exists(home_default / "gewinnrechner.db")) << value;
        // Had the relative value been used, its folder would have appeared in the working
        // directory root/work.
        EXPECT_FALSE(fs::exists(root_ / "work" / "relativ"));
    }
}

// The conventions of the command line end to end: which stream, which exit
// status, and nothing created.
TEST_F(CommandLineTest, VersionHelpAndTheEndOfOptions) {
    const struct {
        std::vector<std::string> args;
        int status;
        std::string out;  // the start of standard output
        std::string err;  // found in standard error
    } cases[] = {
        {{"--version"}, 0, std::string("Gewinnrechner ") + GEWINNRECHNER_VERSION + "\n", ""},
        {{"-V"}, 0, std::string("Gewinnrechner ") + GEWINNRECHNER_VERSION + "\n", ""},
        {{"-h"}, 0, "Aufruf: gewinnrechner [--data-dir ORDNER]", ""},
        {{"--", "--help"}, 2, "", "gewinnrechner: Fehler: unerwartetes Argument „--help“"},
        {{"--smoke-test", "--", "-"}, 2, "", "gewinnrechner: Fehler: unerwartetes Argument „-“"},
        {{"-x"}, 2, "", "gewinnrechner: Fehler: unbekannte Option „-x“"},
    };
    // A row without out or err wants that stream to stay empty. starts_with and find succeed for
    // every text when the expected one is empty, so the loop compares the stream itself in that
    // case.
    for (const auto& c : cases) {
        const ProcessRun r = run(c.args);
        EXPECT_EQ(r.status, c.status) << c.args.front();
        EXPECT_TRUE(r.out.starts_with(c.out)) << r.out;
        if (c.out.empty()) {
            EXPECT_EQ(r.out, "");
        }
        if (c.err.empty()) {
            EXPECT_EQ(r.err, "");
        }
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        EXPECT_FALSE(default_data_dir_exists());
    }
    // Nothing follows the -- here, so it ends the options without adding an argument and the smoke
    // test runs. In the cases above, whatever stands behind it is refused as an unexpected
    // argument, even --help.
    const ProcessRun r = run({"--smoke-test", "--data-dir", (root_ / "daten").string(), "--"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::exists(root_ / "daten" / "gewinnrechner.db"));
}

// Under an empty environment the window cannot start: a German message and
// status 1 instead of Qt's English abort, and nothing created. The actions
// without a window need no display.
TEST_F(CommandLineTest, WithoutADisplayTheWindowEndsWithAGermanMessage) {
    // A display number no X server listens on.
    int free_display = 500;
    // An X server on display 500 keeps the socket /tmp/.X11-unix/X500 and the lock file
    // /tmp/.X500-lock. Either of them makes the loop try the next number.
    while (fs::exists("/tmp/.X11-unix/X" + std::to_string(free_display)) ||
           fs::exists("/tmp/.X" + std::to_string(free_display) + "-lock")) {
        ++free_display;
    }
    const fs::path data = root_ / "daten";
    const std::string no_display = "Gewinnrechner konnte nicht starten: Es ist keine grafische Oberfläche erreichbar";
    // Two situations have messages of their own: without DISPLAY there is no graphical interface
    // to reach, even where QT_QPA_PLATFORM names xcb; with a DISPLAY that nothing answers, the
    // interface cannot be opened.
    const struct {
        std::string environment;
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {"", {"--smoke-test", "--data-dir", data.string()}, no_display},
        {"", {"--data-dir", data.string()}, no_display},
        {"QT_QPA_PLATFORM=xcb", {"--smoke-test", "--data-dir", data.string()}, no_display},
        {"DISPLAY=:" + std::to_string(free_display),
         {"--smoke-test", "--data-dir", data.string()},
         "Gewinnrechner konnte nicht starten: Die grafische Oberfläche lässt sich nicht öffnen"},
    };
    for (const auto& c : cases) {
        const ProcessRun r = run_in_empty_environment(c.args, c.environment);
        EXPECT_EQ(r.status, 1) << c.environment << "\n" << r.err;
        EXPECT_TRUE(r.err.starts_with(c.err)) << r.err;
        EXPECT_EQ(r.out, "");
        // Each case names this folder and still must not create it, so a start that made the data
        // folder before finding out about the display would fail here.
        EXPECT_FALSE(fs::exists(data)) << c.environment;
    }

    ProcessRun r = run_in_empty_environment({"--version"}, "");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.out.starts_with("Gewinnrechner ")) << r.out;
    const fs::path exported = root_ / "artikel.csv";
    // The folder that the window starts had to leave alone is created by this run. It is named on
    // the command line, as this environment has no HOME to derive it from.
    r = run_in_empty_environment({"--data-dir", data.string(), "--export-articles", exported.string()}, "");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::exists(exported));
}

// The article list without a window: the import's summary and exit
// statuses, and the export of what was imported.
TEST_F(CommandLineTest, ArticleImportAndExportWithTheirExitStatuses) {
    const fs::path data = root_ / "daten";
    const fs::path good = root_ / "gut.csv";
    // Some columns go by other names than in the export below: Bezeichnung is taken as Name, EK as
    // Einkauf. Lager matches nothing and is reported on standard output, which leaves the status
    // at 0.
    std::ofstream(good, std::ios::binary) << "Artikelnummer;Bezeichnung;EK;eBay Preis;Lager\r\n"
                                             "NAPF-1;Napf;3,20;9,99;A3\r\n"
                                             "FUTTER-5;Futter;12,50;24,99;B1\r\n";
    ProcessRun r = run({"--data-dir", data.string(), "--import-articles", good.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Neu: 2, geändert: 0, unverändert: 0, abgelehnt: 0 Zeilen."), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Unbekannte Spalten, ignoriert: „Lager“"), std::string::npos) << r.out;
    EXPECT_EQ(r.err, "");

    // Refused rows: the good ones are imported, the status is 3.
    const fs::path mixed = root_ / "gemischt.csv";
    std::ofstream(mixed, std::ios::binary) << "SKU;EAN;EK\n"
                                              "NAPF-1;;3,40\n"
                                              "NEU-1;4006381333932;1,00\n"
                                              ";;1,00\n";
    r = run({"--import-art=" + mixed.string(), "--data", data.string()});
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_NE(r.out.find("Neu: 0, geändert: 1, unverändert: 0, abgelehnt: 2 Zeilen."), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Zeile 3, Spalte „EAN“: Die Prüfziffer der EAN „4006381333932“ stimmt nicht."),
              std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Zeile 4, Spalte „SKU“: Die Artikelnummer fehlt."), std::string::npos) << r.out;

    // The folder export does not exist yet; the program has to make it for the file.
    const fs::path exported = root_ / "export" / "artikel.csv";
    r = run({"--data-dir", data.string(), "--export-articles", exported.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("2 Artikel exportiert nach"), std::string::npos) << r.out;
    const std::string text = read_file(exported);
    // The export starts with the UTF-8 byte order mark. The literal is split after it because A is
    // a hexadecimal digit and would otherwise be read as part of the last escape.
    EXPECT_TRUE(text.starts_with("\xEF\xBB\xBF" "Artikelnummer;Name;EAN;USt in %;Einkauf;")) << text;
    // The line break in front ties the text to the start of a row and checks the CRLF line ends.
    // FBM and 0,00 stood in neither import file, so they are values a new article gets by itself.
    EXPECT_NE(text.find("\r\nFUTTER-5;Futter;;;12,50;;FBM;0,00;;;;;;;;24,99;;"), std::string::npos) << text;
    // The second import had no columns for the name and the eBay price, so Napf and 9,99 are kept
    // from the first; the purchase price is the new 3,40.
    EXPECT_NE(text.find("\r\nNAPF-1;Napf;;;3,40;;FBM;0,00;;;;;;;;9,99;;"), std::string::npos) << text;

    // Its own export imports back unchanged.
    r = run({"--data-dir", data.string(), "--import-articles", exported.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Neu: 0, geändert: 0, unverändert: 2, abgelehnt: 0 Zeilen."), std::string::npos) << r.out;

    // A stored article that cannot be read is left out of the export, with
    // a German notice; the rest is exported.
    {
        // Changes the row without the program, to a price that is no number. The block closes this
        // connection before the next run opens the file.
        SQLite::Database db((data / "gewinnrechner.db").string(), SQLite::OPEN_READWRITE);
        db.exec("UPDATE articles SET purchase_price = 'abc' WHERE sku = 'NAPF-1'");
    }
    r = run({"--data-dir", data.string(), "--export-articles", exported.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("1 Artikel exportiert nach"), std::string::npos) << r.out;
    EXPECT_EQ(r.err, "Hinweis: 1 gespeicherter Artikel konnte nicht gelesen werden und fehlt im Export; in der "
                     "Datenbank bleibt er unverändert.\n");
    // The earlier export to the same path held NAPF-1, so its absence also shows that the old file
    // was replaced.
    EXPECT_EQ(read_file(exported).find("NAPF-1"), std::string::npos);
}

TEST_F(CommandLineTest, ArticleImportThatCannotReadItsFileOrStoreEndsWithStatusOne) {
    const fs::path data = root_ / "daten";
    // Status 1 stands for an import that did not take place, unlike the 3 of the test before,
    // where the good rows were stored and others refused.
    ProcessRun r = run({"--data-dir", data.string(), "--import-articles", (root_ / "fehlt.csv").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Artikel importieren: Die Datei „" + (root_ / "fehlt.csv").string() +
                         "“ lässt sich nicht lesen. Die Datei oder ihr Ordner ist nicht vorhanden."),
              std::string::npos) << r.err;
    EXPECT_NE(r.err.find("(Technische Meldung: "), std::string::npos) << r.err;

    const fs::path no_sku = root_ / "ohne-sku.csv";
    std::ofstream(no_sku) << "Name;EK\nNapf;3,20\n";
    r = run({"--data-dir", data.string(), "--import-articles", no_sku.string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("keine Spalte für die Artikelnummer"), std::string::npos) << r.err;

    // A database that is no database.
    const fs::path broken = root_ / "kaputt";
    fs::create_directories(broken);
    // 4096 times x is no SQLite header, so SQLite itself refuses the file, and its English text
    // appears in the technical part of the message.
    std::ofstream(broken / "gewinnrechner.db") << std::string(4096, 'x');
    const fs::path good = root_ / "gut.csv";
    std::ofstream(good) << "SKU\nA\n";
    r = run({"--data-dir", broken.string(), "--import-articles", good.string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Artikel importieren: Die Datei ist keine Gewinnrechner-Datenbank"), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("(Technische Meldung: file is not a database)"), std::string::npos) << r.err;
    // An export that fails on the store must not leave a target file behind, not even an empty
    // one.
    r = run({"--data-dir", broken.string(), "--export-articles", (root_ / "x.csv").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(fs::exists(root_ / "x.csv"));
}

// A file that fails the integrity check is never written by the command
// line: the import ends with status 1, the German reason and every byte of
// the file as it was. An export onto the database itself is refused in
// German.
TEST_F(CommandLineTest, ADamagedStoreIsNeverWrittenAndTheDatabaseNeverExportedOnto) {
    const fs::path data = root_ / "daten";
    const fs::path good = root_ / "gut.csv";
    std::ofstream(good) << "Artikelnummer;Name;Einkauf\nM-1;Streu;3,10\n";
    ProcessRun r = run({"--data-dir", data.string(), "--import-articles", good.string()});
    // What follows needs a store with an article in its index, so the test ends here if the first
    // import fails.
    ASSERT_EQ(r.status, 0) << r.err;
    const fs::path database = data / "gewinnrechner.db";
    {
        // Overwrite the header of the SKU index's page: the store opens,
        // only the full check finds the damage.
        SQLite::Database db(database.string());
        // sqlite_autoindex_articles_1 is the name SQLite gives to the index it makes for a UNIQUE
        // or PRIMARY KEY constraint of articles; rootpage is the number of the page where that
        // index begins.
        const std::int64_t page =
            db.execAndGet("SELECT rootpage FROM sqlite_schema WHERE name = 'sqlite_autoindex_articles_1'").getInt64();
        const std::int64_t page_size = db.execAndGet("PRAGMA page_size").getInt64();
        // in together with out opens the existing file without truncating it, so nothing changes
        // but the bytes written below.
        std::fstream file(database, std::ios::in | std::ios::out | std::ios::binary);
        // SQLite numbers its pages from 1, so page p starts at (p - 1) * page_size: page 5 with
        // pages of 4096 bytes starts at 16384. With one article the index fits on a single leaf
        // page, whose b-tree header takes bytes 0 to 7; the write at offset 8 hits the cell
        // pointers right behind it.
        file.seekp((page - 1) * page_size + 8);
        file.write("XXXXXXXX", 8);
    }
    // Read after the block, when the stream is flushed and the connection closed. The comparisons
    // below take these bytes as the state that no run may change.
    const std::string damaged = read_file(database);

    // Another article number, so that an import that went through would have to write to the
    // database.
    std::ofstream(good) << "Artikelnummer;Name;Einkauf\nM-2;Napf;4,10\n";
    r = run({"--data-dir", data.string(), "--import-articles", good.string()});
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.err.find("Artikel importieren: Die Datenbank ist beschädigt; Gewinnrechner hat sie nicht verändert."),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(read_file(database), damaged);
    EXPECT_FALSE(fs::exists(data / "gewinnrechner.db-journal"));

    // The list reads through the damaged index: the export says so.
    const fs::path exported = root_ / "artikel.csv";
    r = run({"--data-dir", data.string(), "--export-articles", exported.string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Artikel exportieren: Die Datenbank ist beschädigt"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(exported));
    EXPECT_EQ(read_file(database), damaged);

    const fs::path sound = root_ / "heil";
    // The target is the database of the very folder this run uses; writing the list there would
    // replace the store with CSV text.
    r = run({"--data-dir", sound.string(), "--export-articles", (sound / "gewinnrechner.db").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Artikel exportieren: Diese Datei ist die Datenbank des Gewinnrechners"), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("(Technische Meldung: export target is the database file"), std::string::npos) << r.err;
}

// The import reads its file once, front to back: standard input as "-",
// /dev/stdin and a shell's process substitution are pipes.
TEST_F(CommandLineTest, ArticleImportReadsStandardInputAndPipes) {
    const fs::path data = root_ / "daten";
    // The command is built here instead of through run(), since the input comes from a pipe or
    // from the shell around the program. The assignments stand directly before the program, so in
    // a pipeline they apply to it and not to printf.
    const std::string program = "HOME=" + quoted((root_ / "home").string()) +
                                " QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 " +
                                quoted(GEWINNRECHNER_PROGRAM) + " --data-dir " + quoted(data.string()) +
                                " --import-articles ";
    // The doubled backslashes leave the line breaks to printf. Process substitution is not part of
    // the POSIX shell, so that case calls bash and quotes the whole command once more. Its path is
    // /dev/fd/ and a number that can vary, so source stops before the number.
    const struct {
        std::string name;
        std::string command;
        std::string source;
    } cases[] = {
        {"dash", "printf 'SKU;Name\\nA-1;Napf\\n' | " + program + "-", "der Standardeingabe"},
        {"/dev/stdin", "printf 'SKU;Name\\nA-2;Leine\\n' | " + program + "/dev/stdin", "„/dev/stdin“"},
        {"process substitution", "bash -c " + quoted(program + "<(printf 'SKU;Name\\nA-3;Ball\\n')"), "„/dev/fd/"},
    };
    // The cases share one data folder and each brings its own article number, so each import
    // reports one new row and the query at the end finds all three.
    for (const auto& c : cases) {
        const ProcessRun r = program_run::run("cd " + quoted((root_ / "work").string()) + " && " + c.command, {}, root_);
        EXPECT_EQ(r.status, 0) << c.name << ": " << r.err;
        EXPECT_NE(r.out.find("Artikel importiert aus " + c.source), std::string::npos) << c.name << ": " << r.out;
        EXPECT_NE(r.out.find("(UTF-8, Trennzeichen „;“)"), std::string::npos) << c.name << ": " << r.out;
        EXPECT_NE(r.out.find("Neu: 1, geändert: 0, unverändert: 0, abgelehnt: 0 Zeilen."), std::string::npos) << r.out;
    }
    SQLite::Database db((data / "gewinnrechner.db").string());
    // The subquery sorts first, so that group_concat receives the article numbers in the order
    // expected here.
    EXPECT_EQ(db.execAndGet("SELECT group_concat(sku, ',') FROM (SELECT sku FROM articles ORDER BY sku)").getString(),
              "A-1,A-2,A-3");
}

// A file found unreadable on its last line (a stray byte in UTF-8) stores
// none of the rows before it.
TEST_F(CommandLineTest, ArticleImportOfAFileMixingEncodingsStoresNothing) {
    const fs::path data = root_ / "daten";
    const fs::path file = root_ / "gemischt.csv";
    {
        std::ofstream out(file, std::ios::binary);
        out << "SKU;Name\nA-0;Napf groß\n";
        for (int i = 1; i < 3000; ++i) out << "A-" << i << ";Artikel\n";
        out << "Z-1;Stra\xDF" "e\n";
    }
    const ProcessRun r = run({"--data-dir", data.string(), "--import-articles", file.string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Artikel importieren: Die Datei mischt zwei Kodierungen: Zeile 3002 enthält ein Byte, das "
                         "kein UTF-8 ist"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("Sie wird nicht gelesen"), std::string::npos) << r.err;
    SQLite::Database db((data / "gewinnrechner.db").string());
    // The database itself was created, since it opens here, but none of the 3000 readable rows is
    // in it.
    EXPECT_EQ(db.execAndGet("SELECT COUNT(*) FROM articles").getInt(), 0);
}

TEST_F(CommandLineTest, ArticleOptionsInHelpAndTheirUsageErrors) {
    ProcessRun r = run({"--help"});
    EXPECT_NE(r.out.find("--import-articles DATEI"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("--export-articles DATEI"), std::string::npos) << r.out;
    // --articles is not the beginning of an option's name, so it is unknown and not an
    // abbreviation. The other lines lack a value or ask for two actions that exclude each other.
    const std::vector<std::string> cases[] = {
        {"--import-articles"},
        {"--import-articles", "a.csv", "--export-articles", "b.csv"},
        {"--smoke-test", "--export-articles", "b.csv"},
        {"--articles", "a.csv"},
    };
    for (const auto& args : cases) {
        r = run(args);
        EXPECT_EQ(r.status, 2) << args.front();
        EXPECT_NE(r.err.find("Aufruf: gewinnrechner"), std::string::npos) << r.err;
        EXPECT_FALSE(default_data_dir_exists());
    }
}

}  // namespace
}  // namespace gewinnrechner
