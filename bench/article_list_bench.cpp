// The article list: importing 10000 articles from CSV next to a bare SQLite
// insert of the same rows in one transaction (its floor), recomputing 1000
// articles on three channels with results and target prices, recomputing
// the one row an edit changes, and the heap a list of 10000 articles holds.
//
// Memory: list_heap_MiB is the heap that loading 10000 articles from the
// store and computing their figures keeps allocated (glibc's mallinfo2, so
// malloc's own bookkeeping counts too).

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

#include "domain/article_list.h"
#include "domain/formatting.h"
#include "storage/article_store.h"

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

Decimal cents(long long value) { return Decimal::from_parts(false, static_cast<DecimalCoefficient>(value), -2); }

std::string ean_for(int i) {
    std::string digits = "400" + std::to_string(1000000000 + i).substr(1);
    int sum = 0;
    for (std::size_t k = 0; k < 12; ++k) sum += (k % 2 == 0 ? 1 : 3) * (digits[k] - '0');
    return digits + static_cast<char>('0' + (10 - sum % 10) % 10);
}

// A seller's catalogue: food at 7 %, accessories at 19 %, every third
// article sent by Amazon.
std::vector<Article> catalogue(int count) {
    std::vector<Article> articles;
    articles.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        Article a;
        a.sku = "ART-" + std::to_string(100000 + i);
        a.name = (i % 2 == 0 ? "Hundefutter Rind & Gemüse " : "Katzenkratzbaum Sisal Deluxe ") + std::to_string(i);
        a.ean = ean_for(i);
        if (i % 2 == 0) a.vat_rate_percent = Decimal::parse("7.00");
        a.purchase_price = cents(300 + (i * 37) % 4000);
        if (i % 5 == 0) a.shipping_cost = cents(549);
        const long long base = 900 + (i * 53) % 6000;
        a.offer(Channel::SHOP) = {cents(base), cents(490)};
        a.offer(Channel::EBAY) = {cents(base + 100), cents(0)};
        a.offer(Channel::AMAZON) = {cents(base + 200), std::nullopt};
        if (i % 3 == 0) {
            a.amazon_fulfillment_mode = AmazonFulfillmentMode::FBA;
            a.amazon_fba_fee_net = cents(320);
        }
        if (i % 10 == 0) a.note = "Nachbestellen bei Lieferant " + std::to_string(i % 7);
        articles.push_back(std::move(a));
    }
    return articles;
}

std::string optional_text(const std::optional<Decimal>& value) { return value ? format_csv_decimal(*value) : ""; }

// The catalogue as a German spreadsheet writes it.
std::string catalogue_csv(const std::vector<Article>& articles) {
    std::string out =
        "Artikelnummer;Name;EAN;USt in %;Einkauf;Versandkosten;Amazon-Fulfillment;FBA-Gebühr netto;Notiz;"
        "Shop Preis brutto;Shop Versand vom Kunden brutto;eBay Preis brutto;eBay Versand vom Kunden brutto;"
        "Amazon Preis brutto;Amazon Versand vom Kunden brutto\r\n";
    for (const Article& a : articles) {
        for (const std::string& cell :
             {a.sku, a.name, a.ean, optional_text(a.vat_rate_percent), format_csv_decimal(a.purchase_price),
              optional_text(a.shipping_cost),
              std::string(a.amazon_fulfillment_mode == AmazonFulfillmentMode::FBA ? "FBA" : "FBM"),
              format_csv_decimal(a.amazon_fba_fee_net), a.note}) {
            out += cell;
            out += ';';
        }
        for (const ChannelOffer& offer : a.offers) {
            out += optional_text(offer.price_gross);
            out += ';';
            out += optional_text(offer.shipping_charge_gross);
            out += ';';
        }
        out.pop_back();
        out += "\r\n";
    }
    return out;
}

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
        SQLite::Database connection = repository->database.connect();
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

void BM_ArticleListMemory(benchmark::State& state) {
    TempDir dir;
    const AppRepository repository(dir.path());
    const ArticleStore store(repository);
    store.save_articles(catalogue(static_cast<int>(state.range(0))));
    const ListSettings settings = store.load_list_settings().settings;
    double mib = 0;
    for (auto _ : state) {
        malloc_trim(0);
        const std::size_t before = mallinfo2().uordblks;
        auto list = std::make_unique<ArticleListComputation>(settings, store.list_articles());
        const std::size_t after = mallinfo2().uordblks;
        mib = static_cast<double>(after - before) / (1024.0 * 1024.0);
        benchmark::DoNotOptimize(list.get());
    }
    state.counters["list_heap_MiB"] = mib;
}
BENCHMARK(BM_ArticleListMemory)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace gewinnrechner::bench
