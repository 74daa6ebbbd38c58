// The built program on a damaged database: it refuses to start, says in
// German what is wrong and where the file is, and leaves the file byte for
// byte as it was.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SQLiteCpp/SQLiteCpp.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "child_processes.h"
#include "program_run.h"

namespace gewinnrechner {
namespace {

namespace fs = std::filesystem;

using program_run::ProcessRun;
using program_run::quoted;
using program_run::read_file;

void write_file(const fs::path& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary);
    out << content;
}

class StartupFailureTest : public program_run::ProgramTest {
protected:
    StartupFailureTest() : ProgramTest("gewinnrechner-start-") {}

    // Runs the program on the offscreen platform; `timeout_seconds` ends a
    // run that waits (for the user) with status 124.
    ProcessRun run(const std::vector<std::string>& args, int timeout_seconds = 60) {
        return program_run::run("HOME=" + quoted((root_ / "home").string()) +
                                    " QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 timeout " +
                                    std::to_string(timeout_seconds) + " " + quoted(GEWINNRECHNER_PROGRAM),
                                args, root_);
    }

    // A store made by the program itself, with 8 bytes of the settings
    // index's entry for "theme" overwritten; returns the damaged bytes.
    std::string damaged_store(const fs::path& data) {
        EXPECT_EQ(run({"--smoke-test", "--data-dir", data.string()}).status, 0);
        const fs::path database = data / "gewinnrechner.db";
        std::int64_t offset = 0;
        {
            SQLite::Database db(database.string(), SQLite::OPEN_READONLY);
            const std::int64_t page =
                db.execAndGet("SELECT rootpage FROM sqlite_schema WHERE name = 'sqlite_autoindex_settings_1'")
                    .getInt64();
            offset = (page - 1) * db.execAndGet("PRAGMA page_size").getInt64();
        }
        std::string bytes = read_file(database);
        const std::size_t at = bytes.rfind("theme", static_cast<std::size_t>(offset) + 4095) - 3;
        EXPECT_GT(at, static_cast<std::size_t>(offset));
        bytes.replace(at, 8, "XXXXXXXX");
        write_file(database, bytes);
        return bytes;
    }
};

TEST_F(StartupFailureTest, ADamagedDatabaseRefusesTheStartInGermanAndStaysAsItWas) {
    const fs::path data = root_ / "daten";
    const std::string damaged = damaged_store(data);
    const ProcessRun r = run({"--smoke-test", "--data-dir", data.string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Gewinnrechner konnte nicht starten: Die Datenbank ist beschädigt; Gewinnrechner hat "
                         "sie nicht verändert."),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("Datenbankdatei: " + (data / "gewinnrechner.db").string()), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Technische Meldung: database disk image is malformed: row "), std::string::npos) << r.err;
    EXPECT_EQ(read_file(data / "gewinnrechner.db"), damaged);
    EXPECT_EQ(std::distance(fs::directory_iterator(data), fs::directory_iterator()), 1);
}

// Started from a launcher nobody reads standard error: the program prints the
// failure as before, then waits in its error box for the user instead of
// ending (the run is ended from outside here, status 124).
TEST_F(StartupFailureTest, WithoutSmokeTestTheFailureWaitsInAnErrorBox) {
    const fs::path data = root_ / "daten";
    const std::string damaged = damaged_store(data);
    const ProcessRun r = run({"--data-dir", data.string()}, 4);
    EXPECT_EQ(r.status, 124) << r.err;
    EXPECT_NE(r.err.find("Gewinnrechner konnte nicht starten: Die Datenbank ist beschädigt"), std::string::npos)
        << r.err;
    EXPECT_EQ(read_file(data / "gewinnrechner.db"), damaged);
}

TEST_F(StartupFailureTest, AFileThatIsNoDatabaseNamesItselfInGerman) {
    const fs::path data = root_ / "daten";
    fs::create_directories(data);
    const std::string content(5000, 'x');
    write_file(data / "gewinnrechner.db", content);
    const ProcessRun r = run({"--smoke-test", "--data-dir", data.string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Gewinnrechner konnte nicht starten: Die Datei ist keine Gewinnrechner-Datenbank"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("Datenbankdatei: " + (data / "gewinnrechner.db").string()), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Technische Meldung: file is not a database"), std::string::npos) << r.err;
    EXPECT_EQ(read_file(data / "gewinnrechner.db"), content);
}

// Something else where the database file belongs: a named pipe (also behind
// a symlink) used to hold the start for good without a window; a folder was
// explained as a disk fault. Each is refused at once with its own words, and
// left as it was.
TEST_F(StartupFailureTest, APipeOrAFolderAtTheDatabasePathIsRefusedWithItsOwnExplanation) {
    struct Case {
        const char* name;
        void (*make)(const fs::path& data);
        const char* explanation;
    };
    const Case cases[] = {
        {"a named pipe", [](const fs::path& data) { ASSERT_EQ(mkfifo((data / "gewinnrechner.db").c_str(), 0600), 0); },
         "An der Stelle der Datenbankdatei „gewinnrechner.db“ steht eine benannte Pipe (FIFO)."},
        {"a symlink to a named pipe",
         [](const fs::path& data) {
             ASSERT_EQ(mkfifo((data / "rohr").c_str(), 0600), 0);
             fs::create_symlink(data / "rohr", data / "gewinnrechner.db");
         },
         "An der Stelle der Datenbankdatei „gewinnrechner.db“ steht eine benannte Pipe (FIFO)."},
        {"a folder", [](const fs::path& data) { fs::create_directory(data / "gewinnrechner.db"); },
         "An der Stelle der Datenbankdatei „gewinnrechner.db“ steht ein Ordner."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path data = root_ / "daten";
        fs::remove_all(data);
        fs::create_directories(data);
        c.make(data);
        const ProcessRun r = run({"--smoke-test", "--data-dir", data.string()}, 30);
        EXPECT_EQ(r.status, 1) << "124: the start hung";
        EXPECT_NE(r.err.find(std::string("Gewinnrechner konnte nicht starten: ") + c.explanation), std::string::npos)
            << r.err;
        EXPECT_NE(r.err.find("Datenbankdatei: " + (data / "gewinnrechner.db").string()), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("USB"), std::string::npos) << r.err;
        EXPECT_NE(fs::status(data / "gewinnrechner.db").type(), fs::file_type::regular);
    }
}

// A process killed in the middle of a commit left its journal, and the
// user's data folder is read-only: the rollback cannot delete the journal.
// The program says so instead of blaming the disk. It runs as an
// unprivileged user, for whom the folder's mode counts.
TEST_F(StartupFailureTest, AnUnfinishedCommitInAReadOnlyFolderIsExplainedAsTheFoldersRights) {
    const fs::path data = root_ / "daten";
    ASSERT_EQ(run({"--smoke-test", "--data-dir", data.string()}).status, 0);
    const fs::path database = data / "gewinnrechner.db";
    const int writer_status = child_processes::kill_writer_inside_a_commit(database);
    ASSERT_TRUE(WIFSIGNALED(writer_status)) << "the writer ended with status " << writer_status;
    ASSERT_TRUE(fs::exists(data / "gewinnrechner.db-journal"));

    std::string prefix;
    if (geteuid() == 0) {
        // The files belong to the user who starts the program.
        for (const fs::path& path : {root_, root_ / "home", data, database, data / "gewinnrechner.db-journal"}) {
            ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0) << path;
        }
        prefix = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    }
    fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec);
    const ProcessRun r = program_run::run(prefix + "env HOME=" + quoted((root_ / "home").string()) +
                                              " QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 timeout 60 " +
                                              quoted(GEWINNRECHNER_PROGRAM),
                                          {"--smoke-test", "--data-dir", data.string()}, root_ / "home");
    fs::permissions(data, fs::perms::owner_all);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("Gewinnrechner kann die Hilfsdatei der Datenbank (gewinnrechner.db-journal) nicht "
                         "löschen"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("schreibgeschützt"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("USB"), std::string::npos) << r.err;
    EXPECT_TRUE(fs::exists(data / "gewinnrechner.db-journal"));
}

// A smoke test never waits for anyone: with another program holding the
// write lock of the store (so nothing the window would store on its way out
// can be written), it still shows its window and ends by itself at once,
// where a close that asks whether to wait for the database would run into the
// timeout (status 124).
TEST_F(StartupFailureTest, ASmokeTestEndsByItselfWhileAnotherProgramHoldsTheWriteLock) {
    const fs::path data = root_ / "daten";
    ASSERT_EQ(run({"--smoke-test", "--data-dir", data.string()}).status, 0);
    SQLite::Database other((data / "gewinnrechner.db").string(), SQLite::OPEN_READWRITE);
    other.exec("BEGIN IMMEDIATE");
    other.exec("UPDATE settings SET value = value WHERE key = 'theme'");
    const ProcessRun r = run({"--smoke-test", "--data-dir", data.string()}, 30);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("Nicht gespeichert"), std::string::npos) << r.err;
    other.exec("ROLLBACK");
}

}  // namespace
}  // namespace gewinnrechner
