/*
 * Runs one prepared statement and hands out its rows as views into SQLite's memory. The
 * constructor resolves column names to positions once, so read() needs no name lookups per row.
 * Parameters are bound before the first step(), and read() is called only after a step() that
 * returned true. The views end with the next step() or with the query itself, so texts kept longer
 * must be copied.
 */
#include "storage/calculation_rows.h"

#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

#include <charconv>

namespace gewinnrechner {

CalculationQuery::CalculationQuery(SQLite::Database& connection, const char* sql) : connection_(connection) {
    const int status = sqlite3_prepare_v2(connection.getHandle(), sql, -1, &statement_, nullptr);
    if (status != SQLITE_OK) throw SQLite::Exception(connection.getHandle(), status);
    // -1 marks a column the result lacks; read() turns it into a field without text.
    positions_.fill(-1);
    const int count = sqlite3_column_count(statement_);
    for (std::size_t field = 0; field < CALCULATION_FIELD_COUNT; ++field) {
        // The first of two equal names wins, as with SQLite's own lookup.
        for (int position = 0; position < count; ++position) {
            const char* name = sqlite3_column_name(statement_, position);
            if (name != nullptr && CALCULATION_COLUMN_NAMES[field] == name) {
                positions_[field] = position;
                break;
            }
        }
    }
}

// The connection is held by reference only and must outlive the query.
CalculationQuery::~CalculationQuery() { sqlite3_finalize(statement_); }

// SQLite counts parameters from 1, whereas the column positions above start at 0.
void CalculationQuery::bind(int index, std::int64_t value) {
    const int status = sqlite3_bind_int64(statement_, index, value);
    if (status != SQLITE_OK) throw SQLite::Exception(connection_.getHandle(), status);
}

bool CalculationQuery::step() {
    const int status = sqlite3_step(statement_);
    if (status == SQLITE_ROW) return true;
    if (status == SQLITE_DONE) return false;
    throw SQLite::Exception(connection_.getHandle(), status);
}

void CalculationQuery::read(CalculationRowTexts& texts) const {
    for (std::size_t field = 0; field < CALCULATION_FIELD_COUNT; ++field) {
        const auto which = static_cast<CalculationField>(field);
        const int position = positions_[field];
        if (position < 0) {
            texts.clear(which);
            continue;
        }
        // An id stored as an integer is formatted here; the longest, -9223372036854775808, takes
        // 20 of the buffer's 24 characters. The next read() overwrites it.
        if (which == CalculationField::ID && sqlite3_column_type(statement_, position) == SQLITE_INTEGER) {
            auto& buffer = id_text_;
            const char* end =
                std::to_chars(buffer.data(), buffer.data() + buffer.size(), sqlite3_column_int64(statement_, position))
                    .ptr;
            texts.set(which, std::string_view(buffer.data(), static_cast<std::size_t>(end - buffer.data())));
            continue;
        }
        // The column's value is looked up once for its text and the text's
        // length. Reading it outside SQLite's mutex is safe: a connection is
        // used by one thread only (and opened without the mutex).
        sqlite3_value* const value = sqlite3_column_value(statement_, position);
        // The text is fetched before its size because fetching may convert a number to text, and
        // the size must be that of the converted form.
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
        const int size = sqlite3_value_bytes(value);
        // SQL NULL gives a null pointer; the non-null empty view keeps has() true, unlike for a
        // missing column.
        texts.set(which, text == nullptr ? std::string_view("", 0)
                                         : std::string_view(text, static_cast<std::size_t>(size)));
    }
}

}  // namespace gewinnrechner
