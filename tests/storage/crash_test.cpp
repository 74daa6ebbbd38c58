// A writer process killed at random moments must leave an intact database
// that still holds every calculation whose save had returned.

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <set>
#include <sstream>
#include <string>

#include "child_processes.h"
#include "storage_test_support.h"

namespace gewinnrechner {
namespace {

using testing_support::TempDir;

constexpr int KILLS = 60;

struct WriterRun {
    std::string output;  // everything the writer printed
    int status = 0;
};

// Starts the writer, lets it run for `run_for` (counted from its first
// printed save when `after_first_save`, else from its start), kills it with
// SIGKILL and collects what it printed before it died.
WriterRun run_and_kill(const std::filesystem::path& data_dir, unsigned seed, bool after_first_save,
                       std::chrono::microseconds run_for) {
    const child_processes::PipedChild writer = child_processes::start_with_piped_output(
        STORAGE_CRASH_WRITER, {data_dir.string(), std::to_string(seed)});

    WriterRun run;
    char buffer[4096];
    // Without output for this long the writer counts as hung.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    auto deadline = after_first_save ? give_up : std::chrono::steady_clock::now() + run_for;
    bool open = true;
    while (open) {
        const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd fd{writer.output, POLLIN, 0};
        if (poll(&fd, 1, static_cast<int>((left.count() + 999) / 1000)) <= 0) continue;
        const ssize_t n = read(writer.output, buffer, sizeof buffer);
        if (n <= 0) {
            open = false;
        } else {
            run.output.append(buffer, static_cast<std::size_t>(n));
            if (after_first_save && deadline == give_up && run.output.find('\n') != std::string::npos) {
                deadline = std::chrono::steady_clock::now() + run_for;
            }
        }
    }
    run.status = child_processes::kill_and_wait(writer);
    for (ssize_t n; (n = read(writer.output, buffer, sizeof buffer)) > 0;) run.output.append(buffer, static_cast<std::size_t>(n));
    close(writer.output);
    return run;
}

TEST(CrashTest, AKilledWriterLeavesAnIntactFileWithEverySavedCalculation) {
    TempDir dir;
    const unsigned seed = std::random_device{}();
    RecordProperty("seed", std::to_string(seed));
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    // Some kills land while the store is opened, most while it is written.
    std::uniform_int_distribution<int> run_for_us(0, 120'000);

    const auto database = dir.path() / "gewinnrechner.db";
    const auto journal = dir.path() / "gewinnrechner.db-journal";
    std::set<std::int64_t> confirmed;
    int killed_during_commit = 0;

    for (int round = 0; round < KILLS; ++round) {
        const bool after_first_save = round % 5 != 0;
        const WriterRun run = run_and_kill(dir.path(), random(), after_first_save,
                                           std::chrono::microseconds(run_for_us(random)));
        ASSERT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == SIGKILL)
            << "the writer ended by itself in round " << round << " with status " << run.status;

        // Only complete lines stand for saves that had returned.
        std::istringstream lines(run.output.substr(0, run.output.rfind('\n') + 1));
        for (std::string line; std::getline(lines, line);) confirmed.insert(std::stoll(line));

        if (std::filesystem::exists(journal)) ++killed_during_commit;
        if (!std::filesystem::exists(database)) continue;

        std::set<std::int64_t> stored;
        try {
            // A read-write connection rolls a half-written transaction back.
            SQLite::Database db(database.string(), SQLite::OPEN_READWRITE);
            ASSERT_EQ(db.execAndGet("PRAGMA integrity_check").getString(), "ok") << "after kill " << round + 1;
            if (db.tableExists("calculations")) {
                SQLite::Statement query(db, "SELECT id FROM calculations");
                while (query.executeStep()) stored.insert(query.getColumn(0).getInt64());
            }
        } catch (const SQLite::Exception& error) {
            FAIL() << error.what() << " after kill " << round + 1;
        }
        for (const std::int64_t id : confirmed) {
            ASSERT_TRUE(stored.contains(id)) << "calculation " << id << " lost after kill " << round + 1;
        }
    }

    std::printf("%d kills, %zu saves confirmed, %d kills left a journal of an unfinished commit\n", KILLS,
                confirmed.size(), killed_during_commit);
    EXPECT_GT(confirmed.size(), 0u);

    // The store opens and reads everything back.
    const AppRepository repository(dir.path());
    const auto calculations = repository.list_calculations(1'000'000);
    EXPECT_GE(calculations.size(), confirmed.size());
    for (const Channel channel : enum_members<Channel>()) {
        if (confirmed.size() >= 3) {
            EXPECT_TRUE(repository.load_last_input(channel)) << enum_text(channel);
        }
    }
}

}  // namespace
}  // namespace gewinnrechner
