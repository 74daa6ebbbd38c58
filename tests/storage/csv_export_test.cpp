/*
 * Drives the CSV export of a store in a temporary folder and compares the written file with
 * literal text, down to the byte order mark and line ends. Rows reach the store through the
 * fixture, which saves a calculation and then rewrites its timestamp by raw SQL, so that sort
 * order and printed times are fixed. The tests cover the format, the choice between a given list
 * and the stored history, the limit on exported rows, and what stays on disk when an export fails.
 */
#include <SQLiteCpp/Transaction.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "storage_test_support.h"

namespace gewinnrechner {
namespace {

using namespace testing_support;

// The UTF-8 byte order mark, expected once at the very start of the file, before the header.
const std::string BOM = "\xEF\xBB\xBF";
// The header ends in CRLF like every record, so expected texts append the first row directly.
// Column order here must match the cells in the rows below.
const std::string HEADER =
    "Zeitpunkt;Produkt;Kanal;Artikel brutto;Gesamtverkauf brutto;Verkauf netto;Warenwert netto;"
    "Versand vom Kunden netto;Versandüberschuss netto vor Zahlungsgebühr;Tatsächliche Versandkosten netto;"
    "Einkauf netto;Versand vom Kunden brutto;Versandkosten netto;PayPal-Gebühr in %;PayPal-Gebühr fix;"
    "PayPal-Gebühr variabel;PayPal-Gebühr gesamt;Amazon-Tarif;Amazon-Kategorie;Amazon-Fulfillment;"
    "Amazon-Gebührenbasis Modus;Amazon-Gewinnmodus;Amazon-Gebührenbasis;Amazon-Gebühr USt;Amazon-Gebühr brutto;"
    "FBA Versandgebühr netto;FBA Lagerkosten netto;FBA Zusatzkosten netto;Vorbereitung/Verpackung netto;"
    "Plattformgebühr in %;Plattformgebühr fix;Plattformgebühr variabel;Plattformgebühr gesamt;Werbekosten in %;"
    "Werbekosten fix;Werbekosten variabel;Werbekosten gesamt;Gesamtkosten;Gewinn in €;Gewinnmarge in %;"
    "Aufschlag auf Gesamtkosten in %;Notiz;Besteuerung;USt auf Gebühren in %;Werbekosten USt;FBA-Gebühren USt;"
    "Retourenquote in %;Unverkäuflicher Anteil in %;Kosten je Retoure;Verlust je Retoure;Erwarteter Gewinn in €;"
    "Erwartete Gewinnmarge in %;Erwarteter Aufschlag in %\r\n";

class CsvExportTest : public StoreTest {
protected:
    AppRepository repository{dir.path()};

