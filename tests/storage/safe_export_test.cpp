// The CSV export at its edges: a target that is the database, a writer
// killed at random moments, a full disk, unreadable rows and cells that a
// spreadsheet would take for formulas.

#include <SQLiteCpp/Transaction.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "domain/formatting.h"
#include "storage/csv_export.h"
#include "storage/safe_file.h"
#include "storage_test_support.h"

namespace gewinnrechner {
namespace {

using namespace testing_support;
namespace fs = std::filesystem;

// Copies of the first stored calculation until the history holds `count`,
// one minute apart, in one transaction.
void fill_history(const fs::path& database, int count) {
    // Writes past the repository, so the copies carry the results of row 1 without a new
    // calculation. A row with id 1 must exist, or the join below yields nothing and the history
    // stays as it was.
    SQLite::Database db(database.string(), SQLite::OPEN_READWRITE);
    SQLite::Transaction transaction(db);
    // The counter n runs from 2 to `count`, so 10000 adds 9999 rows to the one already there. Row
    // i is named "Artikel i" and dated i minutes after midnight of 2024-01-01. The start value 2
    // is produced without a test, so a `count` below 2 still adds one row.
    db.exec("WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(count) +
            ") INSERT INTO calculations (created_at, product_name, note, channel, purchase_net, shipping_cost, "
            "shipping_charge_gross, sales_gross, vat_rate_percent, paypal_percent_fee, paypal_fixed_fee, "
            "platform_percent_fee, platform_fixed_fee, ad_percent_fee, ad_fixed_cost, sales_net, "
            "platform_percent_fee_value, platform_fixed_fee_value, platform_total_fee, ad_percent_fee_value, "
            "ad_total_cost, total_cost, profit_eur, profit_margin_percent, markup_on_total_cost_percent) "
            "SELECT strftime('%Y-%m-%dT%H:%M:%S', '2024-01-01', '+' || i || ' minutes'), 'Artikel ' || i, note, "
            "channel, purchase_net, shipping_cost, shipping_charge_gross, sales_gross, vat_rate_percent, "
            "paypal_percent_fee, paypal_fixed_fee, platform_percent_fee, platform_fixed_fee, ad_percent_fee, "
            "ad_fixed_cost, sales_net, platform_percent_fee_value, platform_fixed_fee_value, platform_total_fee, "
            "ad_percent_fee_value, ad_total_cost, total_cost, profit_eur, profit_margin_percent, "
            "markup_on_total_cost_percent FROM n, calculations WHERE calculations.id = 1");
    // Without the commit, the destructor of the transaction would roll the rows back.
    transaction.commit();
}

// Names in `folder` of the export's temporary files, for whatever target.
std::vector<std::string> temporaries(const fs::path& folder) {
    std::vector<std::string> names;
    // Looks at names alone, so a folder whose name fits the pattern is reported as well.
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (AtomicFileWriter::is_temporary_name(name)) names.push_back(name);
    }
    // A directory is iterated in no specified order; sorting lets tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}

struct ChildRun {
    // The raw status from waitpid. WEXITSTATUS means something only after WIFEXITED has confirmed
    // a normal end, which a killed child does not have.
    int status = 0;
    std::chrono::microseconds took{};
};

// Runs the export writer; kills it with SIGKILL after `kill_after` unless
// that is zero, and waits for its end.
ChildRun run_export_writer(const std::vector<std::string>& arguments, std::chrono::microseconds kill_after) {
    // The array is built before the fork, so the child needs no allocation between fork and exec.
    // The casts only satisfy the signature of execv, and the pointers lead into `arguments`, which
    // outlives the call.
    std::vector<char*> argv{const_cast<char*>(STORAGE_EXPORT_WRITER)};
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    // execv finds the end of the list by this null pointer.
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        // Only the child gets here. Its error output is dropped, so that the failures the tests
        // provoke do not clutter their log.
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDERR_FILENO);
        execv(STORAGE_EXPORT_WRITER, argv.data());
        // Reached only when execv failed. _exit skips the exit handlers and output buffers copied
        // from the test process, and 127 differs from the codes 0 and 3 that the tests expect.
        _exit(127);
    }
    ChildRun run;
    if (kill_after.count() > 0) {
        std::this_thread::sleep_for(kill_after);
        // The child may already have ended. Until waitpid collects it, its pid stays reserved, so
        // the signal cannot hit another process.
        kill(pid, SIGKILL);
    }
    // Also waits after a kill, so no writer is still running when the caller looks at the files.
    waitpid(pid, &run.status, 0);
    run.took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    return run;
}

