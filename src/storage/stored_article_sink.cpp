/*
 * Looks up each imported row's SKU, merges the row into the stored article if there is one, and
 * classifies the result as new, changed, unchanged or refused. In STORE mode it also writes new
 * and changed articles, copying a changed one's old row to a temporary table first. Undoing a row
 * needs the kind returned when it was taken, since that selects deletion or restoring.
 */
#include "storage/stored_article_sink.h"

#include <exception>

#include "storage/article_table.h"

namespace gewinnrechner {

namespace {

// The columns a restore puts back: all but the id and the SKU.
std::string restored_columns() {
    std::string columns = article_table::COLUMNS;
    // Drops the first name of the list: "a, b, c" becomes "b, c".
    return columns.substr(columns.find(", ") + 2);
}

}  // namespace

StoredArticleSink::StoredArticleSink(SQLite::Database& connection, Mode mode, std::function<void(int)> written)
    : connection_(connection),
      mode_(mode),
      written_(std::move(written)),
      lookup_(connection, article_table::select_by_sku_sql()) {
    if (mode_ != Mode::STORE) return;
    // Comes before the table is created, because changing temp_store drops existing temporary
    // tables.
    connection_.exec("PRAGMA temp_store = FILE");
    connection_.exec("CREATE TEMP TABLE IF NOT EXISTS article_import_former AS SELECT * FROM main.articles WHERE 0");
    connection_.exec("CREATE INDEX IF NOT EXISTS temp.article_import_former_sku ON article_import_former (sku)");
    // The table outlives a sink on the same connection, so rows of an earlier import are cleared
    // here.
    connection_.exec("DELETE FROM temp.article_import_former");
    upsert_.emplace(connection_, article_table::upsert_sql());
    keep_former_.emplace(connection_,
                         "INSERT INTO temp.article_import_former SELECT * FROM main.articles WHERE sku = ?");
    const std::string columns = restored_columns();
    // ?1 stands twice but is one parameter, so undo() binds the SKU once for both statements.
    restore_former_.emplace(connection_, "UPDATE main.articles SET (" + columns + ") = (SELECT " + columns +
                                             " FROM temp.article_import_former WHERE sku = ?1) WHERE sku = ?1");
    remove_.emplace(connection_, "DELETE FROM main.articles WHERE sku = ?");
}

ArticleRowSink::Kind StoredArticleSink::take(const ImportedRow& row, std::string& refusal) {
    const std::string& sku = row.values.sku;
    lookup_.bind(1, sku);
    std::optional<Article> stored;
    bool unreadable = false;
    if (lookup_.executeStep()) {
        try {
            stored = article_table::article_from_row(lookup_);
        } catch (const std::exception&) {
            unreadable = true;
        }
    }
    // Ends the read before the upsert and readies the statement for the next row; the article had
    // to be read from it before this.
    lookup_.reset();
    if (unreadable) {
        refusal = "Der gespeicherte Artikel „" + sku +
                  "“ lässt sich nicht lesen; die Zeile wird nicht übernommen, der Artikel bleibt, wie er ist.";
        return Kind::REFUSED;
    }
    Kind kind = Kind::NEW;
    Article merged;
    if (stored) {
        merged = merged_article(*stored, row);
        kind = merged.same_content(*stored) ? Kind::UNCHANGED : Kind::CHANGED;
    }
    if (mode_ == Mode::STORE && kind != Kind::UNCHANGED) {
        // Must run before the upsert, which overwrites the values that undo() would need.
        if (kind == Kind::CHANGED) {
            keep_former_->bind(1, sku);
            keep_former_->exec();
            keep_former_->reset();
        }
        // A new article is the row's values as read: the fields the file
        // lacks already hold the defaults.
        article_table::bind_article(*upsert_, kind == Kind::NEW ? row.values : merged);
        upsert_->exec();
        upsert_->reset();
        ++writes_;
        if (written_) written_(writes_);
    }
    return kind;
}

// COMPARE mode returns early because its statements were never prepared. Unchanged and refused
// rows wrote nothing, so they select no statement.
void StoredArticleSink::undo(std::string_view sku, Kind kind) {
    if (mode_ != Mode::STORE) return;
    SQLite::Statement* statement = nullptr;
    if (kind == Kind::NEW) statement = &*remove_;
    if (kind == Kind::CHANGED) statement = &*restore_former_;
    if (statement == nullptr) return;
    statement->bind(1, std::string(sku));
    statement->exec();
    statement->reset();
}

}  // namespace gewinnrechner
