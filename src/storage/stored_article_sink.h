#pragma once

// The rows of an import meet the stored articles, one SKU lookup per row on
// the table's unique SKU index, so that nothing but the row's own article
// is read: a SKU not stored is a new article; a stored one gets the file's
// columns (merged_article) and is changed or unchanged. Comparing stores
// nothing (the preview); storing writes each new or changed article at once
// on the caller's connection, inside the caller's transaction (the commit).
//
// A stored article whose row then turns out to be repeated in the file is
// put back as it was: a changed one's former values wait in a temporary
// table, kept in a file rather than in memory (PRAGMA temp_store = FILE on
// this connection), so that a file changing a million articles costs no
// memory for them.

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <functional>
#include <optional>

#include "storage/article_import_pass.h"

namespace gewinnrechner {

class StoredArticleSink : public ArticleRowSink {
public:
    enum class Mode { COMPARE, STORE };

    // `written` is told the number of articles written so far after each
    // write (STORE only).
    StoredArticleSink(SQLite::Database& connection, Mode mode, std::function<void(int)> written = {});

    Kind take(const ImportedRow& row, std::string& refusal) override;
    void undo(std::string_view sku, Kind kind) override;

private:
    SQLite::Database& connection_;
    Mode mode_;
    std::function<void(int)> written_;
    int writes_ = 0;
    SQLite::Statement lookup_;
    std::optional<SQLite::Statement> upsert_;
    std::optional<SQLite::Statement> keep_former_;
    std::optional<SQLite::Statement> restore_former_;
    std::optional<SQLite::Statement> remove_;
};

}  // namespace gewinnrechner
