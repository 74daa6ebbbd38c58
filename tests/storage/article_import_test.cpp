// The article import: the CSV files German spreadsheets write, every kind of
// refused row with its line, column and reason, and the upsert by SKU.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "domain/article.h"
#include "storage/article_csv.h"
#include "storage/article_store.h"
#include "storage_test_support.h"

namespace gewinnrechner {
namespace {

using testing_support::D;
using testing_support::StoreTest;
using testing_support::write_file;

// The two articles every dialect below holds: a name with the separator and
// "ß", a food article at 7 % with umlauts and a note over two lines.
std::vector<Article> expected_articles() {
    // The bowl gets no VAT rate here. The dialects leave that cell blank for it, so reading must
    // keep the default of a fresh Article.
    Article bowl;
    bowl.sku = "NAPF-1";
    bowl.name = "Napf Edelstahl; groß";
    bowl.ean = "4006381333931";
    bowl.purchase_price = D("3.20");
    bowl.offer(Channel::EBAY).price_gross = D("9.99");
    Article food;
    food.sku = "FUTTER-5";
    food.name = "Hundefutter Rind & Gemüse 5 kg";
    // The dialects write this rate as 7, 7% and 7,00, and the price of 1234.50 below as 1.234,50,
    // 1234,50 and 1234.50, some with a euro sign. The spellings must end in the same values.
    food.vat_rate_percent = D("7.00");
    food.purchase_price = D("12.50");
    food.offer(Channel::EBAY).price_gross = D("24.99");
    food.offer(Channel::AMAZON).price_gross = D("1234.50");
    food.note = "Lieferant\nMüller";
    // The order matters: the reading test compares by index with the rows of the file.
    return {bowl, food};
}

// UTF-8 text in Windows-1252 (only the characters used here).
std::string to_cp1252(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Three bytes are enough to recognise the longest character handled, the euro sign; substr
        // shortens itself at the end of the text.
        const std::string rest = text.substr(i, 3);
        // Writes one byte for two: the extra ++i skips the second UTF-8 byte of the umlaut, and
        // the euro sign skips two. Bytes that match no branch are copied as they are, so another
        // non-ASCII character would stay UTF-8 and spoil the file.
        if (rest.starts_with("ü")) { out += '\xFC'; ++i; }
        else if (rest.starts_with("ß")) { out += '\xDF'; ++i; }
        else if (rest.starts_with("ä")) { out += '\xE4'; ++i; }
        else if (rest.starts_with("€")) { out += '\x80'; i += 2; }
        else out += text[i];
    }
    return out;
}

// Decodes UTF-8 sequences of one to three bytes and writes every code point as one 16-bit unit,
// low byte first. There are no surrogate pairs, so the input must stay below U+10000. The input
// must also be valid UTF-8, because the continuation bytes are read without a check.
std::string to_utf16le_with_bom(const std::string& text) {
    std::string out = "\xFF\xFE";
    for (std::size_t i = 0; i < text.size();) {
        // As a signed char, a lead byte would be negative and miss both comparisons below.
        auto c = static_cast<unsigned char>(text[i]);
        char32_t cp = c;
        std::size_t length = 1;
        if (c >= 0xE0) { cp = ((c & 0x0F) << 12) | ((text[i + 1] & 0x3F) << 6) | (text[i + 2] & 0x3F); length = 3; }
        else if (c >= 0xC0) { cp = ((c & 0x1F) << 6) | (text[i + 1] & 0x3F); length = 2; }
        out += static_cast<char>(cp & 0xFF);
        out += static_cast<char>(cp >> 8);
        i += length;
    }
    return out;
}

// Expects LF line ends. It has to run before to_utf16le_with_bom, because a single CR byte
// inserted into UTF-16 would shift every unit after it.
std::string crlf(const std::string& text) {
    // Record ends only; the line break inside the quoted note stays LF, as
    // Excel writes it.
    std::string out;
    bool quoted = false;
    for (const char c : text) {
        // Toggling is enough to track quoted text: a doubled quote inside a field toggles twice
        // and leaves the state as it was.
        if (c == '"') quoted = !quoted;
        if (c == '\n' && !quoted) out += '\r';
        out += c;
    }
    return out;
}

// One spelling of the same two articles, together with the encoding and separator the reader must
// report for it.
struct Dialect {
    std::string name;
    // The raw content of the file, including a byte order mark or a "sep=" line where the dialect
    // has one.
    std::string bytes;
    std::string encoding;
    char separator;
};

// Builds the variants from a few base texts that differ in header names, quoting and number
// format. All must read as expected_articles(), so a change to an article there has to be repeated
// in each text here.
std::vector<Dialect> dialects() {
    // The name of the bowl needs its quotes because it contains the separator.
    const std::string libreoffice =
        "Artikelnummer;Bezeichnung;EAN;MwSt;EK;eBay Preis;Amazon Preis;Notiz\n"
        "NAPF-1;\"Napf Edelstahl; groß\";4006381333931;;3,20;9,99;;\n"
        "FUTTER-5;Hundefutter Rind & Gemüse 5 kg;;7;12,50;24,99;1.234,50;\"Lieferant\nMüller\"\n";
    // Empty text cells appear as "" here and must mean the same as cells with nothing in them.
    const std::string libreoffice_all_quoted =
        "\"Artikelnummer\";\"Bezeichnung\";\"EAN\";\"MwSt\";\"EK\";\"eBay Preis\";\"Amazon Preis\";\"Notiz\"\n"
        "\"NAPF-1\";\"Napf Edelstahl; groß\";\"4006381333931\";;3,20;9,99;;\"\"\n"
        "\"FUTTER-5\";\"Hundefutter Rind & Gemüse 5 kg\";\"\";7;12,50;24,99;1.234,50;\"Lieferant\nMüller\"\n";
    // Amounts carry a euro sign and the VAT rate a percent sign, both of which belong to the cell
    // and must not make it unreadable.
    const std::string excel =
        "Artikelnr;Artikelname;GTIN;USt;Einkaufspreis;eBay VK;Amazon VK;Bemerkung\n"
        "NAPF-1;\"Napf Edelstahl; groß\";4006381333931;;3,20 €;9,99 €;;\n"
        "FUTTER-5;Hundefutter Rind & Gemüse 5 kg;;7%;12,50 €;24,99 €;1.234,50 €;\"Lieferant\nMüller\"\n";
    // The semicolon in the name stands without quotes, since the separator is the tab; it must not
    // mislead the detection of the separator.
    const std::string tabs =
        "SKU\tName\tEAN\tMwSt\tEK\teBay Preis\tAmazon Preis\tNotiz\n"
        "NAPF-1\tNapf Edelstahl; groß\t4006381333931\t\t3,20\t9,99\t\t\n"
        "FUTTER-5\tHundefutter Rind & Gemüse 5 kg\t\t7\t12,50\t24,99\t1234,50\t\"Lieferant\nMüller\"\n";
    const std::string english =
        "SKU,Title,EAN,VAT rate,Purchase price,eBay price,Amazon price,Notes\n"
        "NAPF-1,\"Napf Edelstahl; groß\",4006381333931,,3.20,9.99,,\n"
        "FUTTER-5,Hundefutter Rind & Gemüse 5 kg,,7,12.50,24.99,\"1,234.50\",\"Lieferant\nMüller\"\n";
    // With the comma as separator, amounts with a decimal comma have to be quoted, or 3,20 would
    // fall into two fields.
    const std::string comma_decimal =
        "Artikelnummer,Bezeichnung,EAN,USt,Einkauf,eBay Preis brutto,Amazon Preis brutto,Notiz\n"
        "NAPF-1,\"Napf Edelstahl; groß\",4006381333931,,\"3,20\",\"9,99\",,\n"
        "FUTTER-5,Hundefutter Rind & Gemüse 5 kg,,\"7,00\",\"12,50\",\"24,99\",\"1.234,50\",\"Lieferant\nMüller\"\n";
    // The quoted amount is 10 characters long including its quotes, which is the length replaced.
    // The header and the other cells stay as they are.
    std::string english_fixed = english;
    // "1,234.50" is no amount of the fields; an English sheet writes 1234.50.
    english_fixed.replace(english_fixed.find("\"1,234.50\""), 10, "1234.50");
    // The encoding names are compared literally, and a byte order mark is part of the name. The
    // "sep=" variant has none and counts as plain UTF-8.
    return {
        {"LibreOffice, UTF-8, LF", libreoffice, "UTF-8", ';'},
        {"LibreOffice, every text quoted", libreoffice_all_quoted, "UTF-8", ';'},
        {"Excel CSV, Windows-1252, CR LF, euro signs", to_cp1252(crlf(excel)), "Windows-1252", ';'},
        {"Excel CSV UTF-8 with BOM", "\xEF\xBB\xBF" + crlf(excel), "UTF-8 mit BOM", ';'},
        {"Excel with sep= line", "sep=;\r\n" + crlf(excel), "UTF-8", ';'},
        {"tab separated", tabs, "UTF-8", '\t'},
        {"Excel Unicode text, UTF-16 tab separated", to_utf16le_with_bom(crlf(tabs)), "UTF-16 mit BOM", '\t'},
        {"comma separated, decimal point", english_fixed, "UTF-8", ','},
        {"comma separated, quoted decimal comma", comma_decimal, "UTF-8", ','},
    };
}

TEST(ArticleCsvReadingTest, ReadsTheDialectsOfGermanSpreadsheets) {
    const std::vector<Article> expected = expected_articles();
    for (const Dialect& dialect : dialects()) {
        SCOPED_TRACE(dialect.name);
        const ArticleFileReading reading = read_article_csv(dialect.bytes);
        EXPECT_EQ(reading.encoding, dialect.encoding);
        EXPECT_EQ(reading.separator, dialect.separator);
        // Every dialect has the same eight columns under different names, so a smaller number
        // means that a synonym was not recognised.
        EXPECT_EQ(reading.columns.size(), 8u);
        EXPECT_TRUE(reading.unknown_columns.empty());
        // Reports each refusal with its place and reason, which says more than a wrong row count
        // in the assertion that follows.
        for (const RefusedCell& cell : reading.refused) ADD_FAILURE() << cell.line << " " << cell.column << ": " << cell.reason;
        ASSERT_EQ(reading.rows.size(), 2u);
        for (std::size_t i = 0; i < 2; ++i) {
            // Merging into an empty Article shows what the row alone provides; cells without a
            // value leave the defaults standing.
            const Article read = merged_article(Article{}, reading.rows[i]);
            EXPECT_TRUE(read.same_content(expected[i]))
                << read.sku << " name '" << read.name << "' note '" << read.note << "' EK "
                << read.purchase_price.to_string();
        }
        // The second row begins on line 3 whatever the line ends.
        EXPECT_EQ(reading.rows[1].line, dialect.bytes.starts_with("sep=") ? 4 : 3);
    }
}

// The first header has spaces around it and lower case, the second is all capitals, and both must
// be recognised. Headers fall into three groups: columns that fill a field, computed ones that are
// known but not imported, and unknown ones that are named to the user.
TEST(ArticleCsvReadingTest, HeadersAreFoundByTheirSynonymsAndUnknownOnesNamed) {
    const ArticleFileReading reading = read_article_csv(
        "  art.-nr. ;PRODUKTNAME;Lagerort;EK netto;Shop-Preis;Webshop Versand;Amazon-Fulfillment;FBA-Gebühr;"
        "eBay Gewinn in €;Bezeichnung\n"
        "K-1;Kratzbaum;Regal 3;45;129,90;4,90;fba;3,85;12,00;Zweiter Name\n");
    ASSERT_EQ(reading.rows.size(), 1u);
    // "Bezeichnung" is a synonym for the name, but PRODUKTNAME already supplies it. The first
    // column wins, so the article stays "Kratzbaum" and the second one is listed as a duplicate.
    EXPECT_EQ(reading.unknown_columns, (std::vector<std::string>{"Lagerort", "Bezeichnung (doppelt, ignoriert)"}));
    EXPECT_EQ(reading.computed_columns, (std::vector<std::string>{"eBay Gewinn in €"}));
    const Article a = merged_article(Article{}, reading.rows[0]);
    EXPECT_EQ(a.sku, "K-1");
    EXPECT_EQ(a.name, "Kratzbaum");
    // The cell holds a plain 45, which must come out identical to 45.00.
    EXPECT_TRUE(a.purchase_price.identical(D("45.00")));
    EXPECT_TRUE(a.offer(Channel::SHOP).price_gross->identical(D("129.90")));
    EXPECT_TRUE(a.offer(Channel::SHOP).shipping_charge_gross->identical(D("4.90")));
    // The cell says "fba" in lower case.
    EXPECT_EQ(a.amazon_fulfillment_mode, AmazonFulfillmentMode::FBA);
    EXPECT_TRUE(a.amazon_fba_fee_net.identical(D("3.85")));

    // Every synonym of the table finds its field.
    for (const ColumnSynonyms& entry : article_column_synonyms()) {
        for (const std::string& header : entry.headers) {
            // A file needs a SKU column to be read at all. A synonym of the SKU therefore stands
            // alone as the header, while one of another field is placed behind "SKU".
            const std::string sku_header = entry.field == ArticleField::SKU ? header : "SKU";
            const std::string other = entry.field == ArticleField::SKU ? "" : ";" + header;
            const ArticleFileReading r = read_article_csv(sku_header + other + "\nX;\n");
            ASSERT_EQ(r.columns.size(), entry.field == ArticleField::SKU ? 1u : 2u) << header;
            // The tested header is the last column in both cases. Only the columns are checked
            // here, not what becomes of the row.
            EXPECT_EQ(r.columns.back().field, entry.field) << header;
        }
    }
}

// These files fail as a whole with an exception, in contrast to single bad rows, which are listed
// in the reading: an empty file, one with nothing but separators, one without a SKU column and one
// whose bytes contradict its byte order mark.
TEST(ArticleCsvReadingTest, FilesThatCannotBeImportedAtAll) {
    EXPECT_THROW(read_article_csv(""), ArticleFileError);
    EXPECT_THROW(read_article_csv("\n;;\n"), ArticleFileError);
    try {
        read_article_csv("Name;EK\nNapf;3,20\n");
        FAIL() << "a file without SKU column was read";
    } catch (const ArticleFileError& error) {
        EXPECT_NE(std::string(error.what()).find("keine Spalte für die Artikelnummer"), std::string::npos);
    }
    // The mark declares UTF-8, so the lone 0xFC must not make the reader fall back to
    // Windows-1252, where it would be a valid ü.
    EXPECT_THROW(read_article_csv("\xEF\xBB\xBFSKU;Name\nA;\xFC\n"), ArticleFileError);
}

TEST(ArticleCsvReadingTest, EveryKindOfRefusedRowWithLineColumnAndGermanReason) {
    const std::string file =
        "SKU;Name;EAN;USt;EK;eBay Preis;Amazon-Fulfillment;Notiz\n"          // 1
        "OK-1;Gut;;19;1,00;2,00;;\"zwei\nZeilen\"\n"                         // 2-3
        ";Ohne Nummer;;;1,00;;;\n"                                          // 4
        "DOPPELT;Erstes;;;1,00;;;\n"                                        // 5
        "DOPPELT;Zweites;;;1,00;;;\n"                                       // 6
        "B-1;Betrag;;;zwölf;;;\n"                                           // 7
        "B-2;Negativ;;;-1,50;;;\n"                                          // 8
        "B-3;Zu genau;;;1,505;;;\n"                                         // 9
        "U-1;USt;;100;1,00;;;\n"                                            // 10
        "U-2;USt negativ;;-7;1,00;;;\n"                                     // 11
        "E-1;EAN;4006381333932;;1,00;;;\n"                                  // 12
        "E-2;EAN kurz;400638133;;1,00;;;\n"                                 // 13
        "F-1;Fulfillment;;;1,00;;Kurier;\n"                                 // 14
        "P-1;Preis null;;;1,00;0,00;;\n"                                    // 15
        "M-1;Mehr;;;1,00;;;;überzählig\n"                                   // 16
        "\n"                                                                // 17 (blank)
        "OK-2;Gut;;;1,00;;;\n"                                              // 18
        "Q-1;\"offen;;;1,00;;;\n";                                          // 19
    const ArticleFileReading reading = read_article_csv(file);
    std::vector<std::string> skus;
    // Joins SKU and starting line, so that one comparison covers which rows were read and where
    // they were found.
    for (const ImportedRow& row : reading.rows) skus.push_back(row.values.sku + "@" + std::to_string(row.line));
    EXPECT_EQ(skus, (std::vector<std::string>{"OK-1@2", "OK-2@18"}));

    const struct {
        int line;
        std::string column;
        std::string reason_part;
    } expected[] = {
        {4, "SKU", "Die Artikelnummer fehlt."},
        {5, "SKU", "„DOPPELT“ steht 2-mal in der Datei (Zeilen 5 und 6)"},
        {7, "EK", "„zwölf“ ist kein lesbarer Betrag"},
        {8, "EK", "ist negativ"},
        {9, "EK", "„1,505“ ist kein lesbarer Betrag (erwartet wird eine Zahl wie 12,50 mit höchstens zwei Nachkommastellen)"},
        {10, "USt", "zwischen 0 und 99,99 %"},
        {11, "USt", "Die USt darf nicht negativ sein."},
        {12, "EAN", "Die Prüfziffer der EAN „4006381333932“ stimmt nicht."},
        {13, "EAN", "hat nicht 8 oder 13 Ziffern"},
        {14, "Amazon-Fulfillment", "muss „FBM“ oder „FBA“ sein, nicht „Kurier“"},
        {15, "eBay Preis", "Ein Preis von 0,00 € ist kein Verkaufspreis"},
        {16, "", "Zeile 16 hat 9 Felder, die Kopfzeile 8: steht ein Trennzeichen ohne Anführungszeichen"},
        {19, "", "Ein Anführungszeichen in Zeile 19 wird bis zum Ende der Datei nicht geschlossen"},
    };
    // Stops the test when the sizes differ, because the loop indexes both lists.
    ASSERT_EQ(reading.refused.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(reading.refused[i].reason);
        EXPECT_EQ(reading.refused[i].line, expected[i].line);
        EXPECT_EQ(reading.refused[i].column, expected[i].column);
        EXPECT_NE(reading.refused[i].reason.find(expected[i].reason_part), std::string::npos);
    }
    // One more than the 13 entries, because the entry for DOPPELT stands for two rows.
    EXPECT_EQ(reading.refused_rows, 14);
}

// Leaves the repository and the store to the tests, which open them on the directory of the
// fixture.
class ArticleImportStoreTest : public StoreTest {
protected:
    // Name and content are both strings, so swapped arguments would still compile.
    std::filesystem::path csv(const std::string& name, const std::string& content) {
        const auto path = dir.path() / name;
        write_file(path, content);
        return path;
    }
};

// Follows one file through preview, commit and a second import. The stored articles cover the
// cases of an upsert: one missing from the file, one that differs from it and one that already
// matches.
TEST_F(ArticleImportStoreTest, PreviewStoresNothingAndCommitUpsertsBySku) {
    const AppRepository repository(dir.path());
    const ArticleStore store(repository);
    Article kept;
    kept.sku = "BLEIBT";
    kept.name = "Nicht in der Datei";
    store.save_article(kept);
    // Shipping cost, note and fulfillment mode have no column in the file; they are set so that an
    // import overwriting them with defaults would be noticed.
    Article changed;
    changed.sku = "A-1";
    changed.name = "Alter Name";
    changed.purchase_price = D("5.00");
    changed.shipping_cost = D("2.10");
    changed.note = "eigene Notiz";
    changed.offer(Channel::EBAY).price_gross = D("14.99");
    changed.amazon_fulfillment_mode = AmazonFulfillmentMode::FBA;
    // Kept to show later that the import updates the existing article instead of replacing it with
    // a new one under another id.
    const std::int64_t changed_id = *store.save_article(changed).article_id;
    // Has no eBay price, and its cell in the file is blank, so the row counts as unchanged.
    Article same;
    same.sku = "A-2";
    same.purchase_price = D("1.00");
    store.save_article(same);

    // Only SKU, EK and eBay price: the other fields of stored articles stay.
    const auto path = csv("preise.csv",
                          "Artikelnummer;EK;eBay Preis\n"
                          "A-1;5,50;15,99\n"
                          "A-2;1,00;\n"
                          "NEU-1;2,00;6,49\n"
                          "NEU-2;-1;6,49\n");
    const ArticleImportPreview preview = store.preview_import(path);
    // NEU-1 is new, A-1 changed and A-2 unchanged; NEU-2 is refused for its negative purchase
    // price.
    EXPECT_EQ(preview.new_articles, 1);
    EXPECT_EQ(preview.changed_articles, 1);
    EXPECT_EQ(preview.unchanged_articles, 1);
    EXPECT_EQ(preview.refused_rows(), 1);
    // Still the three articles saved above: the preview has written nothing.
    EXPECT_EQ(store.list_articles().size(), 3u);

    std::vector<std::pair<int, int>> progress;
    const ArticleImportOutcome outcome =
        store.commit_import(preview, [&](int done, int total) { progress.emplace_back(done, total); });
    EXPECT_EQ(outcome.new_articles, 1);
    EXPECT_EQ(outcome.changed_articles, 1);
    EXPECT_EQ(outcome.unchanged_articles, 1);
    EXPECT_EQ(outcome.refused_rows, 1);
    // The total covers the rows that are written, here A-1 and NEU-1, and leaves out the unchanged
    // and the refused one. So small an import reports once, at its end.
    EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{2, 2}}));

    const std::vector<Article> articles = store.list_articles();
    ASSERT_EQ(articles.size(), 4u);  // ordered by SKU; nothing deleted
    EXPECT_EQ(articles[0].sku, "A-1");
    EXPECT_EQ(articles[0].article_id, changed_id);
    // Starts from the article as it was saved and replaces just the two imported prices, so the
    // comparison also covers the fields the file does not mention.
    Article expected_changed = changed;
    expected_changed.purchase_price = D("5.50");
    expected_changed.offer(Channel::EBAY).price_gross = D("15.99");
    EXPECT_TRUE(articles[0].same_content(expected_changed));
    // Index 1 is A-2: its blank cell must stay "no price" and not become 0,00.
    EXPECT_FALSE(articles[1].offer(Channel::EBAY).price_gross);
    EXPECT_EQ(articles[2].sku, "BLEIBT");
    EXPECT_EQ(articles[3].sku, "NEU-1");
    EXPECT_TRUE(articles[3].offer(Channel::EBAY).price_gross->identical(D("6.49")));

    // The same file again changes nothing.
    const ArticleImportOutcome again = store.commit_import(store.preview_import(path));
    EXPECT_EQ(again.new_articles + again.changed_articles, 0);
    // A-1, A-2 and now NEU-1 match the file; NEU-2 is refused again, and BLEIBT is not in the file
    // and is not counted.
    EXPECT_EQ(again.unchanged_articles, 3);
}

// Failures to read are kept apart from ArticleFileError, which concerns the content. The directory
// is a case of its own because Linux lets it be opened for reading and fails at the read.
TEST_F(ArticleImportStoreTest, AFileThatCannotBeReadIsAFileSystemError) {
    const AppRepository repository(dir.path());
    const ArticleStore store(repository);
    EXPECT_THROW(store.preview_import(dir.path() / "fehlt.csv"), std::filesystem::filesystem_error);
    EXPECT_THROW(store.preview_import(dir.path()), std::filesystem::filesystem_error);
}

}  // namespace
}  // namespace gewinnrechner
