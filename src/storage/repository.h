#pragma once

// The one facade through which the program reads and writes its data: the
// settings (default VAT rate, theme, tax status, fee VAT rate, the last input
// of every channel), the presets, the calculation history and its CSV export.
//
// Every operation opens its own connection and closes it before returning;
// reads run without a transaction, every write is one committed transaction,
// rolled back when it fails. Nothing is kept in memory between calls. Every
// write first waits for the file's integrity verdict (database.integrity()),
// as long as it would wait for a lock: a file found damaged fails every write
// with DamagedDatabaseError and stays as it is; a check still running fails
// the write with IntegrityCheckPendingError, which carries SQLite's busy code.
//
// Errors pass unchanged: SQLite::Exception with SQLite's own message
// ("database is locked", "disk I/O error", ...), std::filesystem::filesystem_error
// for the data directory and the export file, InvalidOperation for stored
// decimal text that is no number, EnumValueError for stored enumeration text
// that is no value of its enumeration. Only load_last_input turns an unusable
// document into an absent result, the history listing and the export leave
// out (and count) calculation rows that cannot be read, the preset listing
// leaves out (and counts) preset rows that cannot be read, and the default
// VAT rate can be asked to fall back to 19.00.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "domain/decimal.h"
#include "domain/models.h"
#include "storage/database.h"

namespace gewinnrechner {

class CalculationRowTexts;

// An export whose target is the database file or one of SQLite's companion
// files next to it (-journal, -wal, -shm), by whatever path it is reached.
class ExportOntoDatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class AppRepository {
public:
    // Opens (creates, upgrades) the store in `base_dir` or the default data
    // directory and seeds the default settings and, into an empty preset
    // table, the three default presets. `check_start` says when the check of
    // a file that needs no upgrade starts (DatabaseManager).
    explicit AppRepository(const std::optional<std::filesystem::path>& base_dir = std::nullopt,
                           CheckStart check_start = CheckStart::AT_ONCE);

    const DatabaseManager database;

    // While a session lives, the reads of this store (settings, last inputs,
    // presets, the history) share one connection in place of opening one
    // each: for a run of reads on one thread, such as the window's start,
    // which spares opening the file and reading its schema for every read.
    // Each read still sees everything committed before it (the connection
    // reads outside any transaction and holds no lock between reads), and
    // writes keep their own connection and transaction. Sessions nest; the
    // connection closes with the outermost one.
    class ReadSession {
    public:
        ~ReadSession();
        ReadSession(const ReadSession&) = delete;
        ReadSession& operator=(const ReadSession&) = delete;

    private:
        friend class AppRepository;
        ReadSession(const AppRepository& repository, int busy_timeout_ms);
        const AppRepository& repository_;
    };
    // Opens the shared connection (SQLite::Exception when the file cannot be
    // opened), unless a session is open already. Its reads wait at most
    // `busy_timeout_ms` for a lock of another connection; a session opened
    // inside another keeps the outer one's connection and wait.
    [[nodiscard]] ReadSession share_reads(int busy_timeout_ms = BUSY_TIMEOUT_MS) const;

    // The stored value, or `default_value` when the key has no row.
    std::optional<std::string> get_setting(const std::string& key,
                                           const std::optional<std::string>& default_value = std::nullopt) const;
    // Inserts or replaces the value of the key, waiting at most
    // `busy_timeout_ms` for the file's verdict and for a lock of another
    // connection.
    void set_setting(const std::string& key, const std::string& value,
                     int busy_timeout_ms = BUSY_TIMEOUT_MS) const;

    // 19.00 when nothing (or the empty text) is stored. Stored text that is
    // no decimal number throws InvalidOperation, or, when `unreadable` is
    // given, reads as 19.00 and sets it; the text stays stored as it is.
    Decimal get_default_vat_rate(bool* unreadable = nullptr) const;
    void set_default_vat_rate(const Decimal& value) const;

    // The stored theme key, unchecked; "system" when nothing is stored.
    std::string get_theme() const;
    void set_theme(const std::string& theme) const;

    // Whether the seller charges VAT; STANDARD when nothing (or the empty
    // text) is stored. EnumValueError for a stored text that is no status.
    TaxStatus get_tax_status(bool* unreadable = nullptr) const;
    void set_tax_status(TaxStatus status) const;

