#pragma once

// The rows of an article file, one at a time: the header line's columns
// found by their names, then each record checked and read into an article's
// values, or refused with every reason in German:
//
// - a quote left open to the file's end (the row takes every line with it);
// - a field over the reader's caps;
// - another number of fields than the header has ("Zeile 7 hat 1 Feld, die
//   Kopfzeile 17: anderes Trennzeichen?"), the cells then sit in other
//   columns;
// - a control character (C0, DEL, C1, NUL) in any cell; tab and line
//   breaks only in the note and in ignored columns;
// - a missing SKU or one longer than MAX_SKU_CHARACTERS;
// - an amount that does not read, a negative one, a VAT rate outside 0 to
//   99,99 % or written as a fraction ("0,07" for 7 %), a price of zero, an
//   EAN of the wrong length or check digit, an unknown fulfilment.
//
// Repeated SKUs and the comparison with the stored articles are the
// caller's (ArticleImportPass).

#include <bitset>
#include <optional>
#include <string>
#include <vector>

#include "storage/article_csv.h"
#include "storage/csv_file_reader.h"

namespace gewinnrechner {

struct ArticleCsvRow {
    ImportedRow row;
    // Empty for a good row.
    std::vector<RefusedCell> problems;
    // The lines a refusal counts for: 1, or every line an open quote took.
    int refused_lines = 1;
    // The SKU stands in its own column and is a SKU (not too long, no
    // control characters): it takes part in the check for repeated SKUs.
    bool sku_valid = false;

    bool good() const { return problems.empty(); }
};

class ArticleCsvRows {
public:
    // Reads the header, the first record that is not blank. Throws
    // ArticleFileError for a file without one or without an SKU column.
    explicit ArticleCsvRows(CsvFileReader& reader);

    // The next record that is not blank; false at the file's end.
    bool next(ArticleCsvRow& row);

    char separator() const { return reader_.separator().value_or(';'); }
    const std::vector<RecognisedColumn>& columns() const { return columns_; }
    const std::vector<std::string>& unknown_columns() const { return unknown_columns_; }
    const std::vector<std::string>& computed_columns() const { return computed_columns_; }
    // The SKU column's header as in the file.
    const std::string& sku_header() const { return header_names_[sku_column_]; }

private:
    std::string _column_name(std::size_t column) const;
    bool _control_characters(ArticleCsvRow& out) const;
    void _read_cells(ArticleCsvRow& out) const;

    CsvFileReader& reader_;
    CsvRecord record_;
    std::size_t header_fields_ = 0;
    std::vector<std::string> header_names_;  // trimmed
    std::vector<std::optional<ArticleField>> column_fields_;
    std::bitset<ARTICLE_FIELD_COUNT> recognised_;
    std::size_t sku_column_ = 0;
    std::vector<RecognisedColumn> columns_;
    std::vector<std::string> unknown_columns_;
    std::vector<std::string> computed_columns_;
};

}  // namespace gewinnrechner
