/*
 * Checks that saved calculations come back from the database exactly as they were stored, in the
 * right order, and that rows which cannot be read do not stop the others. Most tests save through
 * a repository on a real file, change rows with raw SQL where a case needs it, and compare what
 * list_calculations returns with the calculator's result or with fixed texts. Values that have no
 * column of their own are derived while reading, so several tests work those out by hand. The last
 * two tests bypass the repository: they build older table layouts in memory and give single rows
 * straight to the row readers.
 */
#include <SQLiteCpp/Transaction.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "storage_test_support.h"

namespace gewinnrechner {
namespace {

using namespace testing_support;

// value() throws if a listed calculation has no id, so a missing id fails the test instead of
// passing as some number.
std::vector<std::int64_t> ids(const std::vector<SavedCalculation>& calculations) {
    std::vector<std::int64_t> result;
    for (const auto& calculation : calculations) result.push_back(calculation.calculation_id.value());
    return result;
}

class HistoryTest : public StoreTest {
protected:
    // Initialised after the StoreTest base, so dir already exists. The repository stays open while
    // a test changes rows with raw SQL, and the next listing must see those changes.
    AppRepository repository{dir.path()};

    // The calculator runs here and the repository only receives its result; saving does not
    // calculate.
    SavedCalculation save(const CalculationInput& input) { return repository.save_calculation(input, calculate(input)); }
};

// The three saves usually fall into the same second. The order of the listing then rests on the
// ids alone, which is why they are compared as well.
TEST_F(HistoryTest, ASavedCalculationIsListedEqualToWhatWasSaved) {
    const LocalDateTime before = LocalDateTime::now();
    const auto shop = save(shop_input("Napf \"Edelstahl\"; 1 l", "Zeile 1\nZeile 2 äöü"));
    const auto ebay = save(ebay_input());
    const auto amazon = save(amazon_fba_input());
    const LocalDateTime after = LocalDateTime::now();

    EXPECT_EQ(shop.calculation_input, shop_input("Napf \"Edelstahl\"; 1 l", "Zeile 1\nZeile 2 äöü"));
    // Compared with the result for the default name and note: neither text has any influence on
    // the figures.
    EXPECT_EQ(shop.calculation_result, calculate(shop_input()));
    // Both bounds are inclusive, because times are whole seconds and the saves can share a second
    // with either of them.
    EXPECT_LE(before, shop.created_at);
    EXPECT_LE(amazon.created_at, after);
    // The time is stored to the second, in the form the returned record holds.
    EXPECT_EQ(single_text("SELECT created_at FROM calculations WHERE id = " + std::to_string(*shop.calculation_id)),
              shop.created_at.to_iso());
    // "2024-05-01T10:00:00" has 19 characters: no fraction of a second and no time zone.
    EXPECT_EQ(shop.created_at.to_iso().size(), 19u);
    EXPECT_LT(*shop.calculation_id, *ebay.calculation_id);

    const auto listed = repository.list_calculations();
    ASSERT_EQ(listed.size(), 3u);
    // Input, result (with the derived values) and time read back exactly.
    EXPECT_EQ(listed[0], amazon);
    // Newest first, so the order is the reverse of the saves.
    EXPECT_EQ(listed[1], ebay);
    EXPECT_EQ(listed[2], shop);
}

TEST_F(HistoryTest, TheResultIsStoredAsPassedWithoutRecalculation) {
    const auto input = ebay_input();
    const auto calculated = calculate(input);
    // Profit, margin and markup are made up and do not fit the other values. If saving or listing
    // calculated again, the real figures would replace them.
    const CalculationResult result{
        .sales_gross_total = calculated.sales_gross_total,
        .sales_net = calculated.sales_net,
        .platform_percent_fee_value = calculated.platform_percent_fee_value,
        .platform_fixed_fee_value = calculated.platform_fixed_fee_value,
        .platform_total_fee = calculated.platform_total_fee,
        .ad_percent_fee_value = calculated.ad_percent_fee_value,
        .ad_total_cost = calculated.ad_total_cost,
        .total_cost = calculated.total_cost,
        .profit_eur = D("-3.40"),
        .profit_margin_percent = D("-0.00"),
        .markup_on_total_cost_percent = Decimal(),
        .ebay_fee_vat = calculated.ebay_fee_vat,
        .ebay_fee_gross = calculated.ebay_fee_gross,
        .ebay_payout_after_fees = calculated.ebay_payout_after_fees,
        .amazon_fee_basis = D("0"),
        .goods_net = D("0.00"),
        .shipping_charge_net = D("0.00"),
        .shipping_surplus_net = D("0.00"),
    };
    repository.save_calculation(input, result);
    // The stored text keeps the sign of a negative zero and the number of decimal places: -0.00
    // does not become 0.00, and a plain 0 gets no places added.
    EXPECT_EQ(single_text("SELECT profit_eur || ' ' || profit_margin_percent || ' ' || markup_on_total_cost_percent "
                          "FROM calculations"),
              "-3.40 -0.00 0");
    EXPECT_EQ(repository.list_calculations().front().calculation_result, result);
}

TEST_F(HistoryTest, NewestFirstByNormalisedTimeThenById) {
    // Five rows with the ids 1 to 5, whose times are then set one by one below.
    for (int i = 0; i < 5; ++i) save(ebay_input("Artikel " + std::to_string(i)));
    // Two in the same second: the later one first. A blank in place of the
    // "T" is the same time for SQLite's datetime().
    execute("UPDATE calculations SET created_at = CASE id "
            "WHEN 1 THEN '2024-05-01 10:00:00' WHEN 2 THEN '2024-05-01T09:00:00' "
            "WHEN 3 THEN '2024-05-01T10:00:00' WHEN 4 THEN '2024-04-30T23:59:59' "
            "ELSE '2024-05-01T10:00:00.500' END");
    // datetime() drops the half second of row 5 and the "T", so rows 5, 3 and 1 all count as
    // 10:00:00 and the higher id goes first. Row 2 at 09:00 and row 4 from the day before follow.
    // Sorted as plain text, row 1 would land behind row 2, because a blank sorts before "T".
    EXPECT_EQ(ids(repository.list_calculations()), (std::vector<std::int64_t>{5, 3, 1, 2, 4}));
    // Index 2 is row 1, the one with the blank: reading its time must accept that form too, not
    // just the sorting.
    EXPECT_EQ(repository.list_calculations()[2].created_at, (LocalDateTime{2024, 5, 1, 10, 0, 0}));
}

TEST_F(HistoryTest, TheLimitKeepsTheNewest) {
    EXPECT_TRUE(repository.list_calculations().empty());
    // Becomes row 1, the template for the copies below.
    save(shop_input());
    {
        SQLite::Database db = open_raw();
        // One transaction for all 249 inserts spares a commit for each of them. It rolls back when
        // it goes out of scope without commit().
        SQLite::Transaction transaction(db);
        // 249 copies and the template make 250 rows with the ids 1 to 250. They share one time, so
        // the id alone decides which are the newest. Columns the INSERT does not name take their
        // defaults.
        for (int i = 0; i < 249; ++i) {
            db.exec("INSERT INTO calculations (created_at, product_name, note, channel, purchase_net, shipping_cost, "
                    "sales_gross, vat_rate_percent, platform_percent_fee, platform_fixed_fee, ad_percent_fee, "
                    "ad_fixed_cost, sales_net, platform_percent_fee_value, platform_total_fee, ad_percent_fee_value, "
                    "ad_total_cost, total_cost, profit_eur, profit_margin_percent, markup_on_total_cost_percent) "
                    "SELECT created_at, product_name, note, channel, purchase_net, shipping_cost, sales_gross, "
                    "vat_rate_percent, platform_percent_fee, platform_fixed_fee, ad_percent_fee, ad_fixed_cost, "
                    "sales_net, platform_percent_fee_value, platform_total_fee, ad_percent_fee_value, ad_total_cost, "
                    "total_cost, profit_eur, profit_margin_percent, markup_on_total_cost_percent "
                    "FROM calculations WHERE id = 1");
        }
        transaction.commit();
    }
    const auto newest = repository.list_calculations();
    // Without an argument the limit is 200: ids 250 down to 51, since 250 - 199 = 51.
    ASSERT_EQ(newest.size(), 200u);
    EXPECT_EQ(newest.front().calculation_id, 250);
    EXPECT_EQ(newest.back().calculation_id, 51);
    // A limit above the number of rows returns them all and is no error.
    EXPECT_EQ(repository.list_calculations(10000).size(), 250u);
    EXPECT_EQ(repository.list_calculations(1).size(), 1u);
}

TEST_F(HistoryTest, ShopValuesThatAreNotStoredAreDerived) {
    const CalculationInput input{
        .channel = Channel::SHOP,
        .purchase_net = D("3.00"),
        .shipping_cost = D("4.90"),
        .sales_gross = D("11.90"),
        .vat_rate_percent = D("19.00"),
        .shipping_charge_gross = D("5.95"),
    };
    save(input);
    const auto result = repository.list_calculations().front().calculation_result;
    // 11.90 + 5.95 = 17.85 gross. At 19 percent VAT the goods are 11.90 / 1.19 = 10.00 net and the
    // charge is 5.95 / 1.19 = 5.00 net; less the shipping cost of 4.90, a surplus of 0.10 remains.
    EXPECT_EQ(result.sales_gross_total.to_string(), "17.85");
    EXPECT_EQ(result.goods_net.to_string(), "10.00");
    EXPECT_EQ(result.shipping_charge_net.to_string(), "5.00");
    EXPECT_EQ(result.shipping_surplus_net.to_string(), "0.10");

    save(ebay_input());
    const auto ebay = repository.list_calculations().front().calculation_result;
    EXPECT_EQ(ebay.sales_gross_total.to_string(), "34.90");
    // These three belong to the shop. For another channel they read as 0.00 and are not worked out
    // from its price.
    for (const Decimal* value : {&ebay.goods_net, &ebay.shipping_charge_net, &ebay.shipping_surplus_net}) {
        EXPECT_EQ(value->to_string(), "0.00");
    }
}

// The derived shop values round ties away from zero, as the calculator does:
// 0.04 / 1.60 is 0.025 and becomes 0.03, not the 0.02 of ties to even. A
// small business sells without VAT: its net values are the gross ones,
// whatever the VAT field holds.
TEST_F(HistoryTest, DerivedShopValuesReadBackAsTheCalculatorGaveThem) {
    // The inputs come first, then the three values expected back, all as text so that the decimal
    // places are compared too.
    struct Case {
        TaxStatus tax_status;
        const char* sales_gross;
        const char* shipping_charge_gross;
        const char* shipping_cost;
        const char* vat;
        const char* goods_net;
        const char* shipping_charge_net;
        const char* shipping_surplus_net;
    };
    constexpr TaxStatus STANDARD = TaxStatus::STANDARD;
    constexpr TaxStatus SMALL = TaxStatus::SMALL_BUSINESS;
    // The surplus is taken from the charge after rounding. In the second case 0.20 / 1.60 = 0.125
    // becomes 0.13, and 0.13 - 4.90 = -4.77; from the unrounded 0.125 it would be -4.775 and round
    // to -4.78. The third case has no tie: 4.90 / 1.19 is about 4.118, so 4.12, and 4.12 - 4.20 =
    // -0.08.
    for (const Case c : {Case{STANDARD, "0.04", "0.04", "0.00", "60.00", "0.03", "0.03", "0.03"},
                         Case{STANDARD, "0.12", "0.20", "4.90", "60.00", "0.08", "0.13", "-4.77"},
                         Case{STANDARD, "19.90", "4.90", "4.20", "19.00", "16.72", "4.12", "-0.08"},
                         Case{STANDARD, "10.01", "0.00", "0.00", "0.00", "10.01", "0.00", "0.00"},
                         Case{SMALL, "19.90", "4.90", "5.00", "19.00", "19.90", "4.90", "-0.10"},
                         Case{SMALL, "0.04", "0.04", "0.00", "60.00", "0.04", "0.04", "0.04"}}) {
        const CalculationInput input{
            .channel = Channel::SHOP,
            .purchase_net = D("8.93"),
            .shipping_cost = D(c.shipping_cost),
            .sales_gross = D(c.sales_gross),
            .vat_rate_percent = D(c.vat),
            .shipping_charge_gross = D(c.shipping_charge_gross),
            .paypal_percent_fee = D("2.99"),
            .paypal_fixed_fee = D("0.39"),
            .tax_status = c.tax_status,
        };
        const auto calculated = calculate(input);
        save(input);
        // The newest row is the one just saved, even within the same second, because the higher id
        // goes first.
        const auto listed = repository.list_calculations(1).front().calculation_result;
        SCOPED_TRACE(std::string(enum_text(c.tax_status)) + " " + c.sales_gross + " " + c.shipping_charge_gross +
                     " " + c.vat);
        EXPECT_EQ(listed.goods_net.to_string(), c.goods_net);
        EXPECT_EQ(listed.shipping_charge_net.to_string(), c.shipping_charge_net);
        EXPECT_EQ(listed.shipping_surplus_net.to_string(), c.shipping_surplus_net);
        // The fixed texts above could agree with the reader while the calculator differs. This
        // ties the two together, so a change to the rounding in one of them alone fails here.
        EXPECT_TRUE(listed.goods_net.identical(calculated.goods_net));
        EXPECT_TRUE(listed.shipping_charge_net.identical(calculated.shipping_charge_net));
        EXPECT_TRUE(listed.shipping_surplus_net.identical(calculated.shipping_surplus_net));
    }
}

// A stored fixed fee of zero is replaced by total minus percentage part: 1.88 - 1.43 = 0.45. Any
// other stored value wins, so 0.40 stays although the difference would be 0.45. Zero is judged by
// its value, so "0" and "0.00" behave alike; when the difference is zero too, the stored value
// stays as written, hence the expected "0" in the last case.
TEST_F(HistoryTest, AZeroFixedFeeIsReDerivedFromTotalAndPercentagePart) {
    save(ebay_input());
    struct Case {
        const char* total;
        const char* percent;
        const char* fixed;
        const char* expected;
    };
    for (const Case c : {Case{"1.88", "1.43", "0.00", "0.45"}, Case{"1.43", "1.43", "0.00", "0.00"},
                         Case{"1.88", "1.43", "0", "0.45"}, Case{"1.88", "1.43", "0.40", "0.40"},
                         Case{"1.43", "1.43", "0", "0"}}) {
        // No WHERE is needed, since the table holds a single row. Each case overwrites all three
        // values, so nothing carries over from the case before.
        execute(std::string("UPDATE calculations SET platform_total_fee = '") + c.total +
                "', platform_percent_fee_value = '" + c.percent + "', platform_fixed_fee_value = '" + c.fixed + "'");
        EXPECT_EQ(repository.list_calculations().front().calculation_result.platform_fixed_fee_value.to_string(),
                  c.expected)
            << c.total << " " << c.percent << " " << c.fixed;
    }
}

// Each kind of row that cannot be read is left out and counted; the other
// rows list as before and reading changes nothing in the file.
TEST_F(HistoryTest, UnreadableRowsAreLeftOutAndCounted) {
    struct Case {
        const char* name;
        const char* assignment;
    };
    // One assignment for each way a row can fail. The VAT rate of -100 percent is a proper number,
    // but the derived net values divide by 1 + rate / 100, which is then 0. The unknown tariff
    // sits in a shop row, so the Amazon modes are checked whatever the channel is.
    const Case cases[] = {
        {"an amount that is no number", "sales_gross = 'abc'"},
        {"a result amount that is no number", "profit_eur = 'acht'"},
        {"an empty amount", "purchase_net = ''"},
        {"a time that is no time", "created_at = 'gestern'"},
        {"an unknown channel", "channel = 'etsy'"},
        {"an unknown mode", "amazon_tariff = 'gold'"},
        {"a VAT rate of -100 % (division by zero)", "vat_rate_percent = '-100.00'"},
        {"a VAT rate with a decimal comma", "vat_rate_percent = '19,00'"},
        {"an amount too large to show with two places", "profit_eur = '1E+25'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from an empty table, so the count of 1 cannot come from an earlier
        // case.
        execute("DELETE FROM calculations");
        save(shop_input("Erster"));
        // The broken row lies between two readable ones, which shows that the listing goes on
        // after it instead of stopping there.
        const auto broken = save(shop_input("Kaputt"));
        save(ebay_input("Dritter"));
        execute(std::string("UPDATE calculations SET ") + c.assignment +
                " WHERE id = " + std::to_string(*broken.calculation_id));
        // Taken after the row was broken, so the comparison at the end covers only the two
        // listings.
        const std::string before = read_file(database_path());

        int unreadable = -1;
        // The limit is the default one, written out because the counter comes after it in the
        // parameter list.
        const auto listed = repository.list_calculations(200, &unreadable);
        EXPECT_EQ(unreadable, 1);
        std::vector<std::string> names;
        for (const auto& calculation : listed) names.push_back(calculation.calculation_input.product_name);
        // Newest first without the broken row, which leaves no gap and no empty entry.
        EXPECT_EQ(names, (std::vector<std::string>{"Dritter", "Erster"}));
        // The callers that do not ask for the count get the same rows.
        EXPECT_EQ(repository.list_calculations().size(), 2u);
        EXPECT_EQ(read_file(database_path()), before);
    }
}

// Rows of table layouts that lack columns: the fallbacks of the readers.
class OldRowReaders : public ::testing::Test {
protected:
    // Lives in memory for one test only. Each test creates the table layout it needs, so no
    // repository gets the chance to add the columns whose absence is being tested.
    SQLite::Database db{":memory:", SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE};

    // Reads a single row the way the repository's listing would, but from whatever columns the
    // table has at that moment. The statement is prepared anew on each call, so SELECT * also
    // picks up a column added between two calls.
    SavedCalculation calculation(int id) {
        SQLite::Statement query(db, "SELECT * FROM calculations WHERE id = " + std::to_string(id));
        // Built before the step, so its values may be read only once executeStep() has fetched the
        // row.
        const Row row(query);
        // EXPECT and not ASSERT: the ASSERT macros return without a value and do not compile in a
        // function that returns one.
        EXPECT_TRUE(query.executeStep());
        return AppRepositoryRowReaders::saved_calculation(row);
    }
};

TEST_F(OldRowReaders, CalculationsWithoutTheLaterColumns) {
    // This layout has no columns for the shipping charge, the fixed fee's value, the eBay VAT or
    // the Amazon details. One row for each channel shows what the readers put in their place.
    db.exec(R"(CREATE TABLE calculations (id INTEGER PRIMARY KEY, created_at TEXT, product_name TEXT, note TEXT,
        channel TEXT, purchase_net TEXT, shipping_cost TEXT, sales_gross TEXT, vat_rate_percent TEXT,
        platform_percent_fee TEXT, platform_fixed_fee TEXT, ad_percent_fee TEXT, ad_fixed_cost TEXT,
        sales_net TEXT, platform_percent_fee_value TEXT, platform_total_fee TEXT, ad_percent_fee_value TEXT,
        ad_total_cost TEXT, total_cost TEXT, profit_eur TEXT, profit_margin_percent TEXT,
        markup_on_total_cost_percent TEXT);
      INSERT INTO calculations VALUES
        (1, '2022-01-01T08:00:00', 'Napf', '', 'shop', '3.00', '5.95', '11.90', '19.00', '0.00', '0.00', '0.00',
         '0.00', '15.00', '0.00', '0.00', '0.00', '0.00', '3.00', '12.00', '80.00', '400.00'),
        (2, '2022-01-01T08:00:00', 'Leine', '', 'ebay', '10.00', '5.49', '29.90', '19.00', '12.00', '0.45',
         '0.00', '0.00', '25.13', '3.59', '3.59', '0.00', '0.00', '19.08', '6.05', '24.07', '31.71'),
        (3, '2022-01-01T08:00:00', 'Futter', '', 'amazon', '8.00', '4.90', '24.99', '19.00', '15.00', '0.99',
         '0.00', '0.00', '21.00', '3.75', '4.74', '0.00', '0.00', '17.64', '3.36', '16.00', '19.05'))");

    // Before the charge had its own column, the shop kept it in shipping_cost.
    const auto shop = calculation(1);
    // The stored 5.95 moves over to the charge and leaves a shipping cost of 0.00. The old figures
    // agree: 11.90 + 5.95 = 17.85 gross is 15.00 net, and the total cost of 3.00 is the purchase
    // price alone.
    EXPECT_EQ(shop.calculation_input.shipping_cost.to_string(), "0.00");
    EXPECT_EQ(shop.calculation_input.shipping_charge_gross.to_string(), "5.95");
    EXPECT_EQ(shop.calculation_input.paypal_percent_fee.to_string(), "0.00");
    EXPECT_EQ(shop.calculation_result.sales_gross_total.to_string(), "17.85");
    EXPECT_EQ(shop.calculation_result.shipping_charge_net.to_string(), "5.00");
    // The charge is 5.95 / 1.19 = 5.00 net. With no shipping cost to take off, all of it is
    // surplus.
    EXPECT_EQ(shop.calculation_result.shipping_surplus_net.to_string(), "5.00");
    EXPECT_EQ(shop.calculation_result.amazon_fee_basis.to_string(), "0.00");

    const auto ebay = calculation(2);
    // The move applies to the shop only: on eBay the same column was a cost already, part of the
    // 19.08 in total cost (10.00 + 5.49 + 3.59).
    EXPECT_EQ(ebay.calculation_input.shipping_cost.to_string(), "5.49");
    EXPECT_EQ(ebay.calculation_input.shipping_charge_gross.to_string(), "0.00");
    // Derived from the stored result, 3.59 - 3.59 = 0.00, and not taken from the 0.45 in the
    // input. The row reads as it was calculated then.
    EXPECT_EQ(ebay.calculation_result.platform_fixed_fee_value.to_string(), "0.00");
    EXPECT_EQ(ebay.calculation_result.ebay_fee_vat.to_string(), "0.00");
    EXPECT_EQ(ebay.calculation_result.amazon_fee_basis.to_string(), "0.00");

    const auto amazon = calculation(3);
    // Without a mode column the basis is the gross amount. That fits the stored fee: 15 percent of
    // 24.99 is 3.75, while 15 percent of the net 21.00 would be 3.15.
    EXPECT_EQ(amazon.calculation_input.amazon_fee_basis_mode, AmazonFeeBasisMode::GROSS_TRANSACTION);
    EXPECT_EQ(amazon.calculation_input.amazon_tariff, AmazonTariff::INDIVIDUAL);
    EXPECT_EQ(amazon.calculation_input.amazon_category, AmazonCategory::PET_SUPPLIES);
    EXPECT_EQ(amazon.calculation_input.amazon_fba_storage_cost_net.to_string(), "0.00");
    // 4.74 - 3.75 = 0.99, the same derivation as for eBay, here with a fixed part that was
    // included.
    EXPECT_EQ(amazon.calculation_result.platform_fixed_fee_value.to_string(), "0.99");
    EXPECT_EQ(amazon.calculation_result.amazon_fee_basis.to_string(), "24.99");

    // With the fee basis mode but still without the fee basis column.
    db.exec("ALTER TABLE calculations ADD COLUMN amazon_fee_basis_mode TEXT NOT NULL DEFAULT 'net_sales'");
    // The column's default applies to existing rows as well, so row 3 now has the net mode and its
    // basis becomes the stored sales_net of 21.00. The missing basis follows the row's mode and is
    // not always the gross amount.
    EXPECT_EQ(calculation(3).calculation_result.amazon_fee_basis.to_string(), "21.00");
}

TEST_F(OldRowReaders, PresetsWithoutModesAndAmazonColumns) {
    // Neither the mode columns nor the Amazon cost columns exist here, and the stored zeros have
    // no decimal places.
    db.exec(R"(CREATE TABLE presets (id INTEGER PRIMARY KEY, name TEXT, channel TEXT, vat_rate_percent TEXT,
        shipping_cost TEXT, paypal_percent_fee TEXT, paypal_fixed_fee TEXT, platform_percent_fee TEXT,
        platform_fixed_fee TEXT, ad_percent_fee TEXT, ad_fixed_cost TEXT);
      INSERT INTO presets VALUES (7, 'Alt', 'amazon', '19.00', '4.90', '0', '0', '15.00', '0.00', '5.00', '0'))");
    SQLite::Statement query(db, "SELECT * FROM presets");
    const Row row(query);
    // ASSERT works here, unlike in the helper above, because a test body returns nothing.
    ASSERT_TRUE(query.executeStep());
    // Fields that are not named keep the defaults of Preset, so the comparison also demands that
    // the missing modes read as those defaults. The four missing Amazon costs are spelled out as
    // 0.00.
    EXPECT_EQ(AppRepositoryRowReaders::preset(row), (Preset{.name = "Alt",
                                                            .channel = Channel::AMAZON,
                                                            .vat_rate_percent = D("19.00"),
                                                            .shipping_cost = D("4.90"),
                                                            .platform_percent_fee = D("15.00"),
                                                            .platform_fixed_fee = D("0.00"),
                                                            .ad_percent_fee = D("5.00"),
                                                            .amazon_fba_fulfillment_fee_net = D("0.00"),
                                                            .amazon_fba_storage_cost_net = D("0.00"),
                                                            .amazon_fba_additional_cost_net = D("0.00"),
                                                            .amazon_preparation_cost_net = D("0.00"),
                                                            .preset_id = 7}));
}

}  // namespace
}  // namespace gewinnrechner