    // The VAT rate on marketplace fees, advertising and FBA fees in percent;
    // 19.00 when nothing (or the empty text) is stored.
    Decimal get_fee_vat_rate(bool* unreadable = nullptr) const;
    void set_fee_vat_rate(const Decimal& value) const;

    // Stores the input as its channel's last input, waiting at most
    // `busy_timeout_ms` for a lock of another connection (then "database is
    // locked").
    void save_last_input(const CalculationInput& input, int busy_timeout_ms = BUSY_TIMEOUT_MS) const;
    // The settings key under which a channel's last input is stored.
    static std::string last_input_key(Channel channel);
    // The channel's last input with defaults for missing members; absent when
    // none is stored or the stored document is unusable.
    std::optional<CalculationInput> load_last_input(Channel channel) const;

    // Presets ordered by channel text, then name, byte for byte. Rows that
    // cannot be read (a stored text that is no decimal or enumeration value,
    // a channel this program does not know) are left out; their number goes
    // to `unreadable_rows` when given. Reading changes nothing in the file.
    std::vector<Preset> list_presets(std::optional<Channel> channel = std::nullopt,
                                     int* unreadable_rows = nullptr) const;
    // Inserts the preset, or updates the one of the same name and channel
    // (which keeps its id); returns it as stored. The passed id is ignored.
    Preset save_preset(const Preset& preset) const;
    // Deletes the preset; an unknown id is no error.
    void delete_preset(std::int64_t preset_id) const;

    // The newest `limit` calculations, newest first. Rows among them that
    // cannot be read (a stored text that is no decimal, enumeration value or
    // time, a VAT rate the derived values cannot be computed with) are left
    // out; their number goes to `unreadable_rows` when given. Reading changes
    // nothing in the file.
    std::vector<SavedCalculation> list_calculations(int limit = 200, int* unreadable_rows = nullptr) const;
    // Stores the calculation with the current local time (whole seconds);
    // returns input and result as passed, with the time and the new id.
    SavedCalculation save_calculation(const CalculationInput& calculation_input,
                                      const CalculationResult& calculation_result) const;

    // Writes the calculations (the stored history, at most 10000 newest first,
    // when none or an empty list is given) as a CSV file for German
    // spreadsheets; creates the target's folder. Returns `target_path`.
    //
    // The file is replaced atomically: on any failure the target keeps its
    // old bytes (or stays absent) and no temporary file stays behind. Rows of
    // the stored history that cannot be read are left out and counted in
    // `left_out_rows` when given. A target that is the database or one of its
    // companion files throws ExportOntoDatabaseError and touches nothing.
    std::filesystem::path export_calculations_to_csv(
        const std::filesystem::path& target_path,
        const std::optional<std::vector<SavedCalculation>>& calculations = std::nullopt,
        int* left_out_rows = nullptr) const;

private:
    // Lets tests read rows of table layouts the store itself never leaves behind.
    friend struct AppRepositoryRowReaders;
    // The article catalogue reads over the connection of an open session too.
    friend class ArticleStore;

    // Writes what is missing of the default settings and, into an empty
    // preset table, the three default presets (for a file whose schema was
    // complete already; a new or upgraded file got them with its schema).
    void _seed_defaults() const;
    // The same on the connection, inside the caller's transaction.
    static void _seed_missing_defaults(SQLite::Database& connection);
    // Inserts the preset or updates the one of the same name and channel
    // inside the caller's transaction; returns it as stored.
    static Preset _upsert_preset(SQLite::Database& connection, const Preset& preset);
    void _upsert_setting(const std::string& key, const std::string& value, int busy_timeout_ms) const;

    static std::string _decimal_to_storage(const Decimal& value);
    static Decimal _decimal_from_storage(const std::string& text);
    // The settings key of a channel's last input ("last_input_ebay").
    static std::string _last_input_setting_key(Channel channel);
    // The last-input document of an input, exactly as stored.
    static std::string _last_input_document(const CalculationInput& input);

    static Preset _preset_from_row(const Row& row);
    static SavedCalculation _saved_calculation_from_row(const Row& row);
    static SavedCalculation _saved_calculation_from_texts(const CalculationRowTexts& texts);
    // Throws ExportOntoDatabaseError when `target` is the database or a
    // companion file of it.
    void _refuse_database_target(const std::filesystem::path& target) const;

    // The connection of the open read sessions, and how many are open.
    mutable std::unique_ptr<SQLite::Database> shared_reads_;
    mutable int read_sessions_ = 0;
};

}  // namespace gewinnrechner
