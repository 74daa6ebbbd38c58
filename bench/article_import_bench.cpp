// Importing an article file of 1,000,000 rows, next to its floor, and the
// check for repeated SKUs.
//
// Each import of the large file runs in a child process of its own, so that
// its peak resident memory (peak_rss_MiB, the child's ru_maxrss) is the
// import's alone; the time is the child's from fork to exit.
// - BM_ImportMillionRowsInOnePass: the command line's import (read once,
//   checked, compared and stored in one transaction) into an empty store.
// - BM_PreviewAndCommitMillionRows: the window's import: the preview reads
//   and compares the file, the commit reads it again and stores it.
// - BM_FloorReadBytesAndBareInsert: the floor: reading the file's bytes
//   and inserting the same rows, already as the texts the table holds, with
//   one prepared statement in one transaction, without parsing, checks or
//   comparisons.
// - BM_PreviewOneSkuIn20000Rows next to BM_PreviewDistinctSkusIn20000Rows:
//   a file whose rows all name one SKU costs what a file of distinct SKUs
//   does.

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "article_catalogue.h"
#include "storage/article_store.h"

namespace gewinnrechner::bench {
namespace {

constexpr int MILLION = 1'000'000;

class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "gewinnrechner-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The catalogue of `count` articles as a CSV file, written row by row.
struct CatalogueFile {
    TempDir dir;
    std::filesystem::path csv = dir.path() / "artikel.csv";
    int stores = 0;

    explicit CatalogueFile(int count) {
        std::ofstream out(csv, std::ios::binary);
        std::string buffer = CATALOGUE_CSV_HEADER;
        for (int i = 0; i < count; ++i) {
            append_catalogue_csv_row(buffer, catalogue_article(i));
            if (buffer.size() > (1 << 20)) {
                out << buffer;
                buffer.clear();
            }
        }
        out << buffer;
    }
    std::filesystem::path fresh_data_dir() { return dir.path() / ("store-" + std::to_string(stores++)); }
};

CatalogueFile& million_file() {
    static CatalogueFile file(MILLION);
    return file;
}

// Runs `work` in a child process; its peak resident memory in MiB, or -1
// when it failed.
double in_child(const std::function<bool()>& work) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) _exit(work() ? 0 : 1);
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return -1;
    }
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // KiB
}

void report(benchmark::State& state, double peak_rss_mib) {
    if (peak_rss_mib < 0) state.SkipWithError("the child failed");
    state.counters["peak_rss_MiB"] = peak_rss_mib;
    state.SetItemsProcessed(state.iterations() * MILLION);
}

void BM_ImportMillionRowsInOnePass(benchmark::State& state) {
    CatalogueFile& file = million_file();
    double peak = 0;
    for (auto _ : state) {
        const std::filesystem::path data = file.fresh_data_dir();
        peak = in_child([&] {
            const AppRepository repository(data);
            const ArticleImportResult result = ArticleStore(repository).import_in_one_pass(file.csv);
            return result.outcome.new_articles == MILLION && result.outcome.refused_rows == 0;
        });
    }
    report(state, peak);
}
BENCHMARK(BM_ImportMillionRowsInOnePass)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_PreviewAndCommitMillionRows(benchmark::State& state) {
    CatalogueFile& file = million_file();
    double peak = 0;
    for (auto _ : state) {
        const std::filesystem::path data = file.fresh_data_dir();
        peak = in_child([&] {
            const AppRepository repository(data);
            const ArticleStore store(repository);
            const ArticleImportPreview preview = store.preview_import(file.csv);
            return store.commit_import(preview).new_articles == MILLION;
        });
    }
    report(state, peak);
}
BENCHMARK(BM_PreviewAndCommitMillionRows)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_FloorReadBytesAndBareInsert(benchmark::State& state) {
    CatalogueFile& file = million_file();
    double peak = 0;
    for (auto _ : state) {
        const std::filesystem::path data = file.fresh_data_dir();
        peak = in_child([&] {
            const AppRepository repository(data);
            std::ifstream in(file.csv, std::ios::binary);
            std::string chunk(64 * 1024, '\0');
            std::size_t bytes = 0;
            while (in.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || in.gcount() > 0) {
                bytes += static_cast<std::size_t>(in.gcount());
            }
            SQLite::Database connection(repository.database.database_path.string(), SQLite::OPEN_READWRITE);
            SQLite::Transaction transaction(connection);
            SQLite::Statement insert(
                connection,
                "INSERT INTO articles (sku, name, ean, vat_rate_percent, purchase_price, shipping_cost, "
                "shop_price_gross, shop_shipping_charge_gross, ebay_price_gross, ebay_shipping_charge_gross, "
                "amazon_price_gross, amazon_shipping_charge_gross, amazon_fulfillment_mode, amazon_fba_fee_net, note) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
            const auto text = [](const std::optional<Decimal>& v) {
                return v ? std::optional<std::string>(v->to_string()) : std::nullopt;
            };
            for (int i = 0; i < MILLION; ++i) {
                const Article a = catalogue_article(i);
                const std::array<std::optional<std::string>, 15> row{
                    a.sku, a.name, a.ean, text(a.vat_rate_percent), a.purchase_price.to_string(),
                    text(a.shipping_cost), text(a.offers[0].price_gross), text(a.offers[0].shipping_charge_gross),
                    text(a.offers[1].price_gross), text(a.offers[1].shipping_charge_gross),
                    text(a.offers[2].price_gross), text(a.offers[2].shipping_charge_gross),
                    std::string(enum_text(a.amazon_fulfillment_mode)), a.amazon_fba_fee_net.to_string(), a.note};
                for (int k = 0; k < 15; ++k) {
                    const auto& value = row[static_cast<std::size_t>(k)];
                    if (value) insert.bind(k + 1, *value); else insert.bind(k + 1);
                }
                insert.exec();
                insert.reset();
            }
            transaction.commit();
            return bytes > 0;
        });
    }
    report(state, peak);
}
BENCHMARK(BM_FloorReadBytesAndBareInsert)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// 20,000 rows: all with one SKU, or each with its own.
struct SmallFile {
    TempDir dir;
    std::filesystem::path csv = dir.path() / "artikel.csv";
    std::unique_ptr<AppRepository> repository = std::make_unique<AppRepository>(dir.path() / "daten");

    explicit SmallFile(bool one_sku) {
        std::string text = "Artikelnummer;Name;Einkauf;eBay Preis brutto\r\n";
        for (int i = 0; i < 20000; ++i) {
            text += (one_sku ? std::string("NAPF-1") : "NAPF-" + std::to_string(i)) + ";Napf " + std::to_string(i) +
                    ";3,20;9,99\r\n";
        }
        std::ofstream(csv, std::ios::binary) << text;
    }
};

void preview_20000(benchmark::State& state, bool one_sku) {
    SmallFile file(one_sku);
    const ArticleStore store(*file.repository);
    for (auto _ : state) {
        const ArticleImportPreview preview = store.preview_import(file.csv);
        if (preview.refused_rows() != (one_sku ? 20000 : 0)) state.SkipWithError("unexpected refusals");
        benchmark::DoNotOptimize(preview);
    }
    state.SetItemsProcessed(state.iterations() * 20000);
}
void BM_PreviewOneSkuIn20000Rows(benchmark::State& state) { preview_20000(state, true); }
void BM_PreviewDistinctSkusIn20000Rows(benchmark::State& state) { preview_20000(state, false); }
BENCHMARK(BM_PreviewOneSkuIn20000Rows)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PreviewDistinctSkusIn20000Rows)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace gewinnrechner::bench
