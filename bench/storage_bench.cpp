// The store's per-keystroke write, history listing and CSV export on a store
// with 10000 saved calculations, each next to the bare SQLite work it cannot
// avoid: an upsert of the same row through one fresh connection, and a
// SELECT * of the same rows written out as plain text.

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "domain/calculator.h"
#include "storage/repository.h"

namespace gewinnrechner {
namespace {

constexpr int STORED_CALCULATIONS = 10000;

const char* const LIST_SQL = "SELECT * FROM calculations ORDER BY datetime(created_at) DESC, id DESC LIMIT ?";

CalculationInput sample_input() {
    return CalculationInput{
        .channel = Channel::EBAY,
        .purchase_net = Decimal::parse("10.00"),
        .shipping_cost = Decimal::parse("5.49"),
        .sales_gross = Decimal::parse("29.90"),
        .vat_rate_percent = Decimal::parse("19.00"),
        .shipping_charge_gross = Decimal::parse("5.00"),
        .platform_percent_fee = Decimal::parse("12.00"),
        .platform_fixed_fee = Decimal::parse("0.45"),
        .ad_percent_fee = Decimal::parse("3.00"),
        .product_name = "Hundeleine aus Biothane, 2 m, geflochten",
        .note = "Lieferant Müller; Staffelpreis ab 10 Stück",
    };
}

// A data directory with 10000 calculations, made once per run.
class Store {
public:
    Store() {
        std::string pattern = (std::filesystem::temp_directory_path() / "gewinnrechner-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        dir_ = pattern;
        repository_ = std::make_unique<AppRepository>(dir_);
        const CalculationInput input = sample_input();
        repository_->save_calculation(input, ProfitCalculator().calculate(input));
        // The other rows are copies of the first, written in one transaction.
        SQLite::Database db(repository_->database.database_path.string(), SQLite::OPEN_READWRITE);
        SQLite::Transaction transaction(db);
        db.exec("WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                std::to_string(STORED_CALCULATIONS) +
                ") INSERT INTO calculations (created_at, product_name, note, channel, purchase_net, shipping_cost, "
                "shipping_charge_gross, sales_gross, vat_rate_percent, paypal_percent_fee, paypal_fixed_fee, "
                "platform_percent_fee, platform_fixed_fee, ad_percent_fee, ad_fixed_cost, ebay_profit_mode, "
                "amazon_profit_mode, amazon_fulfillment_mode, amazon_fee_basis_mode, amazon_fba_fulfillment_fee_net, "
                "amazon_fba_storage_cost_net, amazon_fba_additional_cost_net, amazon_preparation_cost_net, "
                "amazon_tariff, amazon_category, sales_net, platform_percent_fee_value, platform_fixed_fee_value, "
                "platform_total_fee, ebay_fee_vat, ebay_fee_gross, ebay_payout_after_fees, amazon_fee_basis, "
                "amazon_fee_vat, amazon_fee_gross, ad_percent_fee_value, ad_total_cost, total_cost, profit_eur, "
                "profit_margin_percent, markup_on_total_cost_percent) "
                "SELECT strftime('%Y-%m-%dT%H:%M:%S', '2024-01-01', '+' || i || ' minutes'), product_name || ' ' || i, "
                "note, channel, purchase_net, shipping_cost, shipping_charge_gross, sales_gross, vat_rate_percent, "
                "paypal_percent_fee, paypal_fixed_fee, platform_percent_fee, platform_fixed_fee, ad_percent_fee, "
                "ad_fixed_cost, ebay_profit_mode, amazon_profit_mode, amazon_fulfillment_mode, amazon_fee_basis_mode, "
                "amazon_fba_fulfillment_fee_net, amazon_fba_storage_cost_net, amazon_fba_additional_cost_net, "
                "amazon_preparation_cost_net, amazon_tariff, amazon_category, sales_net, platform_percent_fee_value, "
                "platform_fixed_fee_value, platform_total_fee, ebay_fee_vat, ebay_fee_gross, ebay_payout_after_fees, "
                "amazon_fee_basis, amazon_fee_vat, amazon_fee_gross, ad_percent_fee_value, ad_total_cost, total_cost, "
                "profit_eur, profit_margin_percent, markup_on_total_cost_percent FROM n, calculations "
                "WHERE calculations.id = 1");
        transaction.commit();
    }
    ~Store() {
        repository_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    const AppRepository& repository() const { return *repository_; }
    std::string database_path() const { return repository_->database.database_path.string(); }
    std::filesystem::path dir() const { return dir_; }

    static Store& instance() {
        static Store store;
        return store;
    }

private:
    std::filesystem::path dir_;
    std::unique_ptr<AppRepository> repository_;
};

// Every column of the rows as plain text, ";" between columns, one line each.
void append_rows_as_text(SQLite::Statement& query, std::string& out) {
    while (query.executeStep()) {
        for (int i = 0; i < query.getColumnCount(); ++i) {
            if (i > 0) out += ';';
            out += query.getColumn(i).getText();
        }
        out += '\n';
    }
}

void BM_SaveLastInput(benchmark::State& state) {
    const AppRepository& repository = Store::instance().repository();
    const CalculationInput input = sample_input();
    for (auto _ : state) repository.save_last_input(input);
}
BENCHMARK(BM_SaveLastInput)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_BareUpsertFreshConnection(benchmark::State& state) {
    const std::string path = Store::instance().database_path();
    // The very document the store writes for this input.
    const std::string key = "last_input_ebay";
    Store::instance().repository().save_last_input(sample_input());
    const std::string document = Store::instance().repository().get_setting(key).value();
    for (auto _ : state) {
        SQLite::Database db(path, SQLite::OPEN_READWRITE);
        SQLite::Statement upsert(db, "INSERT INTO settings (key, value) VALUES (?, ?) "
                                     "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
        upsert.bind(1, key);
        upsert.bind(2, document);
        upsert.exec();
    }
}
BENCHMARK(BM_BareUpsertFreshConnection)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_ListCalculations200(benchmark::State& state) {
    const AppRepository& repository = Store::instance().repository();
    for (auto _ : state) benchmark::DoNotOptimize(repository.list_calculations(200));
}
BENCHMARK(BM_ListCalculations200)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_BareSelect200AsText(benchmark::State& state) {
    const std::string path = Store::instance().database_path();
    for (auto _ : state) {
        SQLite::Database db(path, SQLite::OPEN_READWRITE);
        SQLite::Statement query(db, LIST_SQL);
        query.bind(1, 200);
        std::string out;
        append_rows_as_text(query, out);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_BareSelect200AsText)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_ExportCsv10000(benchmark::State& state) {
    const AppRepository& repository = Store::instance().repository();
    const auto target = Store::instance().dir() / "export.csv";
    for (auto _ : state) repository.export_calculations_to_csv(target);
}
BENCHMARK(BM_ExportCsv10000)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_BareSelect10000ToFile(benchmark::State& state) {
    const std::string path = Store::instance().database_path();
    const auto target = Store::instance().dir() / "plain.txt";
    for (auto _ : state) {
        SQLite::Database db(path, SQLite::OPEN_READWRITE);
        SQLite::Statement query(db, LIST_SQL);
        query.bind(1, STORED_CALCULATIONS);
        std::string out;
        append_rows_as_text(query, out);
        std::FILE* file = std::fopen(target.c_str(), "wb");
        if (file == nullptr) throw std::runtime_error("cannot open " + target.string());
        std::fwrite(out.data(), 1, out.size(), file);
        std::fclose(file);
    }
}
BENCHMARK(BM_BareSelect10000ToFile)->UseRealTime()->Unit(benchmark::kMillisecond);

// The start-up check of the file with 10000 calculations: SQLite's full
// integrity check on a read-only connection (what the store runs), next to
// the quick check (which leaves out whether indexes match their tables) and
// to the whole opening of the store, check included.
void BM_StartupIntegrityCheck10000(benchmark::State& state) {
    const auto path = Store::instance().repository().database.database_path;
    for (auto _ : state) check_database_file(path);
}
BENCHMARK(BM_StartupIntegrityCheck10000)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_StartupQuickCheck10000(benchmark::State& state) {
    const std::string path = Store::instance().database_path();
    for (auto _ : state) {
        SQLite::Database db(path, SQLite::OPEN_READONLY);
        benchmark::DoNotOptimize(db.execAndGet("PRAGMA quick_check").getString());
    }
}
BENCHMARK(BM_StartupQuickCheck10000)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_OpenStore10000(benchmark::State& state) {
    const auto dir = Store::instance().dir();
    for (auto _ : state) benchmark::DoNotOptimize(AppRepository(dir));
}
BENCHMARK(BM_OpenStore10000)->UseRealTime()->Unit(benchmark::kMillisecond);

// One keystroke's last-input write while another connection holds the
// database exclusively: it gives up after its short wait (what a keystroke
// costs at most; later keystrokes only replace the pending input), next to
// the same write on a free database.
void BM_SaveLastInputWhileLocked(benchmark::State& state) {
    const AppRepository& repository = Store::instance().repository();
    const CalculationInput input = sample_input();
    SQLite::Database other(Store::instance().database_path(), SQLite::OPEN_READWRITE);
    other.exec("BEGIN EXCLUSIVE");
    for (auto _ : state) {
        try {
            repository.save_last_input(input, 5);
            state.SkipWithError("the write passed the lock");
        } catch (const SQLite::Exception&) {
        }
    }
    other.exec("ROLLBACK");
}
BENCHMARK(BM_SaveLastInputWhileLocked)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_SaveLastInputShortWait(benchmark::State& state) {
    const AppRepository& repository = Store::instance().repository();
    const CalculationInput input = sample_input();
    for (auto _ : state) repository.save_last_input(input, 5);
}
BENCHMARK(BM_SaveLastInputShortWait)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gewinnrechner
