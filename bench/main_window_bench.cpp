// The memory the article list adds to the program: the window on the page
// "Artikel" with 10000 articles on three channels (every result, target and
// break-even price computed), next to its floor, the same window on the same
// page with an empty list. Each is measured in a fresh child process (this
// program started again with --article-window-child) that opens a store
// prepared beforehand, waits for the store's check, shows the window at
// 1160x720, opens the page and lets it paint, and then reads its own
// /proc/self/status and glibc's mallinfo2. The counters are the
// differences, list minus floor:
//   peak_rss_added_MiB  VmHWM, the most the process ever held in memory
//   rss_added_MiB       VmRSS once the page is shown
//   heap_added_MiB      heap in use then (mallinfo2 uordblks + hblkhd)
// and floor_peak_rss_MiB, the floor's own VmHWM.
//
// The first opening of each page that is not built at start, in the window
// (the page's kind made before in the same process) and as the first thing a
// freshly started program does (each in a child process, where opening the
// comparison also loads the chart library).
//
// One keystroke in the eBay tab through the whole window (calculation, result
// panel, comparison table, last-input write), next to its floor: one durable
// upsert of a changed last-input document through a fresh SQLite connection
// (every iteration writes a different document, as every keystroke changes
// the input). The same keystroke, and one in the eBay tab's target price
// goal, while another connection holds the database exclusively: the values
// stay pending and no keystroke waits for the lock.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDoubleSpinBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTabWidget>
#include <QTest>
#include <SQLiteCpp/SQLiteCpp.h>
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "article_catalogue.h"
#include "storage/article_store.h"
#include "storage/repository.h"
#include "ui/articles/article_tab.h"
#include "ui/channel/channel_tab.h"
#include "ui/window/main_window.h"
#include "ui/target_price/target_goal_editor.h"
#include "ui/target_price/target_price_box.h"
#include "ui/common/theme.h"

using namespace gewinnrechner;

