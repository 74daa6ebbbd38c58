// The integrity check runs beside the program: a sound file opens at once
// and its writes pass once the verdict is in; a damaged file opens for
// reading, every write fails with the damage and no byte changes, also for a
// write asked for before the verdict; a file that needs an upgrade is checked
// before it; a store closed while its check runs ends it at once; a check
// left to the program starts at the first write at the latest.

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>

#include "check_gate.h"
#include "history_filler.h"
#include "storage/article_store.h"
#include "storage/database.h"
#include "storage/integrity_verdict.h"
#include "storage_test_support.h"

namespace gewinnrechner {
namespace {

using namespace std::chrono_literals;
using testing_support::read_file;
using testing_support::StoreTest;
using testing_support::write_file;

class IntegrityVerdictTest : public StoreTest {
protected:
    // A store with a saved calculation, a last input and a goal, closed again.
    void fill_store() {
        const AppRepository repository(dir.path());
        repository.save_calculation(testing_support::shop_input(),
                                    testing_support::calculate(testing_support::shop_input()));
        repository.save_last_input(testing_support::ebay_input());
    }

    // Overwrites 8 bytes of the history index's page header: nothing the
    // store reads while it opens passes there, only the full check sees it.
    std::string damage_history_index() {
        std::int64_t page = 0;
        std::int64_t page_size = 0;
        {
            SQLite::Database db(database_path().string(), SQLite::OPEN_READONLY);
            page = db.execAndGet("SELECT rootpage FROM sqlite_schema WHERE name = 'calculations_by_time'").getInt64();
            page_size = db.execAndGet("PRAGMA page_size").getInt64();
        }
        std::string bytes = read_file(database_path());
        bytes.replace(static_cast<std::size_t>((page - 1) * page_size + 8), 8, "XXXXXXXX");
        write_file(database_path(), bytes);
        return bytes;
    }
};

// Every write of the store, each on its own.
const struct {
    const char* name;
    std::function<void(const AppRepository&)> write;
} WRITES[] = {
    {"set_setting", [](const AppRepository& r) { r.set_setting("target_goal_shop", "x"); }},
    {"set_theme", [](const AppRepository& r) { r.set_theme("dark"); }},
    {"set_default_vat_rate", [](const AppRepository& r) { r.set_default_vat_rate(testing_support::D("7.00")); }},
    {"save_last_input", [](const AppRepository& r) { r.save_last_input(testing_support::shop_input()); }},
    {"save_preset", [](const AppRepository& r) { r.save_preset(r.list_presets().front()); }},
    {"delete_preset", [](const AppRepository& r) { r.delete_preset(*r.list_presets().front().preset_id); }},
    {"save_calculation",
     [](const AppRepository& r) {
         r.save_calculation(testing_support::shop_input(), testing_support::calculate(testing_support::shop_input()));
     }},
    {"save_article",
     [](const AppRepository& r) {
         Article article;
         article.sku = "N-1";
         ArticleStore(r).save_article(article);
     }},
    {"save_articles",
     [](const AppRepository& r) {
         Article article;
         article.sku = "N-2";
         ArticleStore(r).save_articles({article});
     }},
    {"delete_article", [](const AppRepository& r) { ArticleStore(r).delete_article(1); }},
    {"set_list_preset",
     [](const AppRepository& r) { ArticleStore(r).set_list_preset(Channel::EBAY, "eBay DE Tierzubehör"); }},
    {"set_list_goal", [](const AppRepository& r) { ArticleStore(r).set_list_goal(ArticleGoal{}); }},
    {"commit_import",
     [](const AppRepository& r) {
         const std::filesystem::path file = r.database.base_dir / "import.csv";
         write_file(file, "Artikelnummer;Name;Einkauf\r\nM-1;Streu;3,10\r\n");
         const ArticleStore store(r);
         store.commit_import(store.preview_import(file));
     }},
};

TEST_F(IntegrityVerdictTest, ADamagedFileOpensForReadingAndRefusesEveryWriteWithoutChangingAByte) {
    fill_store();
    const std::string damaged = damage_history_index();

    const AppRepository repository(dir.path());
    EXPECT_EQ(repository.get_theme(), "system");
    ASSERT_EQ(repository.database.integrity().wait(IntegrityVerdict::UNTIL_DECIDED),
              IntegrityVerdict::State::REFUSED);
    for (const auto& write : WRITES) {
        SCOPED_TRACE(write.name);
        try {
            write.write(repository);
            ADD_FAILURE() << "wrote to a damaged file";
        } catch (const DamagedDatabaseError& error) {
            EXPECT_EQ(error.database_path, database_path());
            EXPECT_NE(std::string(error.what()).find("calculations_by_time"), std::string::npos) << error.what();
        }
    }
    EXPECT_EQ(read_file(database_path()), damaged);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "gewinnrechner.db-journal"));
    // The article list still reads.
    EXPECT_NO_THROW(ArticleStore(repository).load_list_settings());
}

