#pragma once

// The article list as a CSV file: reading what German spreadsheets and the
// list's own export write, and writing the export.
//
// Reading: UTF-8 with or without byte-order mark, UTF-16 with byte-order
// mark (Excel's "Unicode-Text"), else Windows-1252 when the bytes are not
// UTF-8; ";", "," or tab as separator, chosen by the header line (or an
// Excel "sep=" line); fields in double quotes with separators, doubled quotes
// and line breaks; CR LF, LF or CR at the line ends. Columns are found by
// their header (ARTICLE_COLUMN_SYNONYMS), amounts read like the amount fields.

#include <array>
#include <bitset>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "domain/article.h"
#include "domain/article_list.h"

namespace gewinnrechner {

// The fields of an article a column can fill.
enum class ArticleField {
    SKU,
    NAME,
    EAN,
    VAT_RATE,
    PURCHASE_PRICE,
    SHIPPING_COST,
    SHOP_PRICE,
    SHOP_SHIPPING_CHARGE,
    EBAY_PRICE,
    EBAY_SHIPPING_CHARGE,
    AMAZON_PRICE,
    AMAZON_SHIPPING_CHARGE,
    AMAZON_FULFILLMENT,
    AMAZON_FBA_FEE,
    NOTE,
};
inline constexpr std::size_t ARTICLE_FIELD_COUNT = 15;

// The field's header in the export ("Artikelnummer", "eBay Preis brutto").
std::string_view article_field_header(ArticleField field);
ArticleField price_field(Channel channel);
ArticleField shipping_charge_field(Channel channel);

struct ColumnSynonyms {
    ArticleField field;
    std::vector<std::string> headers;
};
// Every header the import knows, per field: German and English headers of
// shop systems, marketplaces and seller spreadsheets. Headers compare without
// case, blanks and punctuation ("Art.-Nr." matches "ArtNr").
const std::vector<ColumnSynonyms>& article_column_synonyms();

// The file cannot be imported at all: not readable as text, no header, no
// SKU column. The message is German.
class ArticleFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct DecodedText {
    std::string text;      // UTF-8 without byte-order mark
    std::string encoding;  // "UTF-8", "UTF-8 mit BOM", "UTF-16 mit BOM", "Windows-1252"
};
DecodedText decode_csv_bytes(std::string_view bytes);

struct CsvRecord {
    int line = 0;  // line of the file the record begins on, from 1
    std::vector<std::string> fields;
    bool unclosed_quote = false;
};

// ";", "," or "\t": the one the header line holds most often outside quotes
// (";" on a tie or when it holds none).
char detect_separator(std::string_view text);

// Reads the records of a text one by one into a record whose strings it
// reuses, so that a long file costs no allocation per field.
class CsvReader {
public:
    // `first_line` is the file line the text begins on.
    CsvReader(std::string_view text, char separator, int first_line = 1)
        : text_(text), separator_(separator), line_(first_line) {}
    // The next record; false at the end of the text.
    bool next(CsvRecord& record);

private:
    std::string_view text_;
    std::size_t position_ = 0;
    char separator_;
    int line_;
};

// All records of the text.
std::vector<CsvRecord> parse_csv(std::string_view text, char separator, int first_line = 1);

struct RecognisedColumn {
    std::string header;  // as in the file
    ArticleField field;
};

struct RefusedCell {
    int line = 0;
    std::string column;  // the header as in the file; empty for the whole row
    std::string reason;  // German
};

// A good row: the article's values of the recognised columns.
struct ImportedRow {
    int line = 0;
    Article values;
    std::bitset<ARTICLE_FIELD_COUNT> present;
};

struct ArticleFileReading {
    std::string encoding;
    char separator = ';';
    std::vector<RecognisedColumn> columns;
    // Headers the import does not know; their cells are ignored.
    std::vector<std::string> unknown_columns;
    // The figures of the list's own export; computed, so ignored.
    std::vector<std::string> computed_columns;
    std::vector<ImportedRow> rows;
    // Every problem of every refused row, in line order.
    std::vector<RefusedCell> refused;
    int refused_rows = 0;
};

// Reads the bytes of a CSV file. Throws ArticleFileError when the file has
// no header line or no SKU column, or claims UTF-8 and is not.
ArticleFileReading read_article_csv(std::string_view bytes);

// The article with the present fields of `row` taken over.
Article merged_article(const Article& base, const ImportedRow& row);

// Export: the byte-order mark and the header, then one record per article
// with its figures: ";" between fields, CR LF after each record, amounts in
// German form with two places, text fields guarded against formulas.
void append_article_csv_header(std::string& out);
void append_article_csv_record(std::string& out, const Article& article, const ArticleFigures& figures);

// The export's text for "no target price".
inline constexpr std::string_view NOT_REACHABLE_TEXT = "nicht erreichbar";

}  // namespace gewinnrechner
