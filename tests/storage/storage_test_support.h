/*
 * Gives storage tests a data directory of their own, a second way into the database file and ready
 * calculation inputs. StoreTest owns a TempDir; a test opens its repository on that path, while
 * execute and column_texts reach the same file through short-lived SQLite connections. A test can
 * thus build an older table before the repository starts, or check the stored text without going
 * through the repository's reading code. The input builders supply what calculate turns into a
 * result.
 */
#pragma once

// Shared helpers of the storage tests: a temporary data directory, sample
// records and direct access to the database file.

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "domain/calculator.h"
#include "domain/decimal.h"
#include "domain/models.h"
#include "storage/repository.h"

namespace gewinnrechner {

// Friend of AppRepository: reads rows of any table layout.
struct AppRepositoryRowReaders {
    // Forwards the row unchanged, so the result of a test's own query goes through the
    // repository's conversion and not through a copy of it kept here.
    static Preset preset(const Row& row) { return AppRepository::_preset_from_row(row); }
    static SavedCalculation saved_calculation(const Row& row) { return AppRepository::_saved_calculation_from_row(row); }
};

namespace testing_support {

inline Decimal D(const char* text) { return Decimal::parse(text); }

// A directory of its own below the system's temporary directory, removed
// afterwards.
class TempDir {
public:
    // mkdtemp replaces the six X in place, so it needs a writable buffer, and path_ may only be
    // set after the call. If it fails, the constructor throws and the destructor does not run, so
    // nothing is removed.
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "gewinnrechner-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempDir() {
        // The overloads taking an error code report failures there instead of throwing, and an
        // exception leaving a destructor would end the test program.
        std::error_code ignored;
        // Gives the owner back full rights on the directory itself, since a test may have taken
        // them away and remove_all could then not delete the entries. Rights inside subdirectories
        // are not touched.
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    // One object owns the directory: a copy would delete it while the other still uses it. With
    // the copy operations deleted there is no implicit move either.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// A store on a fresh temporary data directory.
class StoreTest : public ::testing::Test {
protected:
    // The test framework builds a new fixture for each test, so no rows carry over. Objects local
    // to a test body, such as a repository, are destroyed before this member and have let go of
    // the file when it is removed.
    TempDir dir;

