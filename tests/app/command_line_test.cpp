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

class CommandLineTest : public testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("gewinnrechner-cli-" + std::to_string(::getpid()) + "-" +
                 testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_ / "home");
        fs::create_directories(root_ / "work");
    }
    void TearDown() override { fs::remove_all(root_); }

    // Runs the program in root/work with HOME at root/home (so the default
    // data directory would land there) on the offscreen platform.
    ProcessRun run(const std::vector<std::string>& args) {
        return program_run::run("cd " + quoted((root_ / "work").string()) + " && HOME=" +
                                    quoted((root_ / "home").string()) +
                                    " QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 " +
                                    quoted(GEWINNRECHNER_PROGRAM),
                                args, root_);
    }

    bool default_data_dir_exists() const { return fs::exists(root_ / "home" / ".local"); }

    static int preset_count(const fs::path& database) {
        SQLite::Database db(database.string());
        return db.execAndGet("SELECT COUNT(*) FROM presets").getInt();
    }

    fs::path root_;
};

TEST_F(CommandLineTest, HelpPrintsTextsAndCreatesNothing) {
    for (const std::string option : {"--help", "-h", "--he"}) {
        const ProcessRun r = run({"--data-dir", (root_ / "data").string(), option});
        EXPECT_EQ(r.status, 0) << option;
        EXPECT_NE(r.out.find("Lokaler Gewinnrechner für Shop, eBay und Amazon"), std::string::npos);
        EXPECT_NE(r.out.find("--data-dir DATA_DIR"), std::string::npos);
        EXPECT_NE(r.out.find("Optionales Verzeichnis für lokale Daten und SQLite-Datei"),
                  std::string::npos);
        EXPECT_NE(r.out.find("Startet die Anwendung kurz für einen lokalen Funktionstest und "
                             "beendet sie wieder"),
                  std::string::npos);
        EXPECT_NE(r.out.find("gewinnrechner"), std::string::npos);
        EXPECT_EQ(r.err, "");
        EXPECT_FALSE(fs::exists(root_ / "data"));
        EXPECT_FALSE(default_data_dir_exists());
    }
}

TEST_F(CommandLineTest, UsageErrorsEndWithStatusTwoAndCreateNothing) {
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
    const ProcessRun r = run({"--smoke", "--data", data.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    ASSERT_TRUE(fs::exists(data / "gewinnrechner.db"));
    EXPECT_EQ(preset_count(data / "gewinnrechner.db"), 3);
    EXPECT_FALSE(default_data_dir_exists());
}

TEST_F(CommandLineTest, RelativeDataDirectoryAndLastOccurrenceCounts) {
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
    std::ofstream(file) << "kein Verzeichnis";
    const ProcessRun r = run({"--smoke-test", "--data-dir", file.string()});
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("Gewinnrechner konnte nicht starten: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(file.string()), std::string::npos) << r.err;
    EXPECT_EQ(read_file(file), "kein Verzeichnis");
}

}  // namespace
}  // namespace gewinnrechner