    // Saving takes no timestamp, so the row is changed afterwards through its id. The returned
    // object still carries the time of the save, not `created_at`; only a fresh read of the store
    // sees the new value. The text goes into the SQL unescaped, so pass plain ISO literals.
    SavedCalculation save(const CalculationInput& input, const char* created_at) {
        const auto saved = repository.save_calculation(input, calculate(input));
        execute(std::string("UPDATE calculations SET created_at = '") + created_at +
                "' WHERE id = " + std::to_string(*saved.calculation_id));
        return saved;
    }
};

TEST_F(CsvExportTest, TheStoredHistoryIsWrittenByteForByte) {
    save(shop_input("Napf; groß", "Zeile 1\nsagt \"gut\""), "2024-03-05T09:07:03");
    save(ebay_input("  Hundeleine"), "2024-03-05T23:59:59");
    save(amazon_fba_input(), "2024-03-06T18:30:00");

    // Neither `export` nor `neu` exists yet: the export has to create the whole chain of folders.
    const auto target = dir.path() / "export" / "neu" / "berechnungen.csv";
    EXPECT_EQ(repository.export_calculations_to_csv(target), target);

    // Rows come newest first, the reverse of the saving order. A semicolon, quote or line break
    // puts a cell in quotes and doubles inner quotes, while the leading spaces of `  Hundeleine`
    // stay unquoted. Cells that apply only to the shop are empty in the other channels. The eBay
    // row traced: 29,90 + 5,00 = 34,90 gross, 29,33 net at 19 %; fee 12 % of 34,90 = 4,19 plus
    // 0,45 = 4,64; costs 10,00 + 5,49 + 4,64 + 0,88 = 21,01; profit 8,32.
    const std::string expected =
        BOM + HEADER +
        "06.03.2024 18:30:00;Katzenfutter;Amazon;24,99;24,99;21,00;;;;;8,00;0,00;4,90;0,00;0,00;0,00;0,00;"
        "Professionell;Haustierkleidung und Futter;FBA, Amazon versendet;Netto Verkaufserlös;"
        "Konservative Cash-Sicht;21,00;0,79;4,93;3,20;0,15;0,00;0,25;15,00;0,99;3,15;4,14;5,00;0,00;1,05;1,05;"
        "17,58;3,42;16,29;19,45;;Regelbesteuerung;19,00;0,00;0,00;0,00;0,00;0,00;0,00;3,42;16,29;19,45\r\n"
        "05.03.2024 23:59:59;  Hundeleine;eBay;29,90;34,90;29,33;;;;;10,00;5,00;5,49;0,00;0,00;0,00;0,00;"
        "Einzelanbieter;Tierzubehör;FBM, Verkäufer versendet;Brutto Transaktionsbetrag;Betriebsgewinn netto;"
        "0,00;0,00;0,00;0,00;0,00;0,00;0,00;12,00;0,45;4,19;4,64;3,00;0,00;0,88;0,88;21,01;8,32;28,37;39,60;"
        ";Regelbesteuerung;19,00;0,00;0,00;0,00;0,00;0,00;0,00;8,32;28,37;39,60\r\n"
        "05.03.2024 09:07:03;\"Napf; groß\";Eigener Shop;19,90;24,80;20,84;16,72;4,12;-0,08;4,20;7,50;4,90;4,20;"
        "2,99;0,39;0,74;1,13;Einzelanbieter;Tierzubehör;FBM, Verkäufer versendet;Brutto Transaktionsbetrag;"
        "Betriebsgewinn netto;0,00;0,00;0,00;0,00;0,00;0,00;0,00;0,00;0,39;0,74;1,13;0,00;0,00;0,00;0,00;12,83;"
        "8,01;38,44;62,43;\"Zeile 1\nsagt \"\"gut\"\"\";Regelbesteuerung;19,00;0,00;0,00;0,00;0,00;0,00;0,00;"
        "8,01;38,44;62,43\r\n";
    EXPECT_EQ(read_file(target), expected);
}

TEST_F(CsvExportTest, AnEmptyHistoryGivesTheHeaderOnly) {
    const auto target = dir.path() / "leer.csv";
    // An empty list falls back to the stored history, which is empty here as well, so only the
    // header remains.
    repository.export_calculations_to_csv(target, std::vector<SavedCalculation>{});
    EXPECT_EQ(read_file(target), BOM + HEADER);
}

TEST_F(CsvExportTest, AGivenListIsWrittenInItsOrderAndReplacesAnExistingFile) {
    const auto stored = save(shop_input(), "2024-01-01T00:00:00");
    const auto input = shop_input("Großauftrag");
    const auto calculated = calculate(input);
    // Copies a real result but sets three values by hand to reach the number format: a thousands
    // separator, a negative zero that keeps its sign, and a negative percentage. The
    // expected-profit fields are left at their defaults and print as 0,00.
    const CalculationResult big{
        .sales_gross_total = calculated.sales_gross_total,
        .sales_net = calculated.sales_net,
        .platform_percent_fee_value = calculated.platform_percent_fee_value,
        .platform_fixed_fee_value = calculated.platform_fixed_fee_value,
        .platform_total_fee = calculated.platform_total_fee,
        .ad_percent_fee_value = calculated.ad_percent_fee_value,
        .ad_total_cost = calculated.ad_total_cost,
        .total_cost = calculated.total_cost,
        .profit_eur = D("1234.5"),
        .profit_margin_percent = D("-0.00"),
        .markup_on_total_cost_percent = D("-3.40"),
    };
    // Oldest first, the opposite of the stored order, so any sorting by the export would show.
    const std::vector<SavedCalculation> given{
        SavedCalculation{.created_at = {2023, 1, 2, 3, 4, 5}, .calculation_input = input, .calculation_result = big},
        SavedCalculation{.created_at = {2025, 12, 31, 23, 59, 58}, .calculation_input = ebay_input(),
                         .calculation_result = calculate(ebay_input())},
    };
    const auto target = dir.path() / "liste.csv";
    // Far longer than the new export, so old bytes would remain at the end if the file were not
    // truncated.
    write_file(target, std::string(100000, '~'));
    repository.export_calculations_to_csv(target, given);

    const std::string content = read_file(target);
    // `rfind` with position 0 matches only at the start of the text.
    ASSERT_EQ(content.rfind(BOM + HEADER + "02.01.2023 03:04:05;Großauftrag;", 0), 0u);
    EXPECT_NE(content.find(";1.234,50;-0,00;-3,40;;Regelbesteuerung;19,00;0,00;0,00;0,00;0,00;0,00;0,00;0,00;0,00;"
                           "0,00\r\n31.12.2025 23:59:58;Hundeleine;eBay;"),
              std::string::npos);
    EXPECT_EQ(content.find("~"), std::string::npos);
    EXPECT_EQ(content.find("01.01.2024"), std::string::npos) << "the stored history was used";

    // An explicitly empty list exports the stored history instead.
    repository.export_calculations_to_csv(target, std::vector<SavedCalculation>{});
    EXPECT_NE(read_file(target).find("01.01.2024 00:00:00;Kratzbaum;"), std::string::npos);
    EXPECT_TRUE(stored.calculation_id);
}

TEST_F(CsvExportTest, AtMostTheTenThousandNewestAreExported) {
    save(ebay_input("Ältester"), "2020-01-01T00:00:00");
    {
        SQLite::Database db = open_raw();
        SQLite::Transaction transaction(db);
        // Multiplies the row saved above, which has id 1 in the fresh database, by the numbers 1
        // to 10000. With the older row that makes 10001, one more than the export takes.
        db.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000) "
                "INSERT INTO calculations (created_at, product_name, note, channel, purchase_net, shipping_cost, "
                "sales_gross, vat_rate_percent, platform_percent_fee, platform_fixed_fee, ad_percent_fee, "
                "ad_fixed_cost, sales_net, platform_percent_fee_value, platform_total_fee, ad_percent_fee_value, "
                "ad_total_cost, total_cost, profit_eur, profit_margin_percent, markup_on_total_cost_percent) "
                "SELECT '2024-01-01T00:00:00', 'Artikel ' || i, note, channel, purchase_net, shipping_cost, "
                "sales_gross, vat_rate_percent, platform_percent_fee, platform_fixed_fee, ad_percent_fee, "
                "ad_fixed_cost, sales_net, platform_percent_fee_value, platform_total_fee, ad_percent_fee_value, "
                "ad_total_cost, total_cost, profit_eur, profit_margin_percent, markup_on_total_cost_percent "
                "FROM n, calculations WHERE calculations.id = 1");
        transaction.commit();
    }
    const auto target = dir.path() / "alle.csv";
    repository.export_calculations_to_csv(target);
    const std::string content = read_file(target);
    std::size_t records = 0;
    // Counts line ends, header included; this works because the copied cells contain no CRLF
    // themselves.
    for (std::size_t at = content.find("\r\n"); at != std::string::npos; at = content.find("\r\n", at + 2)) ++records;
    EXPECT_EQ(records, 1u + 10000u);
    EXPECT_EQ(content.find("Ältester"), std::string::npos);
    // All copies share one timestamp, so this also pins the tie: the row inserted last comes
    // first.
    EXPECT_NE(content.find(HEADER + "01.01.2024 00:00:00;Artikel 10000;"), std::string::npos);
}