class SafeExportTest : public StoreTest {
protected:
    // Built after the base class, whose `dir` it needs, and alive for the whole test, also while
    // the writer processes work on the same database.
    AppRepository repository{dir.path()};

    void save(const CalculationInput& input) { repository.save_calculation(input, calculate(input)); }
};

// ---------------------------------------------------------------------------
// Export onto the database

TEST_F(SafeExportTest, ATargetThatIsTheDatabaseOrACompanionFileIsRefusedByIdentity) {
    save(shop_input());
    const fs::path db = database_path();
    // The spelling sub/../. below resolves only if the folder sub exists.
    fs::create_directories(dir / "sub");
    fs::create_directories(dir / "andere");
    fs::create_symlink(db, dir / "link.csv");
    fs::create_hard_link(db, dir / "andere" / "hart.csv");
    fs::create_directory_symlink(dir.path(), dir / "ordner-link");
    // The journal does not exist at this point, so this link dangles. The refusal therefore cannot
    // depend on the link's target being present.
    fs::create_symlink(dir / "gewinnrechner.db-journal", dir / "journal-link.csv");

    struct Case {
        const char* name;
        fs::path target;
    };
    // Comparing path texts would catch the plain path but miss the links. The hard link in
    // particular shares neither name nor folder with the database, only the file itself.
    const Case cases[] = {
        {"the database by its path", db},
        {"another spelling", dir.path() / "sub" / ".." / "." / "gewinnrechner.db"},
        {"a symlink", dir / "link.csv"},
        {"a hard link", dir / "andere" / "hart.csv"},
        {"the rollback journal", dir / "gewinnrechner.db-journal"},
        {"the write-ahead log", dir / "gewinnrechner.db-wal"},
        {"the shared-memory file", dir / "gewinnrechner.db-shm"},
        {"the journal through a linked folder", dir / "ordner-link" / "gewinnrechner.db-journal"},
        {"a symlink to the absent journal", dir / "journal-link.csv"},
    };
    // Compared after every case, because an exception alone would not show that the refusal came
    // before the first write.
    const std::string before = read_file(db);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(repository.export_calculations_to_csv(c.target), ExportOntoDatabaseError);
        EXPECT_EQ(read_file(db), before);
        // A companion file created by a refused export could be taken by SQLite for part of the
        // database.
        for (const char* companion : {"gewinnrechner.db-journal", "gewinnrechner.db-wal", "gewinnrechner.db-shm"}) {
            EXPECT_FALSE(fs::exists(dir / companion)) << companion;
        }
        EXPECT_TRUE(temporaries(dir.path()).empty());
    }
    // The store still reads its file; a file next to it is fine.
    EXPECT_EQ(repository.list_calculations().size(), 1u);
    // The name begins with the full name of the database, so a refusal by prefix would wrongly
    // reject it.
    const fs::path neighbour = dir / "gewinnrechner.db.csv";
    EXPECT_EQ(repository.export_calculations_to_csv(neighbour), neighbour);
    EXPECT_TRUE(fs::exists(neighbour));
}

// ---------------------------------------------------------------------------
// Atomic replacement

