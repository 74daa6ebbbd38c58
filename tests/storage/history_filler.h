#pragma once

// Fills the history of a store with many calculations quickly: copies of its
// newest row, each with its own product name and time, in one transaction
// through one prepared statement. For tests and benchmarks of large files.

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace gewinnrechner::history_filler {

// Appends `count` rows like the newest stored calculation (there must be
// one), one second apart from 2020-01-01 on.
inline void append_copies(const std::filesystem::path& database_path, int count) {
    SQLite::Database db(database_path.string(), SQLite::OPEN_READWRITE);
    std::vector<std::string> columns;
    {
        SQLite::Statement info(db, "PRAGMA table_info(calculations)");
        while (info.executeStep()) {
            const std::string name = info.getColumn("name").getString();
            if (name != "id") columns.push_back(name);
        }
    }
    std::vector<std::string> values;
    {
        SQLite::Statement newest(db, "SELECT * FROM calculations ORDER BY id DESC LIMIT 1");
        if (!newest.executeStep()) throw std::runtime_error("no calculation to copy");
        for (const auto& name : columns) values.push_back(newest.getColumn(name.c_str()).getString());
    }
    std::string sql = "INSERT INTO calculations (";
    std::string marks;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        sql += (i ? ", " : "") + columns[i];
        marks += i ? ", ?" : "?";
    }
    sql += ") VALUES (" + marks + ")";
    int created_at = -1;
    int product_name = -1;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (columns[i] == "created_at") created_at = static_cast<int>(i) + 1;
        if (columns[i] == "product_name") product_name = static_cast<int>(i) + 1;
    }

    db.exec("PRAGMA cache_size=-65536");
    SQLite::Transaction transaction(db);
    SQLite::Statement insert(db, sql);
    // Bindings stay across resets: only the two varying columns are bound
    // again for each row.
    for (std::size_t i = 0; i < values.size(); ++i) insert.bind(static_cast<int>(i) + 1, values[i]);
    char time[32];
    for (int n = 0; n < count; ++n) {
        const long seconds = n;
        std::snprintf(time, sizeof time, "2020-%02ld-%02ldT%02ld:%02ld:%02ld", 1 + seconds / (28L * 86400) % 12,
                      1 + seconds / 86400 % 28, seconds / 3600 % 24, seconds / 60 % 60, seconds % 60);
        insert.bind(created_at, time);
        insert.bind(product_name, "Artikel " + std::to_string(n));
        insert.exec();
        insert.reset();
    }
    transaction.commit();
}

}  // namespace gewinnrechner::history_filler