TEST_F(CsvExportTest, ATargetThatIsADirectoryFailsWithTheFileSystemError) {
    const auto target = dir.path() / "ordner";
    std::filesystem::create_directory(target);
    // Content in the folder shows that the failed export leaves what is inside untouched, not just
    // the folder itself.
    write_file(target / "inhalt.txt", "bleibt");
    EXPECT_THROW(repository.export_calculations_to_csv(target), std::filesystem::filesystem_error);
    EXPECT_TRUE(std::filesystem::is_directory(target));
    EXPECT_EQ(read_file(target / "inhalt.txt"), "bleibt");
}

TEST_F(CsvExportTest, AFailingListingCreatesAndTruncatesNothing) {
    save(shop_input(), "2024-01-01T00:00:00");
    // The database replaced by a file that is none: the listing fails.
    write_file(database_path(), std::string(4096, 'x'));

    const auto existing = dir.path() / "alt.csv";
    write_file(existing, "alter Inhalt");
    // The history must be read before the target is opened for writing, otherwise the old content
    // would already be gone when the listing throws.
    EXPECT_THROW(repository.export_calculations_to_csv(existing), SQLite::Exception);
    EXPECT_EQ(read_file(existing), "alter Inhalt");

    const auto fresh = dir.path() / "neuer-ordner" / "neu.csv";
    EXPECT_THROW(repository.export_calculations_to_csv(fresh), SQLite::Exception);
    EXPECT_FALSE(std::filesystem::exists(fresh));
    // The folder made for it stays, empty.
    EXPECT_TRUE(std::filesystem::is_empty(fresh.parent_path()));
}

}  // namespace
}  // namespace gewinnrechner
