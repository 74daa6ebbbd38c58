/*
 * Checks that tax status, fee VAT and returns survive storage, and that data saved before they
 * existed still reads with its old figures. The tests write through the repository or lay down an
 * older table with raw SQL, then compare what comes back from the repository, the stored text or
 * the CSV export. Expected amounts are fixed texts, some also recomputed with ProfitCalculator.
 * Where an upgrade or a restart matters, the first repository lives in an inner block so that it
 * is closed before the next one opens.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "example_inputs.h"
#include "storage_test_support.h"

namespace gewinnrechner {
namespace {

using testing_support::D;
using testing_support::read_file;
using testing_support::StoreTest;

// The expected value must be a text, as D parses it. On failure the message evaluates the first
// argument again, so it should have no side effects. The test goes on after a failure.
#define EXPECT_DECIMAL(actual, expected)         \
    EXPECT_TRUE((actual).identical(D(expected))) \
        << #actual << " = " << (actual).to_string() << ", expected " << (expected)

// The history table as the version before tax status and returns created it.
constexpr const char* PREVIOUS_CALCULATIONS_TABLE = R"(CREATE TABLE calculations (
    id INTEGER PRIMARY KEY AUTOINCREMENT, created_at TEXT NOT NULL, product_name TEXT NOT NULL,
    note TEXT NOT NULL, channel TEXT NOT NULL, purchase_net TEXT NOT NULL, shipping_cost TEXT NOT NULL,
    shipping_charge_gross TEXT NOT NULL DEFAULT '0.00', sales_gross TEXT NOT NULL,
    vat_rate_percent TEXT NOT NULL, paypal_percent_fee TEXT NOT NULL DEFAULT '0.00',
    paypal_fixed_fee TEXT NOT NULL DEFAULT '0.00', platform_percent_fee TEXT NOT NULL,
    platform_fixed_fee TEXT NOT NULL, ad_percent_fee TEXT NOT NULL, ad_fixed_cost TEXT NOT NULL,
    ebay_profit_mode TEXT NOT NULL DEFAULT 'net_business', amazon_profit_mode TEXT NOT NULL DEFAULT 'net_business',
    amazon_fulfillment_mode TEXT NOT NULL DEFAULT 'fbm',
    amazon_fee_basis_mode TEXT NOT NULL DEFAULT 'gross_transaction',
    amazon_fba_fulfillment_fee_net TEXT NOT NULL DEFAULT '0.00',
    amazon_fba_storage_cost_net TEXT NOT NULL DEFAULT '0.00',
    amazon_fba_additional_cost_net TEXT NOT NULL DEFAULT '0.00',
    amazon_preparation_cost_net TEXT NOT NULL DEFAULT '0.00', amazon_tariff TEXT NOT NULL DEFAULT 'individual',
    amazon_category TEXT NOT NULL DEFAULT 'pet_supplies', sales_net TEXT NOT NULL,
    platform_percent_fee_value TEXT NOT NULL, platform_fixed_fee_value TEXT NOT NULL DEFAULT '0.00',
    platform_total_fee TEXT NOT NULL, ebay_fee_vat TEXT NOT NULL DEFAULT '0.00',
    ebay_fee_gross TEXT NOT NULL DEFAULT '0.00', ebay_payout_after_fees TEXT NOT NULL DEFAULT '0.00',
    amazon_fee_basis TEXT NOT NULL DEFAULT '0.00', amazon_fee_vat TEXT NOT NULL DEFAULT '0.00',
    amazon_fee_gross TEXT NOT NULL DEFAULT '0.00', ad_percent_fee_value TEXT NOT NULL,
    ad_total_cost TEXT NOT NULL, total_cost TEXT NOT NULL, profit_eur TEXT NOT NULL,
    profit_margin_percent TEXT NOT NULL, markup_on_total_cost_percent TEXT NOT NULL))";

// Pet food at 7 % on eBay, conservative cash view, saved when the fee VAT
// was taken at the article's rate: 3,02 € fee with 0,21 € VAT.
constexpr const char* PET_FOOD_ROW =
    R"(INSERT INTO calculations (created_at, product_name, note, channel,
    purchase_net, shipping_cost, shipping_charge_gross, sales_gross, vat_rate_percent, paypal_percent_fee,
    paypal_fixed_fee, platform_percent_fee, platform_fixed_fee, ad_percent_fee, ad_fixed_cost, ebay_profit_mode,
    amazon_profit_mode, amazon_fulfillment_mode, amazon_fee_basis_mode, amazon_fba_fulfillment_fee_net,
    amazon_fba_storage_cost_net, amazon_fba_additional_cost_net, amazon_preparation_cost_net, amazon_tariff,
    amazon_category, sales_net, platform_percent_fee_value, platform_fixed_fee_value, platform_total_fee,
    ebay_fee_vat, ebay_fee_gross, ebay_payout_after_fees, amazon_fee_basis, amazon_fee_vat, amazon_fee_gross,
    ad_percent_fee_value, ad_total_cost, total_cost, profit_eur, profit_margin_percent,
    markup_on_total_cost_percent) VALUES
    ('2025-06-01T08:00:00', 'Trockenfutter', '', 'ebay', '5.00', '4.20', '0.00', '21.40', '7.00', '0.00', '0.00',
     '12.00', '0.45', '0.00', '0.00', 'conservative_cash', 'net_business', 'fbm', 'gross_transaction', '0.00',
     '0.00', '0.00', '0.00', 'individual', 'pet_supplies', '20.00', '2.57', '0.45', '3.02', '0.21', '3.23',
     '18.17', '0.00', '0.00', '0.00', '0.00', '0.00', '12.43', '7.57', '37.85', '60.90'))";

// Adds nothing to StoreTest; it only gives these tests a suite name of their own.
class TaxAndReturnsStoreTest : public StoreTest {};

TEST_F(TaxAndReturnsStoreTest, UpgradedRowsReadAsTheyWereComputed) {
    // Has to run before the repository opens, so that the start finds a 42-column table to
    // upgrade. The row is consistent in itself: 21.40 at 7 % is 20.00 net, costs are 5.00 + 4.20 +
    // 3.23 = 12.43, and 20.00 - 12.43 leaves the profit of 7.57.
    execute(std::string(PREVIOUS_CALCULATIONS_TABLE) + ";" + PET_FOOD_ROW);
    {
        AppRepository repository(dir.path());
        // A copy of the previous version, still running, saves the same row
        // into the upgraded file without naming the new columns.
        execute(PET_FOOD_ROW);
    }
    // Taken between the two repositories, with the first one closed, so that any byte the second
    // start writes shows up. The upgrade must happen once and must not touch the row added after
    // it.
    const std::string upgraded = read_file(database_path());
    AppRepository repository(dir.path());
    EXPECT_EQ(read_file(database_path()), upgraded) << "a second start changed the file";
    EXPECT_EQ(single_text("SELECT count(*) FROM pragma_table_info('calculations')"), "53");

    const auto calculations = repository.list_calculations();
    // One row was there before the upgrade and one was inserted after it. Both must read alike, so
    // the loop does not depend on their order.
    ASSERT_EQ(calculations.size(), 2u);
    for (const SavedCalculation& saved : calculations) {
        // Adds the row's id to failure messages, as the checks are the same for both rows.
        SCOPED_TRACE(*saved.calculation_id);
        const CalculationInput& in = saved.calculation_input;
        const CalculationResult& r = saved.calculation_result;
        EXPECT_EQ(in.tax_status, TaxStatus::STANDARD);
        // Taken from the article's own VAT rate and not from the present default of 19.00;
        // otherwise the stored fee VAT of 0.21 would not fit its input. The second row shows that
        // this also holds for a row the upgrade itself never saw.
        EXPECT_DECIMAL(in.fee_vat_rate_percent, "7.00");
        EXPECT_DECIMAL(in.return_rate_percent, "0.00");
        EXPECT_DECIMAL(in.unsellable_return_percent, "0.00");
        EXPECT_DECIMAL(in.return_cost, "0.00");
        EXPECT_DECIMAL(r.ad_vat, "0.00");
        EXPECT_DECIMAL(r.amazon_fba_vat, "0.00");
        EXPECT_DECIMAL(r.return_loss, "0.00");
        // The old rows hold no expected figures. With a return rate of zero they equal the plain
        // profit, margin and markup of the row.
        EXPECT_DECIMAL(r.expected_profit_eur, "7.57");
        EXPECT_DECIMAL(r.expected_margin_percent, "37.85");
        EXPECT_DECIMAL(r.expected_markup_on_total_cost_percent, "60.90");

        // Calculated again, the input read gives the figures stored.
        const CalculationResult again = ProfitCalculator().calculate(in);
        // 7 % of the 3.02 fee is 0.21, as stored. A rate read as 19 % would give 0.57, and the
        // total cost would no longer match.
        EXPECT_TRUE(again.ebay_fee_vat.identical(r.ebay_fee_vat));
        EXPECT_TRUE(again.total_cost.identical(r.total_cost));
        EXPECT_TRUE(again.profit_eur.identical(r.profit_eur));
        EXPECT_TRUE(again.expected_markup_on_total_cost_percent.identical(
            r.expected_markup_on_total_cost_percent));
    }
    // Today's default for the same article takes the fee VAT at 19 %.
    const CalculationResult today = ProfitCalculator().calculate(examples::ebay_pet_food_cash_view());
    // The fee VAT is now 0.57 instead of 0.21, so costs rise by 0.36 to 12.79 and the profit falls
    // from 7.57 to 7.21.
    EXPECT_DECIMAL(today.profit_eur, "7.21");
}

// Compares whole structures after a round trip, so a member lost or altered in storage shows up
// without being listed here.
TEST_F(TaxAndReturnsStoreTest, ASmallBusinessCalculationWithReturnsReadsBackEqual) {
    AppRepository repository(dir.path());
    // The three return values are the return rate, the unsellable share and the cost of one
    // return.
    const CalculationInput input = examples::amazon_fba_article(
        TaxStatus::SMALL_BUSINESS, {"5.00", "30.00", "0.50"}, {"Katzenstreu"});
    const CalculationResult result = ProfitCalculator().calculate(input);
    repository.save_calculation(input, result);
    const auto listed = repository.list_calculations();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed.front().calculation_input, input);
    EXPECT_EQ(listed.front().calculation_result, result);
    // Reads the columns directly, because the comparison above would also pass if writing and
    // reading shared the same mistake, such as two swapped columns.
    EXPECT_EQ(
        single_text("SELECT tax_status || ' ' || amazon_fba_vat || ' ' || return_loss || ' ' || "
                    "expected_profit_eur FROM calculations"),
        "small_business 0.61 9.55 4.95");
}

// The getters turn stored text into typed values, while set_setting stores whatever it is given. A
// bad text therefore comes to light on reading.
TEST_F(TaxAndReturnsStoreTest, TaxStatusAndFeeVatRateSettings) {
    {
        AppRepository repository(dir.path());
        EXPECT_EQ(repository.get_tax_status(), TaxStatus::STANDARD);
        EXPECT_DECIMAL(repository.get_fee_vat_rate(), "19.00");
        repository.set_tax_status(TaxStatus::SMALL_BUSINESS);
        repository.set_fee_vat_rate(D("20.00"));
    }
    // Kept across starts, stored as their texts.
    AppRepository repository(dir.path());
    EXPECT_EQ(repository.get_setting("tax_status"), "small_business");
    EXPECT_EQ(repository.get_setting("fee_vat_rate_percent"), "20.00");
    EXPECT_EQ(repository.get_tax_status(), TaxStatus::SMALL_BUSINESS);
    EXPECT_DECIMAL(repository.get_fee_vat_rate(), "20.00");

    // The empty text reads as the default; other texts fail and stay.
    repository.set_setting("tax_status", "");
    repository.set_setting("fee_vat_rate_percent", "");
    EXPECT_EQ(repository.get_tax_status(), TaxStatus::STANDARD);
    EXPECT_DECIMAL(repository.get_fee_vat_rate(), "19.00");
    repository.set_setting("tax_status", "Kleinunternehmer");
    repository.set_setting("fee_vat_rate_percent", "neunzehn");
    // The stored form is small_business, so the German word is no known value. The getter throws
    // instead of falling back to STANDARD, which would quietly change how profits are taxed.
    EXPECT_THROW(repository.get_tax_status(), EnumValueError);
    EXPECT_THROW(repository.get_fee_vat_rate(), InvalidOperation);
    // A failed read leaves the setting as it was, so the text can still be inspected or corrected.
    EXPECT_EQ(repository.get_setting("tax_status"), "Kleinunternehmer");
}

TEST_F(TaxAndReturnsStoreTest, LastInputsCarryTheNewInputsAndOldDocumentsTakeTheDefaults) {
    AppRepository repository(dir.path());
    // The tax, fee and return values differ from the defaults checked further down, so a member
    // dropped while saving would come back as its default and break the equality.
    const CalculationInput input{
        .channel = Channel::EBAY,
        .purchase_net = D("8.93"),
        .shipping_cost = D("5.00"),
        .sales_gross = D("19.90"),
        .vat_rate_percent = D("7.00"),
        .tax_status = TaxStatus::SMALL_BUSINESS,
        .fee_vat_rate_percent = D("19.5"),
        .return_rate_percent = D("12.50"),
        .unsellable_return_percent = D("100.00"),
        .return_cost = D("1.99"),
    };
    repository.save_last_input(input);
    EXPECT_EQ(repository.load_last_input(Channel::EBAY), input);

    // A document of the previous version, at 7 %.
    repository.set_setting("last_input_shop", R"({"channel": "shop", "vat_rate_percent": "7.00"})");
    const auto old = repository.load_last_input(Channel::SHOP);
    // Stops the test when nothing was loaded, since the lines below dereference the optional.
    ASSERT_TRUE(old);
    EXPECT_EQ(old->tax_status, TaxStatus::STANDARD);
    // Unlike a history row, which takes the article's 7 %, a last input has no stored result to
    // agree with and gets the present default.
    EXPECT_DECIMAL(old->fee_vat_rate_percent, "19.00");
    EXPECT_DECIMAL(old->return_rate_percent, "0.00");
    EXPECT_DECIMAL(old->unsellable_return_percent, "0.00");
    EXPECT_DECIMAL(old->return_cost, "0.00");

    repository.set_setting("last_input_shop", R"({"tax_status": "kleinunternehmer"})");
    // Loading gives no input at all here, where the settings getters throw. No half-filled input
    // comes back.
    EXPECT_EQ(repository.load_last_input(Channel::SHOP), std::nullopt);
    repository.set_setting("last_input_shop", R"({"return_rate_percent": "fünf"})");
    EXPECT_EQ(repository.load_last_input(Channel::SHOP), std::nullopt);
}

// Splits at each semicolon and knows nothing of quotes, so a quoted field that contains one counts
// as two.
std::vector<std::string> fields_of(const std::string& record) {
    std::vector<std::string> fields;
    std::stringstream stream(record);
    for (std::string field; std::getline(stream, field, ';');) fields.push_back(field);
    // getline yields no field after a final separator. Without this line "a;b;" would give two
    // fields instead of three, and a record ending in an empty column would come out short.
    if (!record.empty() && record.back() == ';') fields.emplace_back();
    return fields;
}

// The 42 columns stay as they were; the 11 after them carry the tax status,
// the fee VAT and the returns.
TEST_F(TaxAndReturnsStoreTest, TheExportHasFiftyThreeColumns) {
    // Puts an old row into the file first, so the export covers an upgraded row as well as one
    // saved with the new inputs.
    execute(std::string(PREVIOUS_CALCULATIONS_TABLE) + ";" + PET_FOOD_ROW);
    AppRepository repository(dir.path());
    // The semicolon in the note forces the export to quote it, and the umlaut shows that the text
    // is written as UTF-8.
    const CalculationInput input =
        examples::ebay_article(TaxStatus::SMALL_BUSINESS, "8.93", "5.00", {"5.00", "30.00", "1.00"},
                               "0.00", {"Hundebett", "Retouren; geschätzt"});
    const SavedCalculation saved =
        repository.save_calculation(input, ProfitCalculator().calculate(input));
    // Replaces the time of saving with a fixed one, so the exact start of the record can be
    // compared. It is later than the other row's 2025-06-01, and the export lists this row first.
    execute("UPDATE calculations SET created_at = '2026-01-02T03:04:05' WHERE id = " +
            std::to_string(*saved.calculation_id));

    const auto target = dir.path() / "export.csv";
    repository.export_calculations_to_csv(target);
    std::string content = read_file(target);
    // The file starts with the UTF-8 byte order mark. It is cut off below, as it would otherwise
    // stick to the first header field.
    ASSERT_EQ(content.substr(0, 3), "\xEF\xBB\xBF");
    content.erase(0, 3);
    std::vector<std::string> records;
    // Collects only records that end in CR LF; text after the last line end is left out, so a
    // missing final one would fail the count below. The step of 2 skips both characters.
    for (std::size_t start = 0, end; (end = content.find("\r\n", start)) != std::string::npos;
         start = end + 2) {
        records.push_back(content.substr(start, end - start));
    }
    ASSERT_EQ(records.size(), 3u);

    const auto header = fields_of(records[0]);
    ASSERT_EQ(header.size(), 53u);
    // Index 41 is the last of the 42 older columns, so the new ones start at offset 42.
    EXPECT_EQ(header[41], "Notiz");
    EXPECT_EQ(std::vector<std::string>(header.begin() + 42, header.end()),
              (std::vector<std::string>{
                  "Besteuerung", "USt auf Gebühren in %", "Werbekosten USt", "FBA-Gebühren USt",
                  "Retourenquote in %", "Unverkäuflicher Anteil in %", "Kosten je Retoure",
                  "Verlust je Retoure", "Erwarteter Gewinn in €", "Erwartete Gewinnmarge in %",
                  "Erwarteter Aufschlag in %"}));

    // The note with its semicolon is quoted: the record has one field more
    // when split naively.
    const std::string small_business = records[1];
    // rfind with position 0 can match only at the very start, which makes this a prefix test. Date
    // and amounts appear in German form.
    EXPECT_EQ(small_business.rfind("02.01.2026 03:04:05;Hundebett;eBay;19,90;24,80;24,80;", 0), 0u);
    // Total cost, profit, margin, markup and note: 24.80 - 18.48 = 6.32, which is 25.48 % of 24.80
    // and 34.20 % of 18.48.
    EXPECT_NE(small_business.find(";18,48;6,32;25,48;34,20;\"Retouren; geschätzt\";"),
              std::string::npos);
    const auto new_fields = fields_of(small_business);
    ASSERT_EQ(new_fields.size(), 54u);
    // Counted from the end, as the split note shifts the positions after it. The expected profit
    // fits a return rate of 5 %: 0.95 × 6.32 - 0.05 × 9.10 = 5.549, shown as 5,55. That is 22.38 %
    // of 24.80 and 30.03 % of 18.48.
    EXPECT_EQ(
        std::vector<std::string>(new_fields.end() - 11, new_fields.end()),
        (std::vector<std::string>{"Kleinunternehmer (§ 19 UStG)", "19,00", "0,14", "0,00", "5,00",
                                  "30,00", "1,00", "9,10", "5,55", "22,38", "30,03"}));

    const auto pet_food = fields_of(records[2]);
    ASSERT_EQ(pet_food.size(), 53u);
    EXPECT_EQ(pet_food[1], "Trockenfutter");
    // Index 38 is the profit, three places before the note at 41.
    EXPECT_EQ(pet_food[38], "7,57");
    // The upgraded row exports the article's 7,00 as fee VAT rate and repeats its stored profit,
    // margin and markup as the expected ones, as it has no returns.
    EXPECT_EQ(std::vector<std::string>(pet_food.end() - 11, pet_food.end()),
              (std::vector<std::string>{"Regelbesteuerung", "7,00", "0,00", "0,00", "0,00", "0,00",
                                        "0,00", "0,00", "7,57", "37,85", "60,90"}));
}

}  // namespace
}  // namespace gewinnrechner