    // Has to be the name AppRepository uses inside its data directory; otherwise the raw queries
    // would look at a different, empty database.
    std::filesystem::path database_path() const { return dir.path() / "gewinnrechner.db"; }
    // OPEN_CREATE lets a test lay down tables before a repository has ever been opened on the
    // directory.
    SQLite::Database open_raw() const {
        return SQLite::Database(database_path().string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    }
    // The first column of every row of a query, as text.
    std::vector<std::string> column_texts(const std::string& sql) const {
        SQLite::Database db = open_raw();
        // Declared after the connection and so finalised before it closes.
        SQLite::Statement query(db, sql);
        std::vector<std::string> values;
        while (query.executeStep()) values.push_back(query.getColumn(0).getString());
        return values;
    }
    std::string single_text(const std::string& sql) const {
        const auto values = column_texts(sql);
        // The marker tells a query without rows from one whose first value is an empty text. Rows
        // after the first are ignored.
        return values.empty() ? std::string("<no row>") : values.front();
    }
    void execute(const std::string& sql) const {
        SQLite::Database db = open_raw();
        // Runs several statements separated by semicolons, so a table and its first row can go in
        // one call.
        db.exec(sql);
    }
};

inline std::string read_file(const std::filesystem::path& path) {
    // Binary mode keeps line ends and byte order marks as stored, which byte comparisons need. A
    // file that cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_file(const std::filesystem::path& path, const std::string& content) {
    // Opening for output truncates, so earlier content is replaced and not appended to.
    std::ofstream out(path, std::ios::binary);
    out << content;
}

// The worked examples of the calculation: a shop sale, an eBay sale (net
// business view) and an Amazon FBA sale on the net-sales basis.
inline CalculationInput shop_input(std::string product_name = "Kratzbaum", std::string note = "") {
    // Designated initialisers must follow the order in which CalculationInput declares its
    // members. Members left out here, such as the Amazon modes, keep their defaults.
    return CalculationInput{
        .channel = Channel::SHOP,
        .purchase_net = D("7.50"),
        .shipping_cost = D("4.20"),
        .sales_gross = D("19.90"),
        .vat_rate_percent = D("19.00"),
        .shipping_charge_gross = D("4.90"),
        .paypal_percent_fee = D("2.99"),
        .paypal_fixed_fee = D("0.39"),
        .platform_percent_fee = D("0.00"),
        .platform_fixed_fee = D("0.00"),
        .ad_percent_fee = D("0.00"),
        .ad_fixed_cost = D("0.00"),
        .amazon_fba_fulfillment_fee_net = D("0.00"),
        .amazon_fba_storage_cost_net = D("0.00"),
        .amazon_fba_additional_cost_net = D("0.00"),
        .amazon_preparation_cost_net = D("0.00"),
        .product_name = std::move(product_name),
        .note = std::move(note),
    };
}

inline CalculationInput ebay_input(std::string product_name = "Hundeleine", std::string note = "") {
    // Names no profit mode, so the net business view rests on the default of CalculationInput.
    return CalculationInput{
        .channel = Channel::EBAY,
        .purchase_net = D("10.00"),
        .shipping_cost = D("5.49"),
        .sales_gross = D("29.90"),
        .vat_rate_percent = D("19.00"),
        .shipping_charge_gross = D("5.00"),
        .paypal_percent_fee = D("0.00"),
        .paypal_fixed_fee = D("0.00"),
        .platform_percent_fee = D("12.00"),
        .platform_fixed_fee = D("0.45"),
        .ad_percent_fee = D("3.00"),
        .ad_fixed_cost = D("0.00"),
        .amazon_fba_fulfillment_fee_net = D("0.00"),
        .amazon_fba_storage_cost_net = D("0.00"),
        .amazon_fba_additional_cost_net = D("0.00"),
        .amazon_preparation_cost_net = D("0.00"),
        .product_name = std::move(product_name),
        .note = std::move(note),
    };
}

inline CalculationInput amazon_fba_input(std::string product_name = "Katzenfutter", std::string note = "") {
    // Sets tariff, category and the modes explicitly, so a change of their defaults does not alter
    // this example.
    return CalculationInput{
        .channel = Channel::AMAZON,
        .purchase_net = D("8.00"),
        .shipping_cost = D("4.90"),
        .sales_gross = D("24.99"),
        .vat_rate_percent = D("19.00"),
        .shipping_charge_gross = D("0.00"),
        .paypal_percent_fee = D("0.00"),
        .paypal_fixed_fee = D("0.00"),
        .platform_percent_fee = D("15.00"),
        .platform_fixed_fee = D("0.99"),
        .ad_percent_fee = D("5.00"),
        .ad_fixed_cost = D("0.00"),
        .amazon_tariff = AmazonTariff::PROFESSIONAL,
        .amazon_category = AmazonCategory::PET_CLOTHING_AND_FOOD,
        .ebay_profit_mode = ProfitMode::NET_BUSINESS,
        .amazon_profit_mode = ProfitMode::CONSERVATIVE_CASH,
        .amazon_fulfillment_mode = AmazonFulfillmentMode::FBA,
        .amazon_fee_basis_mode = AmazonFeeBasisMode::NET_SALES,
        .amazon_fba_fulfillment_fee_net = D("3.20"),
        .amazon_fba_storage_cost_net = D("0.15"),
        .amazon_fba_additional_cost_net = D("0.00"),
        .amazon_preparation_cost_net = D("0.25"),
        .product_name = std::move(product_name),
        .note = std::move(note),
    };
}

inline CalculationResult calculate(const CalculationInput& input) { return ProfitCalculator().calculate(input); }

}  // namespace testing_support
}  // namespace gewinnrechner
