/*
 * Reads and writes the catalogue of articles in SQLite, picks the presets and the goal the list
 * computes with, and moves articles in and out as CSV. Writes go through
 * `repository_.database.write`, so an exception leaving the lambda gives up the whole transaction.
 * An import sends a CsvFileReader through run_article_import into a StoredArticleSink, which
 * compares or stores each row, and the report comes back as counts. commit_import depends on an
 * earlier preview_import, whose identity and fingerprint tell whether the file is still the same.
 * Both exports meet in _export_rows, which builds the whole text in memory before the target is
 * written.
 */
#include "storage/article_store.h"

#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <sqlite3.h>
#include <unordered_map>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "domain/amount_text.h"
#include "storage/article_import_pass.h"
#include "storage/article_table.h"
#include "storage/csv_file_reader.h"
#include "storage/repository_support.h"
#include "storage/safe_file.h"
#include "storage/stored_article_sink.h"

namespace gewinnrechner {

namespace {

using article_table::article_from_row;
using article_table::bind_article;
constexpr const char* ARTICLE_COLUMNS = article_table::COLUMNS;
constexpr int ARTICLE_COLUMN_COUNT = article_table::COLUMN_COUNT;
const std::string& select_sql() { return article_table::select_all_sql(); }

// Asks the system to back the buffer with large pages where it can. A long
// list fills tens of megabytes at once, and where each fresh small page
// costs a fault of its own (in a virtual machine, tens of microseconds),
// the faults take longer than reading the rows.
void prefer_large_pages([[maybe_unused]] const void* data, [[maybe_unused]] std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // 2 MiB. The start is rounded up and the end down to this size, so the advice covers whole
    // large pages inside the buffer and no memory beside it. A buffer of 5 MiB starting at 3 MiB
    // ends at 8 MiB: first is 4 MiB, end is 8 MiB, and 4 MiB are advised. For a small buffer the
    // two can meet or cross, which the comparison below catches.
    constexpr std::uintptr_t LARGE_PAGE = std::uintptr_t{2} << 20;
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (start + LARGE_PAGE - 1) & ~(LARGE_PAGE - 1);
    const std::uintptr_t end = (start + bytes) & ~(LARGE_PAGE - 1);
    // Only advice: where large pages are not to be had, nothing changes.
    if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#endif
}

// Every readable article, ordered by SKU; rows that cannot be read are left
// out and counted. A damaged file fails with SQLite's error.
std::vector<Article> read_articles(SQLite::Database& connection, int* unreadable_rows = nullptr) {
    std::vector<Article> articles;
    {
        // A long list is read into place once, never moved.
        SQLite::Statement count(connection, "SELECT count(*) FROM articles");
        // The count only sets the capacity: if the query below yields more rows, push_back still
        // grows the vector. The advice on large pages has to follow the reserve and precede the
        // first push_back, because it concerns memory not yet touched.
        if (count.executeStep()) articles.reserve(static_cast<std::size_t>(count.getColumn(0).getInt64()));
        prefer_large_pages(articles.data(), articles.capacity() * sizeof(Article));
    }
    SQLite::Statement query(connection, select_sql());
    int unreadable = 0;
    while (query.executeStep()) {
        // article_from_row throws before push_back is reached, so an unreadable row leaves no
        // half-filled article in the list. Errors of executeStep arise outside this call and end
        // the whole read.
        if (!repository_detail::_read_row([&] { articles.push_back(article_from_row(query)); })) ++unreadable;
    }
    // Set after the last row only; when the query fails on the way, the caller's counter keeps its
    // old value.
    if (unreadable_rows != nullptr) *unreadable_rows = unreadable;
    return articles;
}

// Works on a copy, so the caller's article keeps its SKU as typed. The trimmed SKU is the one
// bound, compared for uniqueness and named in the duplicate message: " A-1 " and "A-1" are the
// same article.
Article checked(const Article& article) {
    Article out = article;
    out.sku = std::string(trim_text(article.sku));
    if (out.sku.empty()) throw InvalidArticleError("Ein Artikel braucht eine Artikelnummer.");
    return out;
}

// To be called from within a catch block only: the bare `throw` passes on the exception being
// handled and would terminate the program without one.
[[noreturn]] void rethrow_duplicate(const SQLite::Exception& error, const std::string& sku) {
    // The extended code tells a repeated unique value from other broken constraints, such as NOT
    // NULL, which share the same primary code.
    if (error.getExtendedErrorCode() == SQLITE_CONSTRAINT_UNIQUE) {
        throw DuplicateSkuError("Die Artikelnummer „" + sku + "“ gibt es schon.");
    }
    throw;
}

// Runs on a connection whose transaction the caller holds, so that one article or a whole list can
// be saved with the same steps. An article with an id is updated first; if no row has that id any
// more, it is inserted like one without an id and returned with the new one.
Article save_on(SQLite::Database& connection, const Article& article) {
    const Article a = checked(article);
    try {
        if (a.article_id) {
            // The columns are spelled out here and must stand in the order of ARTICLE_COLUMNS,
            // since bind_article binds by position. A column moved in one place only would put
            // values into the wrong fields.
            SQLite::Statement update(
                connection,
                "UPDATE articles SET sku = ?, name = ?, ean = ?, vat_rate_percent = ?, purchase_price = ?, "
                "shipping_cost = ?, shop_price_gross = ?, shop_shipping_charge_gross = ?, ebay_price_gross = ?, "
                "ebay_shipping_charge_gross = ?, amazon_price_gross = ?, amazon_shipping_charge_gross = ?, "
                "amazon_fulfillment_mode = ?, amazon_fba_fee_net = ?, note = ? WHERE id = ?");
            bind_article(update, a);
            // bind_article fills parameters 1 to 15, so the id of the WHERE clause is parameter
            // 16.
            update.bind(ARTICLE_COLUMN_COUNT + 1, *a.article_id);
            // No changed row means the id is unknown; control then falls through to the insert.
            if (update.exec() == 1) return a;
        }
        // The number of question marks has to equal ARTICLE_COLUMN_COUNT. The id is left out, so
        // SQLite assigns it.
        SQLite::Statement insert(connection, std::string("INSERT INTO articles (") + ARTICLE_COLUMNS +
                                                 ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        bind_article(insert, a);
        insert.exec();
    } catch (const SQLite::Exception& error) {
        rethrow_duplicate(error, a.sku);
    }
    Article stored = a;
    // The last row id belongs to this connection, so it must be read before another insert runs on
    // it.
    stored.article_id = connection.getLastInsertRowid();
    return stored;
}

// The seeded presets, for a channel whose presets were all deleted.
Preset seeded_preset(Channel channel) {
    switch (channel) {
        case Channel::SHOP:
            return Preset{.name = "Shop-Standard", .channel = Channel::SHOP, .vat_rate_percent = Decimal::parse("19.00"),
                          .shipping_cost = Decimal::parse("4.90"), .paypal_percent_fee = Decimal::parse("2.99"),
                          .paypal_fixed_fee = Decimal::parse("0.39")};
        case Channel::EBAY:
            return Preset{.name = "eBay DE Tierzubehör", .channel = Channel::EBAY,
                          .vat_rate_percent = Decimal::parse("19.00"), .shipping_cost = Decimal::parse("0.00"),
                          .platform_percent_fee = Decimal::parse("12.00"),
                          .platform_fixed_fee = Decimal::parse("0.45"), .ad_percent_fee = Decimal::parse("0.00")};
        // Leaves the switch for the return below, which also gives the function a result on every
        // path.
        case Channel::AMAZON:
            break;
    }
    return Preset{.name = "Amazon FBM Standard", .channel = Channel::AMAZON,
                  .vat_rate_percent = Decimal::parse("19.00"), .shipping_cost = Decimal::parse("4.90"),
                  .platform_percent_fee = Decimal::parse("15.00"), .platform_fixed_fee = Decimal::parse("0.00"),
                  .ad_percent_fee = Decimal::parse("5.00")};
}

// The value is written as text, not as a JSON number, so that a decimal such as 3.00 never passes
// through binary floating point and keeps its places.
std::string goal_to_setting(const ArticleGoal& goal) {
    nlohmann::json object;
    object["kind"] = std::string(enum_text(goal.kind));
    object["value"] = goal.value.to_string();
    object["ending"] = std::string(enum_text(goal.ending));
    return object.dump();
}

std::optional<ArticleGoal> goal_from_setting(const std::string& text) {
    // With exceptions switched off, broken JSON gives a discarded value, which is no object and so
    // fails the next check. A damaged setting thus ends as "no goal" instead of an error.
    const nlohmann::json object = nlohmann::json::parse(text, nullptr, false);
    if (!object.is_object() || !object.contains("kind") || !object["kind"].is_string() ||
        !object.contains("value") || !object["value"].is_string()) {
        return std::nullopt;
    }
    const auto kind = enum_try_from_text<TargetKind>(object["kind"].get<std::string>());
    // An ending that is missing or no string counts as "none", whereas a string that names no
    // known ending makes the whole goal unreadable.
    const std::string ending_text =
        object.contains("ending") && object["ending"].is_string() ? object["ending"].get<std::string>() : "none";
    const auto ending = enum_try_from_text<PriceEnding>(ending_text);
    if (!kind || !ending) return std::nullopt;
    try {
        return ArticleGoal{*kind, Decimal::parse(object["value"].get<std::string>()), *ending};
    } catch (const InvalidOperation&) {
        return std::nullopt;
    }
}

// Filled by position: the four fields are all int, so a changed order in ArticleImportOutcome
// would swap counts without a compiler error.
ArticleImportOutcome outcome_of(const ArticleFileReport& report) {
    return {report.new_articles, report.changed_articles, report.unchanged_articles, report.refused_rows};
}

// Promises that nothing was imported, so it may only be thrown before the transaction or from
// inside it.
std::string file_changed_message(const std::filesystem::path& path) {
    return "Die Datei „" + path.string() +
           "“ wurde seit der Vorschau geändert; nichts wurde importiert. Bitte den Import erneut starten, damit "
           "die Vorschau zeigt, was die Datei jetzt enthält.";
}

}  // namespace

std::string ArticleStore::preset_setting_key(Channel channel) {
    return "article_list_preset_" + std::string(enum_text(channel));
}

std::string ArticleStore::default_preset_name(Channel channel) { return seeded_preset(channel).name; }

// Keeps a reference, not a copy: the repository has to outlive the store.
ArticleStore::ArticleStore(const AppRepository& repository) : repository_(repository) {}

std::vector<Article> ArticleStore::list_articles(int* unreadable_rows) const {
    // A named local, so that the connection stays available until read_articles has returned.
    const repository_detail::ReadConnection read(repository_.database, repository_.shared_reads_.get());
    return read_articles(read, unreadable_rows);
}

Article ArticleStore::save_article(const Article& article) const {
    return repository_.database.write([&](SQLite::Database& connection) { return save_on(connection, article); });
}

std::vector<Article> ArticleStore::save_articles(const std::vector<Article>& articles) const {
    return repository_.database.write([&](SQLite::Database& connection) {
        std::vector<Article> stored;
        stored.reserve(articles.size());
        // Uniqueness is checked as each row is written, so the order counts: an article can take
        // over a SKU that an earlier one in the list has given up, but not one that a later one
        // still holds.
        for (const Article& article : articles) stored.push_back(save_on(connection, article));
        return stored;
    });
}

void ArticleStore::delete_article(std::int64_t article_id) const {
    repository_.database.write([&](SQLite::Database& connection) {
        SQLite::Statement statement(connection, "DELETE FROM articles WHERE id = ?");
        statement.bind(1, article_id);
        // The number of deleted rows is not looked at, which is why an unknown id passes quietly.
        statement.exec();
    });
}

ArticleListSetup ArticleStore::load_list_settings(bool store_fallbacks) const {
    ArticleListSetup setup;
    const std::vector<Preset> presets = repository_.list_presets();
    for (const Channel channel : enum_members<Channel>()) {
        const std::string key = preset_setting_key(channel);
        const std::optional<std::string> chosen = repository_.get_setting(key);
        // Without a stored choice the seeded name is wanted, so a notice can also appear for a
        // user who never chose a preset, once the seeded one is gone.
        const std::string wanted = chosen ? *chosen : default_preset_name(channel);
        const Preset* found = nullptr;
        const Preset* seeded = nullptr;
        const Preset* first = nullptr;
        // One walk collects the candidates for this channel; a preset of the same name in another
        // channel does not count. If "Mein eBay" was chosen and deleted while "eBay DE
        // Tierzubehör" is still there, `found` stays null and `seeded` is used.
        for (const Preset& preset : presets) {
            if (preset.channel != channel) continue;
            if (!first) first = &preset;
            if (preset.name == wanted) found = &preset;
            if (preset.name == default_preset_name(channel)) seeded = &preset;
        }
        // Holds a copy of its own, because the pointers above lead into `presets`, which ends with
        // this function.
        std::shared_ptr<const Preset> use;
        if (found) {
            use = std::make_shared<const Preset>(*found);
        } else {
            const Preset* fallback = seeded ? seeded : first;
            use = std::make_shared<const Preset>(fallback ? *fallback : seeded_preset(channel));
            std::string notice = "Das Preset „" + wanted + "“ für " + std::string(CHANNEL_LABELS[channel]) +
                                 " gibt es nicht mehr. Die Artikelliste rechnet jetzt mit „" + use->name + "“";
            notice += fallback ? "." : " (den Werten des mitgelieferten Presets).";
            setup.notices.push_back(std::move(notice));
            // The built-in values are not remembered as a choice, since no stored preset bears
            // their name; the notice then returns at the next load.
            if (fallback) {
                // Remembering the choice spares the notice next time; a file
                // that cannot be written (damaged, locked) keeps reading.
                setup.fallback_choices.emplace_back(key, use->name);
                // The choice is in fallback_choices either way, so a write that fails here does
                // not lose it for the caller.
                if (store_fallbacks) {
                    try {
                        repository_.set_setting(key, use->name);
                    } catch (const std::exception&) {
                    }
                }
            }
        }
        // The channel's numeric value is the index, so the enumeration and the array must keep the
        // same order.
        setup.settings.presets[static_cast<std::size_t>(channel)] = std::move(use);
    }
    // An unreadable setting counts with its default, as in the window.
    bool unreadable = false;
    setup.settings.default_vat_rate_percent = repository_.get_default_vat_rate(&unreadable);
    setup.settings.tax_status = repository_.get_tax_status(&unreadable);
    setup.settings.fee_vat_rate_percent = repository_.get_fee_vat_rate(&unreadable);
    // A goal that is missing or unreadable leaves the one ListSettings starts with.
    if (const auto text = repository_.get_setting(GOAL_SETTING_KEY)) {
        if (const auto goal = goal_from_setting(*text)) setup.settings.goal = *goal;
    }
    return setup;
}

void ArticleStore::set_list_preset(Channel channel, const std::string& preset_name) const {
    repository_.set_setting(preset_setting_key(channel), preset_name);
}

void ArticleStore::set_list_goal(const ArticleGoal& goal) const {
    repository_.set_setting(GOAL_SETTING_KEY, goal_to_setting(goal));
}

std::string ArticleStore::goal_setting_text(const ArticleGoal& goal) { return goal_to_setting(goal); }

ArticleImportPreview ArticleStore::preview_import(const std::filesystem::path& path) const {
    ArticleImportPreview preview;
    preview.path = path;
    CsvFileReader reader(ByteSource::open(path, SourceKinds::REGULAR_FILES));
    // The identity is taken before the first row is read and the fingerprint after the pass has
    // read the file to its end. commit_import compares them at the same two points.
    preview.identity = reader.source().identity();
    {
        // One read transaction: every row is compared with the same store.
        SQLite::Database connection = repository_.database.connect_for_reading();
        // A deferred transaction takes no lock until the first read. It is never committed:
        // leaving the block rolls it back, with nothing written, before the connection closes.
        SQLite::Transaction reading(connection, SQLite::TransactionBehavior::DEFERRED);
        StoredArticleSink sink(connection, StoredArticleSink::Mode::COMPARE);
        preview.reading = run_article_import(reader, sink);
    }
    preview.fingerprint = reader.source().fingerprint();
    preview.new_articles = preview.reading.new_articles;
    preview.changed_articles = preview.reading.changed_articles;
    preview.unchanged_articles = preview.reading.unchanged_articles;
    return preview;
}

ArticleImportOutcome ArticleStore::commit_import(const ArticleImportPreview& preview,
                                                 const std::function<void(int, int)>& progress) const {
    CsvFileReader reader(ByteSource::open(preview.path, SourceKinds::REGULAR_FILES));
    // Checked before the write begins, so a replaced file fails without taking the database's
    // write lock. Two empty identities count as equal; then the fingerprint alone decides.
    if (reader.source().identity() != preview.identity) throw ImportFileChangedError(file_changed_message(preview.path));
    // Taken from the preview, while the rows are compared afresh: if the store has changed since,
    // the number written can end below or above it.
    const int total = preview.new_articles + preview.changed_articles;
    ArticleFileReport report;
    repository_.database.write([&](SQLite::Database& connection) {
        StoredArticleSink sink(connection, StoredArticleSink::Mode::STORE, [&](int written) {
            // Reports every 256th article and the expected last one: with 600 expected and
            // written, the calls come at 256, 512 and 600.
            if (progress && (written % 256 == 0 || written == total)) progress(written, total);
        });
        report = run_article_import(reader, sink);
        // Must stay inside the lambda and after the pass: the rows are already written by then,
        // and only an exception thrown here takes them back. Progress may have been reported for
        // them all the same.
        if (reader.source().fingerprint() != preview.fingerprint) {
            throw ImportFileChangedError(file_changed_message(preview.path));
        }
    });
    return outcome_of(report);
}

ArticleImportResult ArticleStore::import_in_one_pass(const std::filesystem::path& path,
                                                     const std::function<void(int, int)>& progress) const {
    CsvFileReader reader(ByteSource::open(path, SourceKinds::ANY));
    ArticleImportResult result;
    // Compares and stores in the same pass, since a pipe cannot be read twice. The transaction
    // stays open for as long as the source takes to deliver its rows.
    repository_.database.write([&](SQLite::Database& connection) {
        StoredArticleSink sink(connection, StoredArticleSink::Mode::STORE, [&](int written) {
            // With no expected number there is no closing call: 600 articles give calls at 256 and
            // 512, and the final count stands in the outcome.
            if (progress && written % 256 == 0) progress(written, 0);
        });
        result.reading = run_article_import(reader, sink);
    });
    result.outcome = outcome_of(result.reading);
    return result;
}

std::filesystem::path ArticleStore::export_articles(const std::filesystem::path& target_path,
                                                    const std::vector<Article>& articles,
                                                    const std::vector<ArticleFigures>& figures) const {
    // Rows are paired by index below, so unequal lengths would read past the shorter vector.
    // Checked before a folder or file is touched.
    if (articles.size() != figures.size()) throw std::invalid_argument("articles and figures differ in number");
    return _export_rows(target_path, articles.size(), [&](std::string& out, std::size_t row) {
        append_article_csv_record(out, articles[row], figures[row]);
    });
}

std::filesystem::path ArticleStore::export_articles(const std::filesystem::path& target_path,
                                                    const ArticleListComputation& list) const {
    return _export_rows(target_path, list.size(), [&](std::string& out, std::size_t row) {
        append_article_csv_record(out, list.article(row), list.figures(row));
    });
}

std::filesystem::path ArticleStore::_export_rows(
    const std::filesystem::path& target_path, std::size_t rows,
    const std::function<void(std::string& out, std::size_t row)>& append_row) const {
    // A bare file name such as "artikel.csv" has no parent; the empty path is skipped because
    // there is no folder to create.
    if (const auto folder = target_path.parent_path(); !folder.empty()) std::filesystem::create_directories(folder);
    // SQLite keeps its journal, write-ahead log and shared memory beside the database under these
    // suffixes, and overwriting one of them can damage the data as much as overwriting the
    // database. `+=` appends without a separator: "daten.db" becomes "daten.db-wal".
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
        std::filesystem::path protected_file = repository_.database.database_path;
        protected_file += suffix;
        if (names_same_file(target_path, protected_file)) {
            throw ExportOntoDatabaseError("export target is the database file " + protected_file.string() + ": " +
                                          target_path.string());
        }
    }
    AtomicFileWriter file(target_path);
    std::string out;
    // An estimate to avoid regrowing: 10,000 rows reserve 2,001,024 bytes. Longer rows still fit,
    // as the string grows.
    out.reserve(rows * 200 + 1024);
    append_article_csv_header(out);
    for (std::size_t row = 0; row < rows; ++row) append_row(out, row);
    file.write(out);
    // The last step on purpose: an exception while a row is built or the text is written leaves
    // before the export is committed.
    file.commit();
    return target_path;
}

}  // namespace gewinnrechner
