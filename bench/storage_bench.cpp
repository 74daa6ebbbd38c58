// The store's per-keystroke write, history listing and CSV export on a store
// with 10000 saved calculations, each next to the bare SQLite work it cannot
// avoid: an upsert of the same row through one fresh connection, the same
// indexed query, and a SELECT * of the same rows written out as plain text
// (once as a plain write, once replacing the file durably as the export
// does).
//
// The export benchmarks report their peak memory: the most heap memory held
// at once by C++ allocations during one iteration (peak_heap_bytes) and the
// high-water mark of SQLite's own allocations (sqlite_peak_bytes).

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "domain/calculator.h"
#include "history_filler.h"
#include "storage/repository.h"

// Heap bytes held by C++ allocations now, and the most held since the last reset.
namespace heap {
std::size_t in_use = 0;
std::size_t peak = 0;
constexpr std::size_t HEADER = alignof(std::max_align_t);

void* allocate(std::size_t size) {
    auto* block = static_cast<unsigned char*>(std::malloc(size + HEADER));
    if (block == nullptr) throw std::bad_alloc();
    *reinterpret_cast<std::size_t*>(block) = size;
    in_use += size;
    if (in_use > peak) peak = in_use;
    return block + HEADER;
}

void release(void* pointer) noexcept {
    if (pointer == nullptr) return;
    auto* block = static_cast<unsigned char*>(pointer) - HEADER;
    in_use -= *reinterpret_cast<std::size_t*>(block);
    std::free(block);
}
}  // namespace heap

void* operator new(std::size_t size) { return heap::allocate(size); }
void* operator new[](std::size_t size) { return heap::allocate(size); }
void operator delete(void* pointer) noexcept { heap::release(pointer); }
void operator delete[](void* pointer) noexcept { heap::release(pointer); }
void operator delete(void* pointer, std::size_t) noexcept { heap::release(pointer); }
void operator delete[](void* pointer, std::size_t) noexcept { heap::release(pointer); }