namespace {

void BM_WindowKeystrokeEbay(benchmark::State& state) {
    QTemporaryDir dir;
    AppRepository repository(std::filesystem::path(dir.path().toStdString()));
    MainWindow window(repository);
    window.show();
    QDoubleSpinBox* sales = window.channel_tab(Channel::EBAY)->sales_gross_input;
    sales->setFocus();
    bool five = true;
    for (auto _ : state) {
        sales->selectAll();
        QTest::keyClick(sales, five ? Qt::Key_5 : Qt::Key_6);
        five = !five;
    }
    benchmark::DoNotOptimize(repository.load_last_input(Channel::EBAY));
}
BENCHMARK(BM_WindowKeystrokeEbay)->Unit(benchmark::kMicrosecond);

// Keystrokes into `field` of a window whose database another connection
// holds exclusively (from the second keystroke on only the retry timer
// writes, so each keystroke costs the calculation and display alone).
void keystrokes_under_lock(benchmark::State& state, QDoubleSpinBox* (*field)(MainWindow&)) {
    QTemporaryDir dir;
    AppRepository repository(std::filesystem::path(dir.path().toStdString()));
    MainWindow window(repository);
    window.show();
    QDoubleSpinBox* input = field(window);
    input->setFocus();
    SQLite::Database other(repository.database.database_path.string(), SQLite::OPEN_READWRITE);
    other.exec("BEGIN EXCLUSIVE");
    bool five = true;
    for (auto _ : state) {
        input->selectAll();
        QTest::keyClick(input, five ? Qt::Key_5 : Qt::Key_6);
        five = !five;
    }
    other.exec("ROLLBACK");
}

void BM_WindowKeystrokeEbayUnderLock(benchmark::State& state) {
    keystrokes_under_lock(state, [](MainWindow& window) {
        return window.channel_tab(Channel::EBAY)->sales_gross_input;
    });
}
BENCHMARK(BM_WindowKeystrokeEbayUnderLock)->Unit(benchmark::kMicrosecond);

void BM_GoalKeystrokeEbayUnderLock(benchmark::State& state) {
    keystrokes_under_lock(state, [](MainWindow& window) {
        return window.channel_tab(Channel::EBAY)->target_price_box->goal_editor->value_input;
    });
}
BENCHMARK(BM_GoalKeystrokeEbayUnderLock)->Unit(benchmark::kMicrosecond);

void BM_GoalKeystrokeEbay(benchmark::State& state) {
    QTemporaryDir dir;
    AppRepository repository(std::filesystem::path(dir.path().toStdString()));
    MainWindow window(repository);
    window.show();
    QDoubleSpinBox* input = window.channel_tab(Channel::EBAY)->target_price_box->goal_editor->value_input;
    input->setFocus();
    bool five = true;
    for (auto _ : state) {
        input->selectAll();
        QTest::keyClick(input, five ? Qt::Key_5 : Qt::Key_6);
        five = !five;
    }
}
BENCHMARK(BM_GoalKeystrokeEbay)->Unit(benchmark::kMicrosecond);

void BM_BareLastInputUpsert(benchmark::State& state) {
    QTemporaryDir dir;
    AppRepository repository(std::filesystem::path(dir.path().toStdString()));
    // The documents the store writes for 1000 different sales prices.
    std::vector<std::string> documents;
    for (int i = 0; i < 1000; ++i) {
        const CalculationInput input{.channel = Channel::EBAY, .purchase_net = Decimal::parse("10.00"),
                                     .shipping_cost = Decimal::parse("5.49"),
                                     .sales_gross = Decimal::parse(std::to_string(10 + i) + ".90"),
                                     .vat_rate_percent = Decimal::parse("19.00")};
        repository.save_last_input(input);
        documents.push_back(*repository.get_setting("last_input_ebay"));
    }
    const std::string path = repository.database.database_path.string();
    std::size_t iteration = 0;
    for (auto _ : state) {
        SQLite::Database db(path, SQLite::OPEN_READWRITE);
        SQLite::Statement upsert(db,
                                 "INSERT INTO settings (key, value) VALUES (?, ?) "
                                 "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
        upsert.bind(1, "last_input_ebay");
        upsert.bind(2, documents[iteration++ % documents.size()]);
        upsert.exec();
    }
}
BENCHMARK(BM_BareLastInputUpsert)->Unit(benchmark::kMicrosecond);

// The first opening of a page that is not built at start (1 eBay, 2 Amazon,
// 3 the comparison, 4 the article list): the page built from what its
// channel holds, laid out and painted, on a store with a last input for
// every channel. Its floor: opening the same page again once it is built,
// which lays it out and paints it as well.
// A last input for every channel.
void save_last_inputs(const AppRepository& repository) {
    for (const Channel channel : enum_members<Channel>()) {
        repository.save_last_input(CalculationInput{
            .channel = channel, .purchase_net = Decimal::parse("8.00"),
            .shipping_cost = Decimal::parse("4.90"), .sales_gross = Decimal::parse("24.99"),
            .vat_rate_percent = Decimal::parse("19.00"),
            .platform_percent_fee = Decimal::parse("15.00"),
            .amazon_fulfillment_mode = AmazonFulfillmentMode::FBA,
            .amazon_fba_fulfillment_fee_net = Decimal::parse("3.35")});
    }
}

void open_page(benchmark::State& state, bool first) {
    const int index = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    AppRepository repository(std::filesystem::path(dir.path().toStdString()));
    save_last_inputs(repository);
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<MainWindow>(repository);
        window->show();
        QApplication::processEvents();
        if (!first) {
            window->tab_widget->setCurrentIndex(index);
            QApplication::processEvents();
            window->tab_widget->setCurrentIndex(0);
            QApplication::processEvents();
        }
        state.ResumeTiming();
        window->tab_widget->setCurrentIndex(index);
        QApplication::processEvents();
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
}
BENCHMARK_CAPTURE(open_page, first_opening, true)
    ->DenseRange(1, 4)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(open_page, opened_again, false)
    ->DenseRange(1, 4)->Iterations(20)->Unit(benchmark::kMillisecond);

// The same first opening as the very first thing a started program does
// after its window is up, each in a fresh child process (this program
// started again with --first-opening-child): nothing of the page's kind was
// made in the process before, and the comparison loads the chart library.
constexpr const char* FIRST_OPENING_CHILD = "--first-opening-child";

// The child: prints the nanoseconds from the click on page `index` until
// the page is built, laid out and painted.
int run_first_opening_child(QApplication& application, const char* data_dir, int index) {
    // As the program starts: the store, its look, the window.
    AppRepository repository{std::filesystem::path(data_dir)};
    apply_theme(application, QString::fromStdString(repository.get_theme()));
    MainWindow window(repository);
    window.show();
    QApplication::processEvents();
    const auto start = std::chrono::steady_clock::now();
    window.tab_widget->setCurrentIndex(index);
    QApplication::processEvents();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    std::printf("%lld\n", static_cast<long long>(std::chrono::nanoseconds(elapsed).count()));
    std::fflush(stdout);
    std::_Exit(0);
}

void BM_FirstOpeningInAFreshProcess(benchmark::State& state) {
    QTemporaryDir dir;
    save_last_inputs(AppRepository(std::filesystem::path(dir.path().toStdString())));
    for (auto _ : state) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {QString::fromLatin1(FIRST_OPENING_CHILD), dir.path(), QString::number(state.range(0))});
        long long nanoseconds = 0;
        if (!child.waitForFinished(60000) || child.exitCode() != 0 ||
            !(std::istringstream(child.readAllStandardOutput().toStdString()) >> nanoseconds)) {
            state.SkipWithError("the child process failed");
            return;
        }
        state.SetIterationTime(static_cast<double>(nanoseconds) / 1e9);
    }
}
BENCHMARK(BM_FirstOpeningInAFreshProcess)
    ->DenseRange(1, 4)->Iterations(1)->Repetitions(10)->ReportAggregatesOnly(true)
    ->UseManualTime()->Unit(benchmark::kMillisecond);

