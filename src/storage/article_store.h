#pragma once

// The article list's part of the store: the catalogue in table `articles`,
// the list's settings (preset per channel, goal) in the settings table, the
// CSV import with its preview and the export.
//
// Like AppRepository every operation opens its own connection and closes it
// before returning; a write is one transaction. Errors pass unchanged
// (SQLite::Exception, std::filesystem::filesystem_error), besides the German
// ones declared here.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "domain/article.h"
#include "domain/article_list.h"
#include "storage/article_csv.h"
#include "storage/byte_source.h"
#include "storage/repository.h"

namespace gewinnrechner {

// Another article already has this SKU. German message.
class DuplicateSkuError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An article the store refuses to keep (no SKU). German message.
class InvalidArticleError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// The list's settings as stored, ready for ArticleListComputation, with the
// German notices of presets that no longer exist.
struct ArticleListSetup {
    ListSettings settings;
    std::vector<std::string> notices;
    // For each channel whose chosen preset no longer exists but another one
    // stands in: the setting to store (key, preset name), so that the notice
    // is not given again.
    std::vector<std::pair<std::string, std::string>> fallback_choices;
};

// The file an import previewed is no longer the same when it is committed:
// nothing is stored. German message.
class ImportFileChangedError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What an import would do, shown before anything is stored. Holds counts
// and the listed refusals, never the rows: the commit reads the file again.
struct ArticleImportPreview {
    std::filesystem::path path;
    ArticleFileReport reading;
    // Good rows whose SKU is not stored yet / is stored with other values /
    // is stored with the same values.
    int new_articles = 0;
    int changed_articles = 0;
    int unchanged_articles = 0;
    // The file as it was read, for the commit to check.
    std::optional<FileIdentity> identity;
    std::uint64_t fingerprint = 0;

    int refused_rows() const { return reading.refused_rows; }
    bool has_refusals() const { return reading.refused_rows > 0; }
};

// What an import did.
struct ArticleImportOutcome {
    int new_articles = 0;
    int changed_articles = 0;
    int unchanged_articles = 0;
    int refused_rows = 0;
};

// What an import in one pass read and did.
struct ArticleImportResult {
    ArticleFileReport reading;
    ArticleImportOutcome outcome;
};

class ArticleStore {
public:
    // Settings keys of the list.
    static std::string preset_setting_key(Channel channel);  // "article_list_preset_ebay"
    static inline const std::string GOAL_SETTING_KEY = "article_list_goal";
    // The seeded preset of each channel, the choice until the user makes one.
    static std::string default_preset_name(Channel channel);

    // Uses the repository's database and its settings and presets.
    explicit ArticleStore(const AppRepository& repository);

    // Every article, ordered by SKU byte for byte. A stored row that cannot be
    // read (a text that is no decimal number or no enumeration value, an
    // amount of more than 36 whole digits) is left out and counted in
    // `unreadable_rows` when given; nothing in the file changes. A damaged
    // file fails with SQLite's error. Reads over the connection of the
    // repository's read session while one is open (AppRepository::share_reads).
    std::vector<Article> list_articles(int* unreadable_rows = nullptr) const;
    // Inserts an article without id, updates the one with its id; returns it
    // as stored, with its id. The SKU is trimmed; an empty SKU throws
    // InvalidArticleError, one another article has DuplicateSkuError.
    Article save_article(const Article& article) const;
    // Saves all in one transaction (taking over target prices): all or none.
    std::vector<Article> save_articles(const std::vector<Article>& articles) const;
    // An unknown id is no error.
    void delete_article(std::int64_t article_id) const;

    // The stored choices: for each channel the chosen preset, falling back,
    // when it was deleted, to the channel's seeded preset (or the first one
    // left, or the seeded values) with a notice, and storing that choice; the
    // default VAT rate; the goal (3,00 € profit when none is stored). With
    // `store_fallbacks` false the choice is not stored but handed back in
    // `fallback_choices`, for a caller that must not wait for a lock.
    ArticleListSetup load_list_settings(bool store_fallbacks = true) const;
    void set_list_preset(Channel channel, const std::string& preset_name) const;
    void set_list_goal(const ArticleGoal& goal) const;
    // The goal as its setting stores it (a JSON object).
    static std::string goal_setting_text(const ArticleGoal& goal);

    // Reads the file (a regular file only, so that a named pipe cannot
    // block the caller) and compares its good rows with the stored
    // articles, one SKU lookup per row; stores nothing and keeps no rows.
    // Throws ArticleFileError (a CsvFileError) for a file that cannot be
    // imported at all, ByteSourceError for anything but a regular file,
    // std::filesystem::filesystem_error when it cannot be read.
    ArticleImportPreview preview_import(const std::filesystem::path& path) const;
    // Reads the previewed file again and stores its good rows in one
    // transaction: new SKUs are added, stored ones get the values of the
    // file's columns (other fields keep theirs); nothing is deleted.
    // Compared afresh with the store inside the transaction. A file changed
    // since the preview (identity or bytes) stores nothing and throws
    // ImportFileChangedError. `progress` is called with the articles written
    // so far and the number the preview expects.
    ArticleImportOutcome commit_import(const ArticleImportPreview& preview,
                                       const std::function<void(int, int)>& progress = {}) const;
    // Reads the file once, front to back, and stores its good rows as it
    // goes, all in one transaction: "-" is standard input, pipes and named
    // pipes are read as they come. When the file turns out unreadable on
    // the way (an encoding mixture in its last line), nothing is stored and
    // the error passes. `progress` is called with the articles written so
    // far (and 0, the number being unknown).
    ArticleImportResult import_in_one_pass(const std::filesystem::path& path,
                                           const std::function<void(int, int)>& progress = {}) const;

    // Writes the articles with their figures (row for row) as a CSV file;
    // atomic like the history export, and never onto the database.
    std::filesystem::path export_articles(const std::filesystem::path& target_path,
                                          const std::vector<Article>& articles,
                                          const std::vector<ArticleFigures>& figures) const;
    // The same for the list's articles, computing the figures not yet known.
    std::filesystem::path export_articles(const std::filesystem::path& target_path,
                                          const ArticleListComputation& list) const;

private:
    // Writes the header and the rows that `append_row` appends, atomically.
    std::filesystem::path _export_rows(
        const std::filesystem::path& target_path, std::size_t rows,
        const std::function<void(std::string& out, std::size_t row)>& append_row) const;

    const AppRepository& repository_;
};

}  // namespace gewinnrechner
