// The article list: importing 10000 articles from CSV next to a bare SQLite
// insert of the same rows in one transaction (its floor), recomputing 1000
// articles on three channels with results and target prices, recomputing
// the one row an edit changes, the heap a list of 10000 articles holds, and
// reading 100000 articles from the store next to stepping through the same
// rows with SQLite alone.
//
// Memory: list_heap_MiB is the heap that loading 10000 articles from the
// store and computing their figures keeps allocated (glibc's mallinfo2:
// small blocks and the large ones mapped on their own, malloc's own
// bookkeeping included). The whole window with such a list is measured in
// main_window_bench (BM_ArticleListWindowMemory).

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <stdlib.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "article_catalogue.h"
#include "domain/article_list.h"
#include "domain/formatting.h"
#include "storage/article_store.h"
#include "storage/integrity_verdict.h"

namespace gewinnrechner::bench {
namespace {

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

struct ImportFixture {
    TempDir dir;
    std::filesystem::path csv;
    std::vector<Article> articles;
    int store_number = 0;

    explicit ImportFixture(int count) : csv(dir.path() / "artikel.csv"), articles(catalogue(count)) {
        std::ofstream(csv, std::ios::binary) << catalogue_csv(articles);
    }
    // A fresh, empty store.
    std::unique_ptr<AppRepository> fresh_store() {
        return std::make_unique<AppRepository>(dir.path() / ("store-" + std::to_string(store_number++)));
    }
};

void BM_ImportArticlesFromCsv(benchmark::State& state) {
    ImportFixture fixture(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<AppRepository> repository = fixture.fresh_store();
        const ArticleStore store(*repository);
        state.ResumeTiming();
        const ArticleImportPreview preview = store.preview_import(fixture.csv);
        const ArticleImportOutcome outcome = store.commit_import(preview);
        if (outcome.new_articles != state.range(0)) state.SkipWithError("not every article imported");
        benchmark::DoNotOptimize(outcome);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ImportArticlesFromCsv)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Floor: the same rows, already as the texts the table holds, inserted with
// one prepared statement in one transaction into the same table.
void BM_BareSqliteInsertOfTheSameRows(benchmark::State& state) {
    ImportFixture fixture(static_cast<int>(state.range(0)));
    std::vector<std::array<std::optional<std::string>, 15>> rows;
    for (const Article& a : fixture.articles) {
        const auto text = [](const std::optional<Decimal>& v) {
            return v ? std::optional<std::string>(v->to_string()) : std::nullopt;
        };
        rows.push_back({a.sku, a.name, a.ean, text(a.vat_rate_percent), a.purchase_price.to_string(),
                        text(a.shipping_cost), text(a.offers[0].price_gross), text(a.offers[0].shipping_charge_gross),
                        text(a.offers[1].price_gross), text(a.offers[1].shipping_charge_gross),
                        text(a.offers[2].price_gross), text(a.offers[2].shipping_charge_gross),
                        std::string(enum_text(a.amazon_fulfillment_mode)), a.amazon_fba_fee_net.to_string(), a.note});
    }
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<AppRepository> repository = fixture.fresh_store();
        state.ResumeTiming();
        SQLite::Database connection(repository->database.database_path.string(), SQLite::OPEN_READWRITE);
        SQLite::Transaction transaction(connection);
        SQLite::Statement insert(
            connection,
            "INSERT INTO articles (sku, name, ean, vat_rate_percent, purchase_price, shipping_cost, shop_price_gross, "
            "shop_shipping_charge_gross, ebay_price_gross, ebay_shipping_charge_gross, amazon_price_gross, "
            "amazon_shipping_charge_gross, amazon_fulfillment_mode, amazon_fba_fee_net, note) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        for (const auto& row : rows) {
            for (int i = 0; i < 15; ++i) {
                const auto& value = row[static_cast<std::size_t>(i)];
                if (value) insert.bind(i + 1, *value); else insert.bind(i + 1);
            }
            insert.exec();
            insert.reset();
        }
        transaction.commit();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BareSqliteInsertOfTheSameRows)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

ListSettings seeded_settings() {
    TempDir dir;
    const AppRepository repository(dir.path());
    return ArticleStore(repository).load_list_settings().settings;
}

// A change of preset, tax status, fee VAT rate or goal: every row, every
// channel, results, target and break-even prices.
void BM_RecomputeArticleList(benchmark::State& state) {
    const ListSettings settings = seeded_settings();
    ArticleListComputation list(settings, catalogue(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        list.set_settings(settings);
        benchmark::DoNotOptimize(list.figures().data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * 3);
}
BENCHMARK(BM_RecomputeArticleList)->Arg(1000)->Unit(benchmark::kMillisecond);

// Typing into a cell: the one row changes.
void BM_RecomputeOneEditedRow(benchmark::State& state) {
    ArticleListComputation list(seeded_settings(), catalogue(1000));
    Article edited = list.article(500);
    long long price = 1999;
    for (auto _ : state) {
        edited.offer(Channel::EBAY).price_gross = cents(price++);
        list.set_article(500, edited);
        benchmark::DoNotOptimize(list.figures(500));
    }
}
BENCHMARK(BM_RecomputeOneEditedRow)->Unit(benchmark::kMicrosecond);

// Small blocks and the large ones malloc maps on their own.
std::size_t heap_in_use() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

void BM_ArticleListMemory(benchmark::State& state) {
    TempDir dir;
    const AppRepository repository(dir.path());
    const ArticleStore store(repository);
    store.save_articles(catalogue(static_cast<int>(state.range(0))));
    const ListSettings settings = store.load_list_settings().settings;
    double mib = 0;
    for (auto _ : state) {
        malloc_trim(0);
        const std::size_t before = heap_in_use();
        auto list = std::make_unique<ArticleListComputation>(settings, store.list_articles());
        benchmark::DoNotOptimize(list->figures().data());  // every figure computed
        const std::size_t after = heap_in_use();
        mib = static_cast<double>(after - before) / (1024.0 * 1024.0);
        benchmark::DoNotOptimize(list.get());
    }
    state.counters["list_heap_MiB"] = mib;
}
BENCHMARK(BM_ArticleListMemory)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Reading the catalogue from the store, which the page does before it shows
// anything, next to its floor: stepping through the same rows with SQLite
// alone, each column's text copied out.
void BM_ListArticlesFromStore(benchmark::State& state) {
    TempDir dir;
    const AppRepository repository(dir.path());
    const ArticleStore store(repository);
    store.save_articles(catalogue(static_cast<int>(state.range(0))));
    repository.database.integrity().wait(IntegrityVerdict::UNTIL_DECIDED);
    for (auto _ : state) {
        const std::vector<Article> articles = store.list_articles();
        if (articles.size() != static_cast<std::size_t>(state.range(0))) state.SkipWithError("articles missing");
        benchmark::DoNotOptimize(articles.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ListArticlesFromStore)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BareSqliteStepOfTheSameRows(benchmark::State& state) {
    TempDir dir;
    const AppRepository repository(dir.path());
    ArticleStore(repository).save_articles(catalogue(static_cast<int>(state.range(0))));
    repository.database.integrity().wait(IntegrityVerdict::UNTIL_DECIDED);
    for (auto _ : state) {
        SQLite::Database connection(repository.database.database_path.string(), SQLite::OPEN_READONLY);
        SQLite::Statement query(connection, "SELECT * FROM articles ORDER BY sku");
        std::size_t bytes = 0;
        std::string text;
        while (query.executeStep()) {
            for (int column = 0; column < 16; ++column) {
                text = query.getColumn(column).getString();
                bytes += text.size();
            }
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BareSqliteStepOfTheSameRows)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace gewinnrechner::bench
