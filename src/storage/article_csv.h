#pragma once

// The article list as a CSV file: reading what German spreadsheets and the
// list's own export write, and writing the export.
//
// Reading: the text as CsvFileReader reads it (encodings, separators, quotes,
// line numbers), the columns found by their header (article_column_synonyms),
// amounts read like the amount fields; ArticleCsvRows reads the rows and
// ArticleImportPass (article_import_pass.h) takes them one by one.

#include <array>
#include <bitset>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "domain/article.h"
#include "domain/article_list.h"
#include "storage/csv_file_reader.h"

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
class ArticleFileError : public CsvFileError {
public:
    using CsvFileError::CsvFileError;
};

// A SKU has at most this many characters.
inline constexpr std::size_t MAX_SKU_CHARACTERS = 64;
// How many refusals a report lists by line; the rest are counted.
inline constexpr std::size_t MAX_LISTED_REFUSALS = 1000;

// The field a header names, found through its synonyms; none for an
// unknown header.
std::optional<ArticleField> field_of_header(std::string_view header);
// A figure of the list's own export ("eBay Gewinn in €"), computed and so
// ignored by the import.
bool is_computed_header(std::string_view header);
// The Amazon fulfilment a cell names (FBM, FBA, MFN, AFN, ...); an empty
// cell is FBM, an unknown word none.
std::optional<AmazonFulfillmentMode> fulfillment_of_text(std::string_view cell);
// The text without the apostrophe the export puts before a formula-like
// text ("'=A1" is "=A1").
std::string_view without_formula_guard(std::string_view text);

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

// What reading an article file found, besides its rows.
struct ArticleFileReport {
    std::string encoding;  // "UTF-8", "UTF-8 mit BOM", "UTF-16 mit BOM", "Windows-1252"
    char separator = ';';
    std::vector<RecognisedColumn> columns;
    // Headers the import does not know; their cells are ignored.
    std::vector<std::string> unknown_columns;
    // The figures of the list's own export; computed, so ignored.
    std::vector<std::string> computed_columns;
    // The problems of the refused rows in line order, the first
    // MAX_LISTED_REFUSALS of them; a repeated SKU is one entry naming its
    // lines.
    std::vector<RefusedCell> refused;
    // Problems found beyond those listed.
    std::size_t unlisted_refusals = 0;
    // Rows refused; a quote left open counts every line it took with it.
    int refused_rows = 0;
    // Good rows by what they do to the stored articles.
    int new_articles = 0;
    int changed_articles = 0;
    int unchanged_articles = 0;
};

// A whole small text read at once, with its good rows (for tests and
// tools; the store streams its files).
struct ArticleFileReading : ArticleFileReport {
    std::vector<ImportedRow> rows;
};

// Reads CSV bytes as the import does, every good row counting as new.
// Throws ArticleFileError (a CsvFileError) when the text has no header line
// or no SKU column, or cannot be read as text.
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