TEST_F(SafeExportTest, AnExportKilledAtRandomMomentsLeavesTheOldOrTheNewFile) {
    save(shop_input());
    // Ten thousand rows make a file of more than a million bytes, which gives the kills below a
    // stretch of writing to land in.
    fill_history(database_path(), 10000);
    const fs::path folder = dir / "export";
    // A folder of its own holds only the target and its temporary files; the database and neu.csv
    // lie outside it.
    fs::create_directory(folder);
    const fs::path target = folder / "berechnungen.csv";

    // The complete new export, and an older export of the target.
    repository.export_calculations_to_csv(dir / "neu.csv");
    const std::string fresh = read_file(dir / "neu.csv");
    // A limit of 3 calculations makes a valid export that is much shorter than the full one.
    repository.export_calculations_to_csv(target, repository.list_calculations(3));
    const std::string old = read_file(target);
    // If both contents were equal, the check after each kill could not tell which file it found.
    ASSERT_NE(old, fresh);
    ASSERT_GT(fresh.size(), 1'000'000u);

    // One undisturbed run tells how long a whole export takes.
    const ChildRun whole = run_export_writer({dir.path().string(), target.string()}, {});
    ASSERT_TRUE(WIFEXITED(whole.status) && WEXITSTATUS(whole.status) == 0) << whole.status;
    // The separate writer must produce the same bytes as the export in this process, as `fresh` is
    // what its output is compared with.
    ASSERT_EQ(read_file(target), fresh);
    write_file(target, old);

    // The seed appears in the test report and in every failure message, so the same series of
    // delays can be drawn again. What a delay hits still depends on the speed of the machine.
    const unsigned seed = std::random_device{}();
    RecordProperty("seed", std::to_string(seed));
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    // Delays run from one microsecond to 110 percent of a whole run: for 200000 measured, 1 to
    // 220000. Zero is excluded because it would mean no kill, and the extra tenth lets some runs
    // finish first.
    std::uniform_int_distribution<long> moment(1, whole.took.count() * 11 / 10);

    constexpr int KILLS = 60;
    int old_kept = 0;
    int new_written = 0;
    int killed_while_writing = 0;
    for (int round = 0; round < KILLS; ++round) {
        run_export_writer({dir.path().string(), target.string()}, std::chrono::microseconds(moment(random)));
        const std::string content = read_file(target);
        // The rule under test: a reader of the target finds one complete file or the other, never
        // a mixture or a part.
        ASSERT_TRUE(content == old || content == fresh)
            << "round " << round << ": " << content.size() << " bytes, neither the old nor the new file";
        // At most the leftover of this kill; the earlier ones were removed
        // by the exports that followed them.
        const auto left = temporaries(folder);
        ASSERT_LE(left.size(), 1u) << "round " << round;
        // The size is 0 or 1 here, so the sum counts the rounds that left a temporary file.
        killed_while_writing += static_cast<int>(left.size());
        if (content == fresh) {
            ++new_written;
            // Puts the old content back, or a later round could not tell a kept file from a newly
            // written one.
            write_file(target, old);
        } else {
            ++old_kept;
        }
    }
    std::printf("%d kills: %d kept the old file, %d found the new one, %d left a temporary file\n", KILLS, old_kept,
                new_written, killed_while_writing);
    // Guards the test itself: if all kills came before or after the writing, the checks above
    // would pass without having tested it.
    EXPECT_GT(killed_while_writing, 0) << "no kill landed while the file was written";

    // The next export removes what the killed ones left behind.
    repository.export_calculations_to_csv(target);
    EXPECT_EQ(read_file(target), fresh);
    EXPECT_TRUE(temporaries(folder).empty());
}

