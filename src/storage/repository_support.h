#pragma once

// Helpers that the units of AppRepository share (repository.cpp: settings,
// last inputs and presets; calculation_history.cpp: the history and its CSV
// export). Internal to the store; nothing outside src/storage includes it.

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <chrono>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "domain/decimal.h"
#include "domain/models.h"
#include "storage/database.h"

namespace gewinnrechner::repository_detail {

inline constexpr std::string_view ZERO_TEXT = "0.00";

// The export takes at most this many calculations from the history.
inline constexpr int EXPORT_LIMIT = 10000;

inline constexpr const char* LIST_CALCULATIONS_SQL =
    "SELECT * FROM calculations ORDER BY datetime(created_at) DESC, id DESC LIMIT ?";

using Column = std::pair<std::string_view, std::string>;

// "INSERT INTO table (a, b) VALUES (?, ?)" for the columns, in their order.
inline std::string _insert_sql(std::string_view table, const std::vector<Column>& columns) {
    std::string names;
    std::string marks;
    for (const auto& [name, value] : columns) {
        if (!names.empty()) {
            names += ", ";
            marks += ", ";
        }
        names += name;
        marks += '?';
    }
    return "INSERT INTO " + std::string(table) + " (" + names + ") VALUES (" + marks + ")";
}

inline void _bind_values(SQLite::Statement& statement, const std::vector<Column>& columns) {
    int index = 1;
    for (const auto& column : columns) statement.bind(index++, column.second);
}

// Appends the fee, mode and Amazon columns that presets and calculations both
// hold, in this order, under the names of the record fields they store.
template <class Record>
void _append_fee_and_mode_columns(std::vector<Column>& columns, const Record& record,
                                  std::string (*decimal_text)(const Decimal&)) {
    columns.insert(columns.end(), {
        {"paypal_percent_fee", decimal_text(record.paypal_percent_fee)},
        {"paypal_fixed_fee", decimal_text(record.paypal_fixed_fee)},
        {"platform_percent_fee", decimal_text(record.platform_percent_fee)},
        {"platform_fixed_fee", decimal_text(record.platform_fixed_fee)},
        {"ad_percent_fee", decimal_text(record.ad_percent_fee)},
        {"ad_fixed_cost", decimal_text(record.ad_fixed_cost)},
        {"ebay_profit_mode", std::string(enum_text(record.ebay_profit_mode))},
        {"amazon_profit_mode", std::string(enum_text(record.amazon_profit_mode))},
        {"amazon_fulfillment_mode", std::string(enum_text(record.amazon_fulfillment_mode))},
        {"amazon_fee_basis_mode", std::string(enum_text(record.amazon_fee_basis_mode))},
        {"amazon_fba_fulfillment_fee_net", decimal_text(record.amazon_fba_fulfillment_fee_net)},
        {"amazon_fba_storage_cost_net", decimal_text(record.amazon_fba_storage_cost_net)},
        {"amazon_fba_additional_cost_net", decimal_text(record.amazon_fba_additional_cost_net)},
        {"amazon_preparation_cost_net", decimal_text(record.amazon_preparation_cost_net)},
        {"amazon_tariff", std::string(enum_text(record.amazon_tariff))},
        {"amazon_category", std::string(enum_text(record.amazon_category))},
    });
}

// Runs `body` inside one write transaction through the database's one
// write gate (DatabaseManager::write).
template <class Body>
auto _write(const DatabaseManager& database, Body&& body, int busy_timeout_ms = BUSY_TIMEOUT_MS) {
    return database.write(std::forward<Body>(body), busy_timeout_ms);
}

// Runs `read` on one row; false when the row cannot be read. Failures of the
// database itself, and running out of memory, are no fault of the row and
// pass on.
template <class Read>
bool _read_row(Read&& read) {
    try {
        read();
        return true;
    } catch (const SQLite::Exception&) {
        throw;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception&) {
        // A decimal, enumeration or time text that does not read, or derived
        // values that cannot be computed (a VAT rate of -100 %).
        return false;
    }
}

// The connection for one read: the store's shared one while a read session
// lives (`shared`), otherwise one of its own, closed with this object.
class ReadConnection {
public:
    ReadConnection(const DatabaseManager& database, SQLite::Database* shared) : connection_(shared) {
        if (connection_ == nullptr) connection_ = &own_.emplace(database.connect_for_reading());
    }
    ReadConnection(const ReadConnection&) = delete;
    ReadConnection& operator=(const ReadConnection&) = delete;

    operator SQLite::Database&() const { return *connection_; }

private:
    std::optional<SQLite::Database> own_;
    SQLite::Database* connection_;
};

}  // namespace gewinnrechner::repository_detail
