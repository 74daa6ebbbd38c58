// An import killed with SIGKILL while it writes leaves the articles exactly
// as they were before it: nothing is half-imported.

#include <SQLiteCpp/Database.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <random>
#include <string>

#include "storage/article_store.h"
#include "child_processes.h"
#include "storage_test_support.h"

namespace gewinnrechner {
namespace {

using testing_support::TempDir;
using testing_support::write_file;

// A file of `count` articles with the purchase price `price` (text) each
// and notes long enough that the transaction outgrows SQLite's page cache
// and reaches the file before it commits.
std::string article_file(int first, int count, const std::string& price) {
    std::string out = "Artikelnummer;Name;EK;eBay Preis;Notiz\n";
    const std::string note(1500, 'n');
    for (int i = first; i < first + count; ++i) {
        out += "A-" + std::to_string(100000 + i) + ";Artikel " + std::to_string(i) + ";" + price + ";19,99;" + note + "\n";
    }
    return out;
}

struct ImportRun {
    bool finished = false;  // printed "fertig"
    int status = 0;
    int rows_written = 0;   // the last progress line seen
};

// Runs the writer; kills it once it has reported `kill_after_rows` written
// rows (inside the open transaction), or after `kill_after` from its start
// when no row count is given; with neither it runs to the end.
ImportRun run_import(const std::filesystem::path& data_dir, const std::filesystem::path& csv,
                     int kill_after_rows, std::chrono::microseconds kill_after = std::chrono::microseconds(-1)) {
    const child_processes::PipedChild importer = child_processes::start_with_piped_output(
        STORAGE_ARTICLE_IMPORT_WRITER, {data_dir.string(), csv.string()});
    ImportRun run;
    std::string output;
    const auto start = std::chrono::steady_clock::now();
    const auto give_up = start + std::chrono::seconds(60);
    char buffer[256];
    while (true) {
        auto deadline = give_up;
        if (kill_after.count() >= 0) deadline = std::min(deadline, start + kill_after);
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 && kill_after.count() >= 0) break;
        if (left.count() <= 0) break;
        pollfd fd{importer.output, POLLIN, 0};
        if (poll(&fd, 1, static_cast<int>(left.count())) <= 0) continue;
        const ssize_t n = read(importer.output, buffer, sizeof buffer);
        if (n <= 0) break;
        output.append(buffer, static_cast<std::size_t>(n));
        std::size_t end;
        while ((end = output.find('\n')) != std::string::npos) {
            const std::string line = output.substr(0, end);
            output.erase(0, end + 1);
            if (line == "fertig") {
                run.finished = true;
            } else {
                run.rows_written = std::stoi(line);
            }
        }
        if (kill_after_rows > 0 && run.rows_written >= kill_after_rows) break;
    }
    run.status = child_processes::kill_and_wait(importer);
    close(importer.output);
    return run;
}

// SKU -> purchase price text of every stored article, read through the store
// (which rolls back what a killed import left in its journal).
std::map<std::string, std::string> stored_prices(const std::filesystem::path& data_dir) {
    const AppRepository repository(data_dir);
    std::map<std::string, std::string> prices;
    for (const Article& article : ArticleStore(repository).list_articles()) {
        prices[article.sku] = article.purchase_price.to_string();
    }
    return prices;
}

TEST(ArticleImportCrashTest, AKilledImportLeavesTheArticlesAsTheyWere) {
    TempDir dir;
    const auto data = dir.path() / "daten";
    const auto first_file = dir.path() / "erst.csv";
    const auto second_file = dir.path() / "zweit.csv";
    write_file(first_file, article_file(0, 4000, "1,00"));
    // Every stored article gets another price, and 1000 new ones join.
    write_file(second_file, article_file(0, 5000, "2,00"));
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);

    // Killed inside the transaction of the first import: no article at all.
    for (const int rows : {256, 2048, 3840}) {
        const ImportRun run = run_import(data, first_file, rows);
        ASSERT_FALSE(run.finished);
        ASSERT_TRUE(WIFSIGNALED(run.status)) << "the import ended by itself";
        ASSERT_GE(run.rows_written, rows);
        EXPECT_TRUE(stored_prices(data).empty()) << "after a kill at row " << run.rows_written;
    }

    // Run to the end: 4000 articles at 1,00.
    ASSERT_TRUE(run_import(data, first_file, 0).finished);
    const std::map<std::string, std::string> before = stored_prices(data);
    ASSERT_EQ(before.size(), 4000u);
    EXPECT_EQ(before.begin()->second, "1.00");

    // Killed inside the second import, at counted rows and at random
    // moments: either all of it or none.
    int untouched = 0;
    for (int round = 0; round < 8; ++round) {
        const ImportRun run = round < 3 ? run_import(data, second_file, 1024 + 1280 * round)
                                        : run_import(data, second_file, 0,
                                                     std::chrono::microseconds(random() % 400'000));
        const std::map<std::string, std::string> after = stored_prices(data);
        if (run.finished) {
            // Only an import that had returned may have changed anything.
            EXPECT_EQ(after.size(), 5000u);
            break;
        }
        EXPECT_EQ(after, before) << "round " << round << ", killed after " << run.rows_written << " rows";
        ++untouched;
    }
    EXPECT_GE(untouched, 3);
}

}  // namespace
}  // namespace gewinnrechner