TEST_F(SafeExportTest, AFullDiskKeepsTheOldFileOrLeavesNone) {
    save(shop_input());
    fill_history(database_path(), 2000);
    // The third argument of the writer caps what it can write, here at 65536 bytes, which stands
    // in for the full disk. The writer reports the failed export with exit code 3.
    const std::string limit = std::to_string(64 * 1024);

    const fs::path fresh = dir / "neu.csv";
    const ChildRun first = run_export_writer({dir.path().string(), fresh.string(), limit}, {});
    EXPECT_TRUE(WIFEXITED(first.status) && WEXITSTATUS(first.status) == 3) << first.status;
    // There was no file before, so none may appear, not even a truncated one.
    EXPECT_FALSE(fs::exists(fresh));
    EXPECT_TRUE(temporaries(dir.path()).empty());

    const fs::path existing = dir / "alt.csv";
    // A short text that no export could produce, so any write to the target would show.
    write_file(existing, "ältere Ausfuhr\r\n");
    const ChildRun second = run_export_writer({dir.path().string(), existing.string(), limit}, {});
    EXPECT_TRUE(WIFEXITED(second.status) && WEXITSTATUS(second.status) == 3) << second.status;
    EXPECT_EQ(read_file(existing), "ältere Ausfuhr\r\n");
    EXPECT_TRUE(temporaries(dir.path()).empty());

    // Without the limit the same export goes through.
    const ChildRun third = run_export_writer({dir.path().string(), existing.string()}, {});
    EXPECT_TRUE(WIFEXITED(third.status) && WEXITSTATUS(third.status) == 0) << third.status;
    // Shows that the export is larger than the limit, so the two runs before had no way to fit.
    EXPECT_GT(fs::file_size(existing), 64u * 1024u);
}

