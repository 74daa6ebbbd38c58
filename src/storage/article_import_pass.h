#pragma once

// One pass over an article file: each row read (ArticleCsvRows), handed to
// a sink that compares it with the stored articles (and, in a commit,
// stores it), and counted; what the file holds is reported with the
// refusals in line order. A SKU standing on several rows is refused once,
// naming its first lines and its count, and none of its rows is taken: the
// first one, taken before the second showed up, is undone (SkuTally finds
// them in linear time and memory). Nothing but the current row and the
// tally of SKUs is held, whatever the file's size.

#include <cstdint>
#include <string>
#include <string_view>

#include "storage/article_csv.h"
#include "storage/csv_file_reader.h"

namespace gewinnrechner {

class ArticleRowSink {
public:
    enum class Kind : std::uint8_t { REFUSED, NEW, CHANGED, UNCHANGED };

    virtual ~ArticleRowSink() = default;
    // Takes a good row: whether its SKU is new, stored with other values or
    // with the same ones; REFUSED with a German reason in `refusal` when
    // the row cannot be taken.
    virtual Kind take(const ImportedRow& row, std::string& refusal) = 0;
    // A row with `sku` was taken as `kind`, and the SKU turned out to be
    // repeated: undoes what take() did.
    virtual void undo(std::string_view sku, Kind kind) = 0;
};

// Reads the file to its end through `sink`. Throws ArticleFileError for a
// file without header or SKU column and for one that turns out not to be
// readable text (which can happen at its end), and what the sink throws.
ArticleFileReport run_article_import(CsvFileReader& reader, ArticleRowSink& sink);

}  // namespace gewinnrechner
