// A first start that dies while it creates the database file, or whose disk
// runs full meanwhile, leaves no database (no file, or a file without any
// table) or a complete one: every table with the default settings and
// presets. The next start opens a complete store either way.

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>

#include "storage_test_support.h"

namespace gewinnrechner {
namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

struct FirstStart {
    // Its files may grow to at most this many bytes (RLIMIT_FSIZE), as on a
    // full disk.
    std::optional<rlim_t> file_size_limit;
    // A write beyond the limit fails (EFBIG) in place of killing the process
    // (SIGXFSZ).
    bool writes_fail = false;
    // Killed with SIGKILL this long after its start.
    std::optional<std::chrono::microseconds> kill_after;
};

// Runs the first-start writer on the data directory; its wait status.
int run_first_start(const fs::path& data_dir, const FirstStart& start) {
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        // No core file of a process killed by the limit.
        const rlimit no_core{0, 0};
        setrlimit(RLIMIT_CORE, &no_core);
        if (start.file_size_limit) {
            if (start.writes_fail) signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{*start.file_size_limit, *start.file_size_limit};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
        }
        if (std::freopen("/dev/null", "w", stderr) == nullptr) _exit(126);
        execl(STORAGE_FIRST_START_WRITER, STORAGE_FIRST_START_WRITER, data_dir.c_str(), nullptr);
        _exit(127);
    }
    if (start.kill_after) {
        std::this_thread::sleep_for(*start.kill_after);
        kill(pid, SIGKILL);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

// Every row of the table, ordered by its first column, columns joined by "|".
std::string rows(SQLite::Database& db, const std::string& table) {
    SQLite::Statement query(db, "SELECT * FROM " + table + " ORDER BY 1");
    std::string text;
    while (query.executeStep()) {
        for (int i = 0; i < query.getColumnCount(); ++i) text += query.getColumn(i).getString() + "|";
        text += "\n";
    }
    return text;
}

constexpr const char* NO_DATABASE = "no database";

// What any later connection finds in the data directory, after it has rolled
// back the unfinished commit of a process that died: NO_DATABASE for a
// missing file or one without any table, else its tables and indexes and the
// rows of settings and presets. Reads a copy of the directory when `copy` is
// given, so that the directory itself keeps the journal for the store's own
// next start.
std::string stored_state(const fs::path& data_dir, const TempDir* copy = nullptr) {
    fs::path dir = data_dir;
    if (copy != nullptr) {
        dir = copy->path() / "copy";
        fs::copy(data_dir, dir, fs::copy_options::recursive);
    }
    const fs::path path = dir / "gewinnrechner.db";
    if (!fs::exists(path)) return NO_DATABASE;
    SQLite::Database db(path.string(), SQLite::OPEN_READWRITE);
    const std::string check = db.execAndGet("PRAGMA integrity_check").getString();
    if (check != "ok") return "damaged: " + check;
    std::string objects;
    SQLite::Statement query(db, "SELECT type || ' ' || name FROM sqlite_schema ORDER BY name");
    while (query.executeStep()) objects += query.getColumn(0).getString() + "\n";
    if (objects.empty()) return NO_DATABASE;
    std::string state = objects;
    for (const char* table : {"settings", "presets"}) {
        state += table;
        state += ":\n";
        try {
            state += rows(db, table);
        } catch (const SQLite::Exception& error) {
            state += error.what();
        }
    }
    return state;
}

class FirstStartCrashTest : public ::testing::Test {
protected:
    // What an undisturbed first start stores.
    std::string complete_state() {
        TempDir reference;
        const int status = run_first_start(reference.path(), {});
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        return stored_state(reference.path());
    }

    // The next start on the directory opens a complete store and leaves no
    // journal behind.
    void expect_next_start_completes(const fs::path& data_dir, const std::string& complete,
                                     const std::string& context) {
        {
            const AppRepository repository(data_dir);
            EXPECT_EQ(repository.list_presets().size(), 3u) << context;
        }
        EXPECT_EQ(stored_state(data_dir), complete) << context;
        EXPECT_FALSE(fs::exists(data_dir / "gewinnrechner.db-journal")) << context;
    }
};

// The limit steps through every write of the creation: the journal's header,
// then each page of the file, until the creation fits below it.
TEST_F(FirstStartCrashTest, AKilledOrFullDiskCreationLeavesNoDatabaseOrACompleteOne) {
    const std::string complete = complete_state();
    ASSERT_NE(complete, NO_DATABASE);
    for (const bool writes_fail : {false, true}) {
        int cut_short = 0;
        bool finished = false;
        for (rlim_t limit = 0; !finished && limit <= 1024 * 1024; limit += 2048) {
            const std::string context = std::string(writes_fail ? "failing writes" : "killed") +
                                        " at a file size limit of " + std::to_string(limit);
            TempDir dir;
            const int status = run_first_start(dir.path(), {.file_size_limit = limit, .writes_fail = writes_fail, .kill_after = std::nullopt});
            finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
            if (writes_fail) {
                // The start fails with SQLite's error.
                ASSERT_TRUE(WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 1))
                    << context << ": status " << status;
            } else {
                ASSERT_TRUE(finished || (WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ))
                    << context << ": status " << status;
            }
            if (!finished) ++cut_short;
            const TempDir copy;
            const std::string state = stored_state(dir.path(), &copy);
            if (finished) {
                EXPECT_EQ(state, complete) << context;
            } else {
                EXPECT_TRUE(state == NO_DATABASE || state == complete) << context << ":\n" << state;
            }
            expect_next_start_completes(dir.path(), complete, context);
        }
        EXPECT_TRUE(finished) << "the creation never fitted below the limit";
        // The journal's header and several pages of the file.
        EXPECT_GE(cut_short, 4) << (writes_fail ? "failing writes" : "killed");
    }
}

TEST_F(FirstStartCrashTest, AFirstStartKilledAtARandomMomentLeavesNoDatabaseOrACompleteOne) {
    const std::string complete = complete_state();
    const unsigned seed = std::random_device{}();
    RecordProperty("seed", std::to_string(seed));
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);

    // The kills spread over the time an undisturbed first start takes.
    const auto started = std::chrono::steady_clock::now();
    {
        TempDir dir;
        run_first_start(dir.path(), {});
    }
    const auto whole = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
    std::uniform_int_distribution<long long> delay_us(0, whole.count());

    int left_nothing = 0;
    constexpr int KILLS = 24;
    for (int round = 0; round < KILLS; ++round) {
        TempDir dir;
        const auto delay = std::chrono::microseconds(delay_us(random));
        const std::string context = "killed after " + std::to_string(delay.count()) + " us";
        const int status = run_first_start(dir.path(), {.file_size_limit = std::nullopt, .writes_fail = false, .kill_after = delay});
        ASSERT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0))
            << context << ": status " << status;
        const TempDir copy;
        const std::string state = stored_state(dir.path(), &copy);
        EXPECT_TRUE(state == NO_DATABASE || state == complete) << context << ":\n" << state;
        if (state == NO_DATABASE) ++left_nothing;
        expect_next_start_completes(dir.path(), complete, context);
    }
    std::printf("%d of %d kills within %lld us left no database\n", left_nothing, KILLS,
                static_cast<long long>(whole.count()));
}

}  // namespace
}  // namespace gewinnrechner
