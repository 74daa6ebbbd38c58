#pragma once

// The database file of the data directory: connections with the settings
// every store operation relies on, and the schema, created or upgraded in
// place whenever the store is opened.

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <chrono>
#include <type_traits>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "storage/integrity_verdict.h"

struct sqlite3;

namespace gewinnrechner {

inline constexpr std::string_view DATABASE_FILE_NAME = "gewinnrechner.db";

// Milliseconds a statement waits for a lock held by another connection
// before it fails with "database is locked".
inline constexpr int BUSY_TIMEOUT_MS = 5000;

// The columns of a query's result rows, addressed by name. Files upgraded
// from older versions have added columns at the end of their tables, so no
// code assumes a column's position (the history, read in bulk, looks its
// positions up by name once per statement: CalculationQuery). Built once per prepared statement; it reads the
// row the statement currently stands on.
class Row {
public:
    explicit Row(const SQLite::Statement& statement);

    bool has_column(std::string_view name) const;
    // The column's value as text (NULL gives the empty text). Throws
    // SQLite::Exception when the row has no such column.
    std::string text(std::string_view name) const;
    std::int64_t integer(std::string_view name) const;

private:
    int _index(std::string_view name) const;

    const SQLite::Statement& statement_;
    std::map<std::string, int, std::less<>> columns_;
};

// The database file failed SQLite's own consistency check when the store was
// opened. The file was left exactly as it was. Carries SQLite's code for a
// damaged file (SQLITE_CORRUPT), the file's path and the check's first
// findings in its message.
class DamagedDatabaseError : public SQLite::Exception {
public:
    DamagedDatabaseError(std::filesystem::path path, const std::string& findings);

    const std::filesystem::path database_path;
};

// Told of every connection a check opens, right after opening and before it
// is closed, so that a check on a worker thread can be stopped.
class CheckConnectionWatcher {
public:
    virtual ~CheckConnectionWatcher() = default;
    virtual void opened(sqlite3* connection) = 0;
    virtual void closing(sqlite3* connection) = 0;
};

// Checks an existing database file with SQLite's integrity check on a
// read-only connection, before anything writes to it; a missing file passes.
// Anything but a regular file at the database path or a companion path (a
// folder, a named pipe) is refused first with NotAPlainFileError, unopened.
// Throws DamagedDatabaseError when the check finds damage, and passes SQLite's
// own error when the file cannot be read at all ("file is not a database",
// "database is locked", ...). Only when a process died in the middle of a
// commit and left its journal behind does a read-write connection first roll
// that commit back, as every SQLite connection would; then the check runs.
void check_database_file(const std::filesystem::path& database_path,
                         CheckConnectionWatcher* watcher = nullptr);

// Writes the rows a file starts with (missing ones only), on the connection
// and inside the transaction that creates or upgrades the schema.
using SchemaSeed = std::function<void(SQLite::Database& connection)>;

class DatabaseManager {
public:
    // Resolves and creates the data directory (get_app_data_dir) and rolls
    // back the unfinished commit of a process that died (as any connection
    // would). A new file gets the schema and `seed`'s rows in one
    // transaction, so a process killed meanwhile leaves a file without any
    // table, which the next start fills the same way. An existing file that
    // needs an upgrade is checked first (check_database_file; a damaged file
    // is left untouched and fails with DamagedDatabaseError), then upgraded
    // and seeded in one transaction; a file that needs nothing is checked on
    // a worker thread (integrity()), started as `check_start` says, and every
    // write of the store waits for that verdict. Errors pass unchanged:
    // std::filesystem::filesystem_error for the directory, SQLite::Exception
    // for the file ("file is not a database", "database is locked", ...).
    explicit DatabaseManager(const std::optional<std::filesystem::path>& base_dir = std::nullopt,
                             const SchemaSeed& seed = {}, CheckStart check_start = CheckStart::AT_ONCE);

    const std::filesystem::path base_dir;
    const std::filesystem::path database_path;

    // A new connection for reads, created when missing. It cannot change the
    // file (SQLite's query_only), still rolls back the unfinished commit of a
    // process that died, as every connection does, waits up to
    // BUSY_TIMEOUT_MS for locks of other connections and keeps temporary
    // data in memory. The caller owns and closes it. Every change of the file
    // goes through write(). `busy_timeout_ms` shortens the wait for a read
    // that must not hold up the window.
    SQLite::Database connect_for_reading(int busy_timeout_ms = BUSY_TIMEOUT_MS) const;

    // The one gate every write of every store passes: waits for the file's
    // integrity verdict as long as it would wait for a lock (a file found
    // damaged throws its DamagedDatabaseError and is not touched, a check
    // still running throws IntegrityCheckPendingError, which carries SQLite's
    // busy code), opens a connection, takes the write lock at once (BEGIN
    // IMMEDIATE, waiting up to `busy_timeout_ms` for other connections), runs
    // `body(connection)` and commits; on any error the transaction is rolled
    // back and the error passes on. Returns what `body` returns.
    // `busy_timeout_ms` shortens both waits for a write that must not hold up
    // the window.
    template <class Body>
    auto write(Body&& body, int busy_timeout_ms = BUSY_TIMEOUT_MS) const {
        integrity_->require_sound(std::chrono::milliseconds(busy_timeout_ms));
        SQLite::Database connection = _connect(busy_timeout_ms, true);
        SQLite::Transaction transaction(connection, SQLite::TransactionBehavior::IMMEDIATE);
        if constexpr (std::is_void_v<decltype(body(connection))>) {
            body(connection);
            transaction.commit();
        } else {
            auto result = body(connection);
            transaction.commit();
            return result;
        }
    }

    // The verdict on the file's integrity, which every write waits for.
    const IntegrityVerdict& integrity() const { return *integrity_; }

    // Whether this opening created or upgraded the schema, and so wrote the
    // seed's rows.
    bool wrote_schema() const { return wrote_schema_; }

private:
    // A connection to the file, created when missing (see
    // connect_for_reading); a writable one only for write() and the schema.
    SQLite::Database _connect(int busy_timeout_ms, bool writable) const;
    void _initialize(const SchemaSeed& seed, CheckStart check_start);
    // Creates missing tables, columns and the history index and runs the
    // seed, all in one transaction.
    void _create_or_upgrade(const SchemaSeed& seed);

    std::shared_ptr<IntegrityVerdict> integrity_;
    bool wrote_schema_ = false;
};

}  // namespace gewinnrechner