// Reads get a connection that cannot change the file, so a store can write
// only through the gate.
TEST_F(IntegrityVerdictTest, AReadingConnectionRefusesEveryChange) {
    fill_store();
    const std::string before = read_file(database_path());
    const AppRepository repository(dir.path());
    SQLite::Database connection = repository.database.connect_for_reading();
    for (const char* sql : {"INSERT INTO settings (key, value) VALUES ('x', 'y')", "DELETE FROM calculations",
                            "UPDATE settings SET value = 'dark' WHERE key = 'theme'", "CREATE TABLE t (a)"}) {
        SCOPED_TRACE(sql);
        EXPECT_THROW(connection.exec(sql), SQLite::Exception);
    }
    EXPECT_EQ(read_file(database_path()), before);
}

// Writes asked for while the check still runs: a short wait fails like a
// busy database (the caller keeps the value and tries again); a write that
// may wait long enough learns the verdict: stored on a sound file, refused on
// a damaged one.
TEST_F(IntegrityVerdictTest, AWriteBeforeTheVerdictWaitsForIt) {
    fill_store();
    for (const bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "damaged" : "sound");
        const std::string bytes = damaged ? damage_history_index() : read_file(database_path());
        CheckGate gate;
        const AppRepository repository(dir.path());
        gate.wait_for_arrival();
        EXPECT_EQ(repository.database.integrity().state(), IntegrityVerdict::State::UNDECIDED);
        try {
            repository.save_last_input(testing_support::shop_input(), 5);
            ADD_FAILURE() << "stored before the verdict";
        } catch (const IntegrityCheckPendingError& error) {
            EXPECT_EQ(error.getErrorCode(), SQLITE_BUSY);
        }
        auto save = std::async(std::launch::async, [&] {
            repository.save_calculation(testing_support::shop_input(),
                                        testing_support::calculate(testing_support::shop_input()));
        });
        EXPECT_EQ(save.wait_for(100ms), std::future_status::timeout) << "the save did not wait for the verdict";
        EXPECT_EQ(read_file(database_path()), bytes);
        gate.open();
        if (damaged) {
            EXPECT_THROW(save.get(), DamagedDatabaseError);
            EXPECT_EQ(read_file(database_path()), bytes);
        } else {
            save.get();
            EXPECT_EQ(repository.list_calculations().size(), 2u);
            EXPECT_TRUE(repository.database.integrity().check_duration().has_value());
        }
    }
}

// A file of an older version is checked before it is upgraded: damaged, it
// is refused at once and keeps its bytes; sound, it is upgraded with its
// verdict already given.
TEST_F(IntegrityVerdictTest, AFileThatNeedsAnUpgradeIsCheckedBeforeIt) {
    for (const bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "damaged" : "sound");
        std::filesystem::remove(database_path());
        fill_store();
        execute("DROP INDEX calculations_by_time");
        execute("CREATE INDEX old_order ON calculations (created_at)");
        std::string bytes = read_file(database_path());
        if (damaged) {
            SQLite::Database db(database_path().string(), SQLite::OPEN_READONLY);
            const std::int64_t page =
                db.execAndGet("SELECT rootpage FROM sqlite_schema WHERE name = 'old_order'").getInt64();
            const std::int64_t page_size = db.execAndGet("PRAGMA page_size").getInt64();
            bytes.replace(static_cast<std::size_t>((page - 1) * page_size + 8), 8, "XXXXXXXX");
            write_file(database_path(), bytes);
        }
        if (damaged) {
            EXPECT_THROW(AppRepository{dir.path()}, DamagedDatabaseError);
            EXPECT_EQ(read_file(database_path()), bytes);
        } else {
            const AppRepository repository(dir.path());
            EXPECT_EQ(repository.database.integrity().state(), IntegrityVerdict::State::SOUND);
            EXPECT_EQ(single_text("SELECT count(*) FROM sqlite_schema WHERE name = 'calculations_by_time'"), "1");
        }
    }
}