// ---- The article list's memory ----

constexpr const char* ARTICLE_WINDOW_CHILD = "--article-window-child";
constexpr int ARTICLE_PAGE_INDEX = 4;

// A value of /proc/self/status in KiB ("VmRSS", "VmHWM").
long status_kib(const std::string& key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, key.size() + 1, key + ":") == 0) return std::stol(line.substr(key.size() + 1));
    }
    return -1;
}

// The child: the window on the article page of the store in `data_dir`.
// Prints "rows offers target_prices rss_kib peak_kib heap_bytes".
int run_article_window_child(QApplication& application, const char* data_dir) {
    // As the program starts: the store, its look, the window.
    AppRepository repository{std::filesystem::path(data_dir)};
    apply_theme(application, QString::fromStdString(repository.get_theme()));
    repository.database.integrity().wait(IntegrityVerdict::UNTIL_DECIDED);
    MainWindow window(repository);
    window.setWindowState(Qt::WindowNoState);
    window.resize(1160, 720);
    window.show();
    QApplication::processEvents();
    window.tab_widget->setCurrentIndex(ARTICLE_PAGE_INDEX);
    QApplication::processEvents();
    QApplication::processEvents();
    const ArticleListComputation& list = window.article_tab->list();
    long offers = 0;
    long target_prices = 0;
    for (const ArticleFigures& figures : list.figures()) {
        for (const ChannelFigures& channel : figures.channels) {
            offers += channel.state == OfferState::CALCULATED ? 1 : 0;
            target_prices += channel.target_price ? 1 : 0;
        }
    }
    const struct mallinfo2 heap = mallinfo2();
    std::printf("%zu %ld %ld %ld %ld %zu\n", list.size(), offers, target_prices, status_kib("VmRSS"),
                status_kib("VmHWM"), heap.uordblks + heap.hblkhd);
    std::fflush(stdout);
    // Nothing of the teardown is measured.
    std::_Exit(0);
}

struct WindowMemory {
    long rows = 0, offers = 0, target_prices = 0, rss_kib = 0, peak_kib = 0;
    double heap_bytes = 0;
};

std::optional<WindowMemory> measure_article_window(const QString& data_dir) {
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(ARTICLE_WINDOW_CHILD), data_dir});
    if (!child.waitForFinished(300000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        return std::nullopt;
    }
    std::istringstream out(child.readAllStandardOutput().toStdString());
    WindowMemory memory;
    if (!(out >> memory.rows >> memory.offers >> memory.target_prices >> memory.rss_kib >> memory.peak_kib >>
          memory.heap_bytes)) {
        return std::nullopt;
    }
    return memory;
}

void BM_ArticleListWindowMemory(benchmark::State& state) {
    const long count = state.range(0);
    QTemporaryDir list_dir;
    QTemporaryDir empty_dir;
    {
        const AppRepository repository{std::filesystem::path(list_dir.path().toStdString())};
        ArticleStore(repository).save_articles(bench::catalogue(static_cast<int>(count)));
        const AppRepository empty{std::filesystem::path(empty_dir.path().toStdString())};
    }
    const double mib = 1024.0 * 1024.0;
    for (auto _ : state) {
        const auto with_list = measure_article_window(list_dir.path());
        const auto floor = measure_article_window(empty_dir.path());
        if (!with_list || !floor) {
            state.SkipWithError("a child process failed");
            return;
        }
        if (with_list->rows != count || floor->rows != 0 || with_list->offers != 3 * count) {
            state.SkipWithError("the list does not hold every article with its figures");
            return;
        }
        state.counters["peak_rss_added_MiB"] = static_cast<double>(with_list->peak_kib - floor->peak_kib) / 1024.0;
        state.counters["rss_added_MiB"] = static_cast<double>(with_list->rss_kib - floor->rss_kib) / 1024.0;
        state.counters["heap_added_MiB"] = (with_list->heap_bytes - floor->heap_bytes) / mib;
        state.counters["floor_peak_rss_MiB"] = static_cast<double>(floor->peak_kib) / 1024.0;
        state.counters["target_prices"] = static_cast<double>(with_list->target_prices);
    }
}
BENCHMARK(BM_ArticleListWindowMemory)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    if (argc == 3 && std::string(argv[1]) == ARTICLE_WINDOW_CHILD) {
        return run_article_window_child(application, argv[2]);
    }
    if (argc == 4 && std::string(argv[1]) == FIRST_OPENING_CHILD) {
        return run_first_opening_child(application, argv[2], std::atoi(argv[3]));
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
