// A damaged database file is found at start and left exactly as it was; the
// journal of a commit that a killed process never finished is rolled back
// and the file opens.

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "child_processes.h"
#include "storage/database.h"
#include "storage_test_support.h"

namespace gewinnrechner {
namespace {

using testing_support::read_file;
using testing_support::StoreTest;
using testing_support::write_file;

class DamagedFileTest : public StoreTest {
protected:
    // A store with a saved calculation and a last input, closed again.
    void fill_store() {
        const AppRepository repository(dir.path());
        repository.save_calculation(testing_support::shop_input(),
                                    testing_support::calculate(testing_support::shop_input()));
        repository.save_last_input(testing_support::ebay_input());
    }

    // Byte offset of a page in the file.
    std::int64_t page_offset(const std::string& object) const {
        SQLite::Database db(database_path().string(), SQLite::OPEN_READONLY);
        SQLite::Statement query(db, "SELECT rootpage FROM sqlite_schema WHERE name = ?");
        query.bind(1, object);
        if (!query.executeStep()) throw std::runtime_error("no such object: " + object);
        const std::int64_t page = query.getColumn(0).getInt64();
        const std::int64_t page_size = db.execAndGet("PRAGMA page_size").getInt64();
        return (page - 1) * page_size;
    }

    std::size_t files_in_directory() const {
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(dir.path()),
                                                      std::filesystem::directory_iterator()));
    }
};

TEST_F(DamagedFileTest, ADamagedIndexRefusesTheStartAndLeavesEveryByte) {
    const struct {
        const char* what;
        // Where the 8 bytes go, relative to the settings index page.
        std::int64_t (*where)(const std::string& page);
        const char* finding;
    } cases[] = {
        // The entry of the "theme" row, from its header into its key: the
        // page stays well-formed (SQLite's quick check finds nothing), only
        // the content no longer matches the table, so a lookup by key misses
        // the row and seeding would add a second one.
        {"the entry of a row", [](const std::string& page) {
             return static_cast<std::int64_t>(page.rfind("theme")) - 3;
         },
         "missing from index sqlite_autoindex_settings_1"},
        {"the page header", [](const std::string&) { return std::int64_t{8}; }, "On tree page"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(database_path());
        fill_store();
        const std::int64_t page = page_offset("sqlite_autoindex_settings_1");
        std::string bytes = read_file(database_path());
        const std::int64_t at = page + c.where(bytes.substr(static_cast<std::size_t>(page), 4096));
        bytes.replace(static_cast<std::size_t>(at), 8, "XXXXXXXX");
        write_file(database_path(), bytes);

        try {
            const AppRepository repository(dir.path());
            ADD_FAILURE() << "the store opened a damaged file";
        } catch (const DamagedDatabaseError& error) {
            EXPECT_EQ(error.database_path, database_path());
            EXPECT_EQ(error.getErrorCode(), SQLITE_CORRUPT);
            const std::string message = error.what();
            EXPECT_EQ(message.rfind("database disk image is malformed: ", 0), 0u) << message;
            EXPECT_NE(message.find(c.finding), std::string::npos) << message;
        }
        EXPECT_EQ(read_file(database_path()), bytes);
        EXPECT_EQ(files_in_directory(), 1u) << "no journal or other file left behind";
    }
}

// A child writes more than its page cache holds inside one transaction, so
// changed pages reach the file before the commit, and is killed there.
TEST_F(DamagedFileTest, AnUnfinishedCommitOfAKilledProcessIsRolledBackAndTheFileOpens) {
    fill_store();
    const int status = child_processes::kill_writer_inside_a_commit(
        database_path(), "UPDATE settings SET value = 'halb' WHERE key = 'theme'");
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended with status " << status;
    ASSERT_TRUE(std::filesystem::exists(dir.path() / "gewinnrechner.db-journal"));
    // A read-only connection cannot roll it back.
    try {
        SQLite::Database read_only(database_path().string(), SQLite::OPEN_READONLY);
        read_only.execAndGet("SELECT count(*) FROM settings");
        ADD_FAILURE() << "read the file past the journal of an unfinished commit";
    } catch (const SQLite::Exception& error) {
        EXPECT_EQ(error.getExtendedErrorCode(), SQLITE_READONLY_ROLLBACK) << error.what();
    }

    const AppRepository repository(dir.path());
    EXPECT_EQ(repository.get_theme(), "system");
    EXPECT_EQ(repository.get_setting("fremd_0"), std::nullopt);
    EXPECT_EQ(repository.list_calculations().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "gewinnrechner.db-journal"));
}

TEST_F(DamagedFileTest, ASoundOrMissingFilePassesTheCheck) {
    EXPECT_NO_THROW(check_database_file(database_path()));
    fill_store();
    const std::string before = read_file(database_path());
    EXPECT_NO_THROW(check_database_file(database_path()));
    EXPECT_EQ(read_file(database_path()), before);
}

}  // namespace
}  // namespace gewinnrechner
