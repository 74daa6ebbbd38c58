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
#include <vector>

#include "domain/article.h"
#include "domain/article_list.h"
#include "storage/article_csv.h"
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
};

// What an import would do, shown before anything is stored.
struct ArticleImportPreview {
    std::filesystem::path path;
    ArticleFileReading reading;
    // Good rows whose SKU is not stored yet / is stored with other values /
    // is stored with the same values.
    int new_articles = 0;
    int changed_articles = 0;
    int unchanged_articles = 0;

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

class ArticleStore {
public:
    // Settings keys of the list.
    static std::string preset_setting_key(Channel channel);  // "article_list_preset_ebay"
    static inline const std::string GOAL_SETTING_KEY = "article_list_goal";
    // The seeded preset of each channel, the choice until the user makes one.
    static std::string default_preset_name(Channel channel);

    // Uses the repository's database and its settings and presets.
    explicit ArticleStore(const AppRepository& repository);

    // Every article, ordered by SKU byte for byte.
    std::vector<Article> list_articles() const;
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
    // default VAT rate; the goal (3,00 € profit when none is stored).
    ArticleListSetup load_list_settings() const;
    void set_list_preset(Channel channel, const std::string& preset_name) const;
    void set_list_goal(const ArticleGoal& goal) const;

    // Reads the file and compares its good rows with the stored articles;
    // stores nothing. Throws ArticleFileError for a file that cannot be
    // imported at all, std::filesystem::filesystem_error when it cannot be read.
    ArticleImportPreview preview_import(const std::filesystem::path& path) const;
    // Stores the good rows of the preview in one transaction: new SKUs are
    // added, stored ones get the values of the file's columns (other fields
    // keep theirs); nothing is deleted. Compared afresh with the store inside
    // the transaction. `progress` is called with the rows written so far and
    // their number.
    ArticleImportOutcome commit_import(const ArticleImportPreview& preview,
                                       const std::function<void(int, int)>& progress = {}) const;

    // Writes the articles with their figures (row for row) as a CSV file;
    // atomic like the history export, and never onto the database.
    std::filesystem::path export_articles(const std::filesystem::path& target_path,
                                          const std::vector<Article>& articles,
                                          const std::vector<ArticleFigures>& figures) const;

private:
    const AppRepository& repository_;
};

}  // namespace gewinnrechner