// Another program holding the file locked keeps the check out; the check
// tries again and gives its verdict once the lock ends.
TEST_F(IntegrityVerdictTest, ALockOfAnotherConnectionDelaysTheVerdictUntilItEnds) {
    fill_store();
    CheckGate gate;
    const AppRepository repository(dir.path());
    gate.wait_for_arrival();
    SQLite::Database other(database_path().string(), SQLite::OPEN_READWRITE);
    other.exec("BEGIN EXCLUSIVE");
    gate.open();
    EXPECT_EQ(repository.database.integrity().wait(300ms), IntegrityVerdict::State::UNDECIDED);
    other.exec("ROLLBACK");
    EXPECT_EQ(repository.database.integrity().wait(IntegrityVerdict::UNTIL_DECIDED),
              IntegrityVerdict::State::SOUND);
    EXPECT_NO_THROW(repository.set_theme("dark"));
}

// A store closed while the check of a large history runs stops the check
// and leaves the file as it was; how fast it closes is measured in the
// storage benchmark, not here.
TEST_F(IntegrityVerdictTest, ClosingTheStoreStopsARunningCheck) {
    fill_store();
    history_filler::append_copies(database_path(), 50000);
    const std::string before = read_file(database_path());
    {
        CheckGate gate;
        auto repository = std::make_unique<AppRepository>(dir.path());
        gate.wait_for_arrival();
        gate.open();
        ASSERT_EQ(repository->database.integrity().state(), IntegrityVerdict::State::UNDECIDED);
        repository.reset();
    }
    EXPECT_EQ(read_file(database_path()), before);
    // The next start checks the file anew and finds it sound.
    const AppRepository repository(dir.path());
    EXPECT_EQ(repository.database.integrity().wait(IntegrityVerdict::UNTIL_DECIDED),
              IntegrityVerdict::State::SOUND);
}

// A check whose start is left to the program: opening the store and reading
// start nothing; the first write starts the check itself and waits for its
// verdict (stored on a sound file, refused on a damaged one, which keeps
// every byte); the program's own start() starts it as well.
TEST_F(IntegrityVerdictTest, ACheckLeftToTheProgramStartsWithTheFirstWriteAtTheLatest) {
    fill_store();
    std::atomic<int> checks{0};
    IntegrityVerdict::set_check_hook([&checks] { ++checks; });
    const struct HookReset {
        ~HookReset() { IntegrityVerdict::set_check_hook({}); }
    } hook_reset;
    for (const bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "damaged" : "sound");
        checks = 0;
        const std::string bytes = damaged ? damage_history_index() : read_file(database_path());
        const AppRepository repository(dir.path(), CheckStart::WHEN_ASKED);
        EXPECT_EQ(repository.get_theme(), "system");
        EXPECT_EQ(repository.list_presets().size(), 3u);
        EXPECT_TRUE(repository.load_last_input(Channel::EBAY).has_value());
        EXPECT_FALSE(repository.database.integrity().started());
        EXPECT_EQ(repository.database.integrity().state(), IntegrityVerdict::State::UNDECIDED);
        EXPECT_EQ(checks, 0);

        const auto save = [&] {
            repository.save_calculation(testing_support::shop_input(),
                                        testing_support::calculate(testing_support::shop_input()));
        };
        if (damaged) {
            EXPECT_THROW(save(), DamagedDatabaseError);
            EXPECT_EQ(read_file(database_path()), bytes);
        } else {
            save();
            EXPECT_EQ(repository.database.integrity().state(), IntegrityVerdict::State::SOUND);
        }
        EXPECT_EQ(checks, 1);
    }
    const AppRepository repository(dir.path(), CheckStart::WHEN_ASKED);
    repository.database.integrity().start();
    EXPECT_TRUE(repository.database.integrity().started());
    EXPECT_EQ(repository.database.integrity().wait(IntegrityVerdict::UNTIL_DECIDED),
              IntegrityVerdict::State::REFUSED);
}

}  // namespace
}  // namespace gewinnrechner