TEST_F(SafeExportTest, LeftoversNobodyHoldsAreRemovedWhateverTheirTargetAndALockedOneIsKept) {
    save(shop_input());
    const fs::path target = dir / "berechnungen.csv";
    const std::string prefix = AtomicFileWriter::temporary_prefix();
    // This tail and the one below have eight letters or digits. The first file is unlocked and has
    // to go, the second is locked further down and has to stay.
    write_file(dir / (prefix + "abcdEFG1"), "Rest eines abgebrochenen Exports");
    write_file(dir / (prefix + "inUse123"), "ein laufender Export");
    // Leftovers of older versions, whose names held their target's name,
    // for this target and for another one.
    write_file(dir / ".berechnungen.csv.gewinnrechner-tmp-abcdEFG1", "alt");
    write_file(dir / ".berechnungen-20261215-101500.csv.gewinnrechner-tmp-Xy12Ab34", "alt, anderes Ziel");
    // Files that only look alike stay.
    write_file(dir / (prefix + "kurz"), "fremd");
    // The right beginning is not enough: this tail continues after the eight characters, and the
    // one above has only four.
    write_file(dir / (prefix + "abcdEFG1.csv"), "fremd");
    write_file(dir / "gewinnrechner-tmp-abcdEFG1", "fremd");
    // The name fits the pattern completely, but it is a folder, so the cleanup has to leave it
    // alone.
    fs::create_directory(dir / (prefix + "Ordner12"));

    // A flock belongs to the open file and not to the process, so this lock holds off the export
    // below just as one held by another program would. A descriptor opened for reading is enough
    // for an exclusive lock.
    const int held = open((dir / (prefix + "inUse123")).c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    repository.export_calculations_to_csv(target);
    // Closing releases the lock, so it has to come after the export.
    close(held);

    // Uppercase O sorts before lowercase i. The folder is listed because `temporaries` goes by
    // name only.
    EXPECT_EQ(temporaries(dir.path()), (std::vector<std::string>{prefix + "Ordner12", prefix + "inUse123"}));
    for (const std::string& name :
         {prefix + "kurz", prefix + "abcdEFG1.csv", std::string("gewinnrechner-tmp-abcdEFG1")}) {
        EXPECT_TRUE(fs::exists(dir / name)) << name;
    }
}

// The program proposes a new time-stamped name for every export, so the
// leftover of a killed export is removed by an export under another name.
TEST_F(SafeExportTest, TheLeftoverOfAKilledExportGoesWithTheNextExportUnderAnotherName) {
    save(shop_input());
    fill_history(database_path(), 10000);
    const fs::path first = dir / "berechnungen-20261215-101500.csv";
    // The undisturbed run supplies the duration from which the kill times are derived. Its result
    // is then removed, so that the target is absent again.
    const ChildRun whole = run_export_writer({dir.path().string(), first.string()}, {});
    ASSERT_TRUE(WIFEXITED(whole.status) && WEXITSTATUS(whole.status) == 0) << whole.status;
    fs::remove(first);

    // Killed in the middle of writing, until a kill leaves a partly written
    // file (each run first removes what the one before left).
    std::vector<std::string> left;
    // The size is tested first, so front() is never called on an empty list. A temporary file of
    // zero bytes does not count, since the kill came before any content.
    const auto partly_written = [&] { return left.size() == 1 && fs::file_size(dir / left.front()) > 0; };
    for (int attempt = 0; attempt < 40 && !partly_written(); ++attempt) {
        // The factor cycles through 4 to 9 tenths of the whole run: for 100 ms the kills come
        // after 40, 50, 60, 70, 80 and 90 ms, then from 40 again. Multiplying before dividing
        // keeps the integer durations exact.
        run_export_writer({dir.path().string(), first.string()}, whole.took * (attempt % 6 + 4) / 10);
        left = temporaries(dir.path());
    }
    ASSERT_TRUE(partly_written()) << "no kill landed while the file was written";
    // The partial content must not have reached the final name.
    EXPECT_FALSE(fs::exists(first));

    const fs::path second = dir / "berechnungen-20261215-102000.csv";
    // The new name shares only its beginning with the first one, so the cleanup cannot be looking
    // for its own target's name.
    repository.export_calculations_to_csv(second);
    EXPECT_TRUE(temporaries(dir.path()).empty());
    EXPECT_TRUE(fs::exists(second));
}

TEST_F(SafeExportTest, TargetNamesUpToTheFileSystemsLimitCanBeWritten) {
    save(shop_input("Kratzbaum"));
    struct Case {
        const char* name;
        std::string file_name;
    };
    // "ä" is two bytes: the limit counts bytes.
    const Case cases[] = {
        {"228 bytes", std::string(224, 'a') + ".csv"},
        {"254 bytes", std::string(250, 'b') + ".csv"},
        {"255 bytes", std::string(251, 'c') + ".csv"},
        {"255 bytes with umlauts", std::string(125, 'x') + [] {
             std::string umlauts;
             for (int i = 0; i < 63; ++i) umlauts += "ä";
             return umlauts;
         }() + ".csv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Checks the sums in the table: the umlaut case has 125 + 63 * 2 + 4 = 255 bytes, though
        // only 192 characters.
        ASSERT_LE(c.file_name.size(), 255u);
        ASSERT_GE(c.file_name.size(), 228u);
        const fs::path target = dir / c.file_name;
        // Once new, once replacing the file.
        for (int round = 0; round < 2; ++round) {
            ASSERT_EQ(repository.export_calculations_to_csv(target), target);
            EXPECT_NE(read_file(target).find("Kratzbaum"), std::string::npos);
        }
        EXPECT_TRUE(temporaries(dir.path()).empty());
    }

    // One byte more is too long for the file system itself.
    const fs::path too_long = dir / (std::string(252, 'd') + ".csv");
    // Caught by hand instead of with EXPECT_THROW, because the error code matters too: 252 + 4 =
    // 256 bytes must fail as a name that is too long, not for some other reason.
    try {
        repository.export_calculations_to_csv(too_long);
        ADD_FAILURE() << "wrote a file name of 256 bytes";
    } catch (const fs::filesystem_error& error) {
        EXPECT_EQ(error.code(), std::errc::filename_too_long) << error.what();
    }
    EXPECT_TRUE(temporaries(dir.path()).empty());
}

TEST_F(SafeExportTest, ASymlinkedTargetReplacesTheFileItPointsToAndKeepsItsPermissions) {
    save(shop_input());
    // The real file lies in another folder than the link, so writing beside the link would not
    // replace it.
    fs::create_directory(dir / "ziel");
    const fs::path real = dir / "ziel" / "echt.csv";
    write_file(real, "alt");
    // Mode 0640 is set explicitly, which makes a replacement that merely takes the permissions of
    // a newly created file show up below.
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink(real, dir / "verweis.csv");

    repository.export_calculations_to_csv(dir / "verweis.csv");
    // Renaming a finished file onto the link's own path would turn the link into a plain file and
    // leave the old content behind it.
    EXPECT_TRUE(fs::is_symlink(dir / "verweis.csv"));
    EXPECT_NE(read_file(real).find("Kratzbaum"), std::string::npos);
    EXPECT_EQ(fs::status(real).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// ---------------------------------------------------------------------------
// Content

TEST_F(SafeExportTest, UnreadableRowsAreLeftOutAndCounted) {
    save(shop_input("Erster"));
    save(ebay_input("Kaputt"));
    save(amazon_fba_input("Dritter"));
    save(shop_input("Auch kaputt"));
    // Two kinds of damage: the text abc is no number at all, while -100.00 below is a well-formed
    // number that still makes the row unreadable. At that rate the factor 1 + rate / 100 is 0.
    execute("UPDATE calculations SET sales_net = 'abc' WHERE product_name = 'Kaputt'");
    execute("UPDATE calculations SET vat_rate_percent = '-100.00' WHERE product_name = 'Auch kaputt'");

    int left_out = -1;
    const fs::path target = dir / "alle.csv";
    // With nullopt the export reads the history itself, and the last argument receives the number
    // of rows it had to skip.
    repository.export_calculations_to_csv(target, std::nullopt, &left_out);
    EXPECT_EQ(left_out, 2);
    int unreadable = -1;
    const auto readable = repository.list_calculations(10000, &unreadable);
    EXPECT_EQ(unreadable, 2);
    ASSERT_EQ(readable.size(), 2u);
    // The same bytes as an export of the readable rows.
    const fs::path given = dir / "lesbar.csv";
    int given_left_out = -1;
    repository.export_calculations_to_csv(given, readable, &given_left_out);
    // The calculations handed over were already read, so nothing can be left out; the count has to
    // be set to 0 all the same.
    EXPECT_EQ(given_left_out, 0);
    EXPECT_EQ(read_file(target), read_file(given));
    // Leaving out the first letter covers both Kaputt and Auch kaputt with one search.
    EXPECT_EQ(read_file(target).find("aputt"), std::string::npos);
}

TEST_F(SafeExportTest, TextCellsThatLookLikeFormulasGetAnApostrophe) {
    struct Case {
        std::string text;
        std::string field;
    };
    // Only the first character decides on the apostrophe: " =nicht am Anfang" and "Napf=Schale"
    // stay as they are. The apostrophe is part of the text and so stands inside the quotes. A
    // semicolon, a quote or a carriage return brings the quotes about, with inner quotes doubled;
    // a tab does not.
    const Case cases[] = {
        {"=1+1", "'=1+1"},
        {"=HYPERLINK(\"http://x.example\";\"klick\")", "\"'=HYPERLINK(\"\"http://x.example\"\";\"\"klick\"\")\""},
        {"@SUM(1;2)", "\"'@SUM(1;2)\""},
        {"+49 170 1234", "'+49 170 1234"},
        {"-5 Rabatt", "'-5 Rabatt"},
        {"\tTabulator", "'\tTabulator"},
        {"\rWagenrücklauf", "\"'\rWagenrücklauf\""},
        {" =nicht am Anfang", " =nicht am Anfang"},
        {"Napf=Schale", "Napf=Schale"},
        {"", ""},
    };
    for (const Case& c : cases) {
        std::string out;
        append_csv_text(out, c.text);
        EXPECT_EQ(out, c.field) << c.text;
    }

    // Through the store: the stored text stays, number cells keep their sign.
    const CalculationInput input = ebay_input("=1+1", "@Notiz");
    const auto calculated = calculate(input);
    repository.save_calculation(input, calculated);
    // Sets a fixed time and a negative profit directly in the table, so the searches below can
    // look for exact text.
    execute("UPDATE calculations SET profit_eur = '-3.40', created_at = '2024-02-03T04:05:06'");
    const fs::path target = dir / "formeln.csv";
    repository.export_calculations_to_csv(target);
    const std::string content = read_file(target);
    // The search begins with the line break, so it matches only at the start of a row.
    EXPECT_NE(content.find("\r\n03.02.2024 04:05:06;'=1+1;eBay;29,90;"), std::string::npos);
    // The minus sign stays bare in a number cell, whereas the text "-5 Rabatt" above gets an
    // apostrophe.
    EXPECT_NE(content.find(";-3,40;"), std::string::npos);
    EXPECT_NE(content.find(";'@Notiz;Regelbesteuerung;"), std::string::npos);
    // The apostrophe exists only in the exported file; the stored name is unchanged.
    EXPECT_EQ(repository.list_calculations().front().calculation_input.product_name, "=1+1");
    EXPECT_EQ(repository.list_calculations().front().calculation_input.note, "@Notiz");
}

TEST(CsvDecimalTest, NumberCellsAreTheTextOfTheGermanFormatting) {
    // Among these are halves at the third place, such as 0.005 and -0.015, a carry through all
    // digits at 999.995, exponents, and values beyond 64 bits. The expected text comes from
    // format_csv_decimal, so the two functions have to be changed together.
    for (const char* text : {"0", "-0.00", "0.004", "0.005", "0.015", "-0.015", "1234.5", "-1234.565", "999.995",
                             "1000", "1E+3", "12345678.9", "-100000000000000000000.01", "7E-10", "123456789012345678901234.5"}) {
        // Begins with a character already in place, which shows that the function appends and does
        // not overwrite.
        std::string out = "x";
        append_csv_decimal(out, D(text));
        EXPECT_EQ(out, "x" + format_csv_decimal(D(text))) << text;
    }
}

// The same over a sweep: every integer part below with every fraction, both
// signs, ties and the neighbours of the 64-bit boundary of the coefficient,
// given with two places and without.
TEST(CsvDecimalTest, NumberCellsMatchTheGermanFormattingOverASweep) {
    // With two places, 184467440737095516.15 has the coefficient 18446744073709551615, the largest
    // unsigned 64-bit number. The same integer part with .99, or the next one with .00, lies above
    // it.
    const char* integer_parts[] = {"0",           "1",           "9",          "10",         "99",
                                   "100",         "999",         "1000",       "9999",       "12345",
                                   "100000",      "999999",      "1000000",    "1234567",    "123456789012345678",
                                   "184467440737095516", "184467440737095517", "999999999999999999",
                                   "1000000000000000000", "9999999999999999999999999"};
    // The empty entry leaves a whole number without places. The entries .005, .015 and .025 are
    // ties with different digits before them, and .995 can carry into the integer part.
    const char* fractions[] = {"",     ".0",   ".00",  ".01",  ".09", ".1",    ".5",    ".99",  ".004",
                               ".005", ".006", ".015", ".025", ".995", ".9951", ".125", ".15", ".0000001"};
    int compared = 0;
    for (const char* sign : {"", "-"}) {
        for (const char* integer_part : integer_parts) {
            for (const char* fraction : fractions) {
                const std::string text = std::string(sign) + integer_part + fraction;
                std::string out = "x";
                append_csv_decimal(out, D(text.c_str()));
                EXPECT_EQ(out, "x" + format_csv_decimal(D(text.c_str()))) << text;
                ++compared;
            }
        }
    }
    // Two signs, 20 integer parts and 18 fractions make 720 comparisons. Adding an entry to a list
    // means adjusting this product.
    EXPECT_EQ(compared, 2 * 20 * 18);
}

}  // namespace
}  // namespace gewinnrechner