namespace gewinnrechner {
namespace {

constexpr int STORED_CALCULATIONS = 10000;

// Measures the peak memory of each iteration and reports the largest.
class PeakMemory {
public:
    void start() {
        heap::peak = heap::in_use;
        base_ = heap::in_use;
        sqlite3_memory_highwater(1);
        sqlite_base_ = sqlite3_memory_used();
    }
    void stop() {
        heap_peak_ = std::max(heap_peak_, heap::peak - base_);
        sqlite_peak_ = std::max(sqlite_peak_, sqlite3_memory_highwater(0) - sqlite_base_);
    }
    void report(benchmark::State& state) const {
        state.counters["peak_heap_bytes"] = static_cast<double>(heap_peak_);
        state.counters["sqlite_peak_bytes"] = static_cast<double>(sqlite_peak_);
    }

private:
    std::size_t base_ = 0;
    std::size_t heap_peak_ = 0;
    sqlite3_int64 sqlite_base_ = 0;
    sqlite3_int64 sqlite_peak_ = 0;
};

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

// Each iteration stores a different sales price, so that every write changes
// the stored document and SQLite has to write and sync it.
CalculationInput changed_input(long iteration) {
    const CalculationInput base = sample_input();
    return CalculationInput{
        .channel = base.channel,
        .purchase_net = base.purchase_net,
        .shipping_cost = base.shipping_cost,
        .sales_gross = Decimal::parse(std::to_string(10 + iteration % 100000) + ".90"),
        .vat_rate_percent = base.vat_rate_percent,
        .shipping_charge_gross = base.shipping_charge_gross,
        .platform_percent_fee = base.platform_percent_fee,
        .platform_fixed_fee = base.platform_fixed_fee,
        .ad_percent_fee = base.ad_percent_fee,
        .product_name = base.product_name,
        .note = base.note,
    };
}

void BM_SaveLastInput(benchmark::State& state) {
    const AppRepository& repository = Store::instance().repository();
    long iteration = 0;
    for (auto _ : state) repository.save_last_input(changed_input(iteration++));
}
BENCHMARK(BM_SaveLastInput)->UseRealTime()->Unit(benchmark::kMillisecond);

// The documents the store writes for those inputs, made in advance, upserted
// through a fresh connection each.
void BM_BareUpsertFreshConnection(benchmark::State& state) {
    const std::string path = Store::instance().database_path();
    const std::string key = "last_input_ebay";
    std::vector<std::string> documents;
    for (long i = 0; i < 1000; ++i) {
        Store::instance().repository().save_last_input(changed_input(i));
        documents.push_back(Store::instance().repository().get_setting(key).value());
    }
    std::size_t iteration = 0;
    for (auto _ : state) {
        SQLite::Database db(path, SQLite::OPEN_READWRITE | SQLite::OPEN_NOMUTEX);
        SQLite::Statement upsert(db, "INSERT INTO settings (key, value) VALUES (?, ?) "
                                     "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
        upsert.bind(1, key);
        upsert.bind(2, documents[iteration++ % documents.size()]);
        upsert.exec();
    }
}
BENCHMARK(BM_BareUpsertFreshConnection)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_ListCalculations200(benchmark::State& state) {
    const AppRepository& repository = Store::instance().repository();
    for (auto _ : state) benchmark::DoNotOptimize(repository.list_calculations(200));
}
BENCHMARK(BM_ListCalculations200)->UseRealTime()->Unit(benchmark::kMillisecond);

// The same query through a fresh connection, served by the index, every
// column of the 200 rows read as text.
void BM_BareIndexedQuery200(benchmark::State& state) {
    const std::string path = Store::instance().database_path();
    for (auto _ : state) {
        SQLite::Database db(path, SQLite::OPEN_READWRITE | SQLite::OPEN_NOMUTEX);
        SQLite::Statement query(db, LIST_SQL);
        query.bind(1, 200);
        std::string out;
        append_rows_as_text(query, out);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_BareIndexedQuery200)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_ExportCsv10000(benchmark::State& state) {
    const AppRepository& repository = Store::instance().repository();
    const auto target = Store::instance().dir() / "export.csv";
    PeakMemory memory;
    for (auto _ : state) {
        memory.start();
        repository.export_calculations_to_csv(target);
        memory.stop();
    }
    memory.report(state);
}
BENCHMARK(BM_ExportCsv10000)->UseRealTime()->Unit(benchmark::kMillisecond);

// The ordered rows as plain text, written in pieces of 64 KiB as they come.
// With `durable` the file is replaced as the export replaces its target: a
// temporary file, synced, renamed over the target, the folder synced.
void bare_select_to_file(benchmark::State& state, bool durable) {
    const std::string path = Store::instance().database_path();
    const auto folder = Store::instance().dir();
    const auto target = folder / "plain.txt";
    const auto temporary = folder / ".plain.txt.tmp";
    PeakMemory memory;
    for (auto _ : state) {
        memory.start();
        SQLite::Database db(path, SQLite::OPEN_READWRITE | SQLite::OPEN_NOMUTEX);
        SQLite::Statement query(db, LIST_SQL);
        query.bind(1, STORED_CALCULATIONS);
        const int fd = ::open((durable ? temporary : target).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0) throw std::runtime_error("cannot open " + target.string());
        std::string out;
        const auto write_out = [&] {
            if (::write(fd, out.data(), out.size()) != static_cast<ssize_t>(out.size())) {
                throw std::runtime_error("write failed");
            }
            out.clear();
        };
        while (query.executeStep()) {
            for (int i = 0; i < query.getColumnCount(); ++i) {
                if (i > 0) out += ';';
                out += query.getColumn(i).getText();
            }
            out += '\n';
            if (out.size() >= 64 * 1024) write_out();
        }
        write_out();
        if (durable) {
            ::fsync(fd);
            ::rename(temporary.c_str(), target.c_str());
            const int dir_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
            ::fsync(dir_fd);
            ::close(dir_fd);
        }
        ::close(fd);
        memory.stop();
    }
    memory.report(state);
}

void BM_BareSelect10000ToFile(benchmark::State& state) { bare_select_to_file(state, false); }
BENCHMARK(BM_BareSelect10000ToFile)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_BareSelect10000ToFileDurable(benchmark::State& state) { bare_select_to_file(state, true); }
BENCHMARK(BM_BareSelect10000ToFileDurable)->UseRealTime()->Unit(benchmark::kMillisecond);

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


// Stores of 10000, 100000 and 1000000 calculations, each made once per run
// (copies of one saved calculation, written in one transaction).
class LargeStore {
public:
    explicit LargeStore(int calculations) {
        std::string pattern = (std::filesystem::temp_directory_path() / "gewinnrechner-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        dir_ = pattern;
        {
            const AppRepository repository(dir_);
            const CalculationInput input = sample_input();
            repository.save_calculation(input, ProfitCalculator().calculate(input));
        }
        history_filler::append_copies(dir_ / "gewinnrechner.db", calculations - 1);
    }
    ~LargeStore() {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    const std::filesystem::path& dir() const { return dir_; }

    static LargeStore& of(int calculations) {
        static std::map<int, std::unique_ptr<LargeStore>> stores;
        auto& store = stores[calculations];
        if (!store) store = std::make_unique<LargeStore>(calculations);
        return *store;
    }

private:
    std::filesystem::path dir_;
};

// Opening the store on a file that needs no upgrade: the start path without
// the check, which starts on its worker and is stopped when the store closes
// at once (as when the window closes during the check).
void BM_OpenAndCloseStore(benchmark::State& state) {
    const auto dir = LargeStore::of(static_cast<int>(state.range(0))).dir();
    for (auto _ : state) benchmark::DoNotOptimize(AppRepository(dir));
}
BENCHMARK(BM_OpenAndCloseStore)->Arg(10000)->Arg(100000)->Arg(1000000)->UseRealTime()->Unit(benchmark::kMillisecond);

// The background check from the worker's start to its verdict, as the store
// reports it; its floor is the bare integrity check of the same file.
void BM_BackgroundCheck(benchmark::State& state) {
    const auto dir = LargeStore::of(static_cast<int>(state.range(0))).dir();
    for (auto _ : state) {
        const AppRepository repository(dir);
        if (repository.database.integrity().wait(IntegrityVerdict::UNTIL_DECIDED) != IntegrityVerdict::State::SOUND) {
            state.SkipWithError("the check refused the file");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(*repository.database.integrity().check_duration()).count());
    }
}
BENCHMARK(BM_BackgroundCheck)->Arg(10000)->Arg(100000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_BareIntegrityCheck(benchmark::State& state) {
    const auto path = LargeStore::of(static_cast<int>(state.range(0))).dir() / "gewinnrechner.db";
    for (auto _ : state) {
        SQLite::Database db(path.string(), SQLite::OPEN_READONLY);
        benchmark::DoNotOptimize(db.execAndGet("PRAGMA integrity_check(10)").getString());
    }
}
BENCHMARK(BM_BareIntegrityCheck)->Arg(10000)->Arg(100000)->Arg(1000000)->UseRealTime()->Unit(benchmark::kMillisecond);

// Closing the store while the check of 1000000 calculations runs: the check
// is interrupted and its worker joined.
void BM_CloseDuringCheck(benchmark::State& state) {
    const auto dir = LargeStore::of(static_cast<int>(state.range(0))).dir();
    for (auto _ : state) {
        state.PauseTiming();
        auto repository = std::make_unique<AppRepository>(dir);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (repository->database.integrity().state() != IntegrityVerdict::State::UNDECIDED) {
            state.SkipWithError("the check ended before the close");
            break;
        }
        state.ResumeTiming();
        repository.reset();
    }
}
BENCHMARK(BM_CloseDuringCheck)->Arg(1000000)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gewinnrechner
