// The page "Artikel" at size: a window on 10000 and on 100000 articles on
// three channels, each in a fresh child process (this program started again
// with --article-window-child) that opens a store prepared beforehand, waits
// for the store's check, shows the window at 1160x720 and opens the page:
// the time until its rows in view are painted, against the floors of
// reading the articles from the store alone and of a plain table of as many
// rows (another child, --table-floor-child); the time until every figure is
// known and the longest an event waited meanwhile; sorting the whole list;
// and the memory, against the same window with an empty list
// (BM_ArticleListWindow has the details).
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
#include <QHeaderView>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <SQLiteCpp/SQLiteCpp.h>
#include <malloc.h>

#include <algorithm>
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
#include "storage/integrity_verdict.h"
#include "storage/repository.h"
#include "ui/articles/article_tab.h"
#include "ui/articles/article_table_model.h"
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

// ---- The article list at size ----

constexpr const char* ARTICLE_WINDOW_CHILD = "--article-window-child";
constexpr const char* TABLE_FLOOR_CHILD = "--table-floor-child";
constexpr int ARTICLE_PAGE_INDEX = MainWindow::ARTICLE_PAGE;

// A value of /proc/self/status in KiB ("VmRSS", "VmHWM").
long status_kib(const std::string& key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, key.size() + 1, key + ":") == 0) return std::stol(line.substr(key.size() + 1));
    }
    return -1;
}

double ms_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The child: the window on the article page of the store in `data_dir`.
// Opens the page and paints the rows in view (open_ms), then lets the
// figures of the other rows be computed between the window's events, with
// a zero timer ticking meanwhile: the longest gap between two ticks is how
// long an event waited for the window (longest_gap_ms); all_ms when every
// figure is known. Then the memory. Prints "rows offers target_prices
// rss_kib peak_kib heap_bytes open_ms all_ms longest_gap_ms".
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
    const auto start = std::chrono::steady_clock::now();
    window.tab_widget->setCurrentIndex(ARTICLE_PAGE_INDEX);
    ArticleTab* tab = window.article_tab;
    tab->table->viewport()->repaint();
    const double open_ms = ms_since(start);

    double longest_gap_ms = 0;
    auto last_tick = std::chrono::steady_clock::now();
    QTimer ticker;
    ticker.setInterval(0);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longest_gap_ms = std::max(longest_gap_ms, ms_since(last_tick));
        last_tick = std::chrono::steady_clock::now();
    });
    ticker.start();
    while (!tab->list().all_known()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    ticker.stop();
    const double all_ms = ms_since(start);
    QApplication::processEvents();
    // A header click on the SKU and on the eBay profit: the whole list sorted.
    const auto sorted_in = [&](int column) {
        const auto sort_start = std::chrono::steady_clock::now();
        tab->table->sortByColumn(column, Qt::AscendingOrder);
        tab->table->viewport()->repaint();
        return ms_since(sort_start);
    };
    const double sort_sku_ms = sorted_in(ArticleTableModel::SKU_COLUMN);
    const double sort_profit_ms =
        sorted_in(ArticleTableModel::channel_column(Channel::EBAY, ArticleTableModel::PROFIT));

    const ArticleListComputation& list = tab->list();
    long offers = 0;
    long target_prices = 0;
    for (std::size_t row = 0; row < list.size(); ++row) {
        for (const ChannelFigures& channel : list.known_figures(row)->channels) {
            offers += channel.state == OfferState::CALCULATED ? 1 : 0;
            target_prices += channel.target_price ? 1 : 0;
        }
    }
    const struct mallinfo2 heap = mallinfo2();
    std::printf("%zu %ld %ld %ld %ld %zu %.3f %.3f %.3f %.3f %.3f\n", list.size(), offers, target_prices,
                status_kib("VmRSS"), status_kib("VmHWM"), heap.uordblks + heap.hblkhd, open_ms, all_ms,
                longest_gap_ms, sort_sku_ms, sort_profit_ms);
    std::fflush(stdout);
    // Nothing of the teardown is measured.
    std::_Exit(0);
}

// Rows of 19 columns holding an amount's text: the least a table of that
// many rows shows.
class TrivialTableModel : public QAbstractTableModel {
public:
    explicit TrivialTableModel(int rows) : rows_(rows) {}
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows_; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 19; }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole) return {};
        return QStringLiteral("%1,99 €").arg(index.row() % 1000 + index.column());
    }

private:
    int rows_;
};

// The floor's child: a window of the same size showing a plain QTableView
// over the trivial model, opened like the page (made, put in view, the rows
// in view painted). Prints "open_ms peak_kib".
int run_table_floor_child(int rows) {
    QWidget window;
    window.resize(1160, 720);
    auto* layout = new QVBoxLayout(&window);
    auto* pages = new QStackedWidget(&window);
    layout->addWidget(pages);
    pages->addWidget(new QWidget());
    window.show();
    QApplication::processEvents();
    const auto start = std::chrono::steady_clock::now();
    auto* model = new TrivialTableModel(rows);
    auto* view = new QTableView();
    model->setParent(view);
    view->setModel(model);
    view->verticalHeader()->setVisible(false);
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 10);
    pages->addWidget(view);
    pages->setCurrentWidget(view);
    view->viewport()->repaint();
    const double open_ms = ms_since(start);
    QApplication::processEvents();
    std::printf("%.3f %ld\n", open_ms, status_kib("VmHWM"));
    std::fflush(stdout);
    std::_Exit(0);
}

struct WindowRun {
    long rows = 0, offers = 0, target_prices = 0, rss_kib = 0, peak_kib = 0;
    double heap_bytes = 0, open_ms = 0, all_ms = 0, longest_gap_ms = 0, sort_sku_ms = 0, sort_profit_ms = 0;
};

std::optional<std::string> child_output(const QStringList& arguments) {
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), arguments);
    if (!child.waitForFinished(600000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        return std::nullopt;
    }
    return child.readAllStandardOutput().toStdString();
}

std::optional<WindowRun> run_article_window(const QString& data_dir) {
    const auto out = child_output({QString::fromLatin1(ARTICLE_WINDOW_CHILD), data_dir});
    if (!out) return std::nullopt;
    std::istringstream in(*out);
    WindowRun run;
    if (!(in >> run.rows >> run.offers >> run.target_prices >> run.rss_kib >> run.peak_kib >> run.heap_bytes >>
          run.open_ms >> run.all_ms >> run.longest_gap_ms >> run.sort_sku_ms >> run.sort_profit_ms)) {
        return std::nullopt;
    }
    return run;
}

// The page "Artikel" with `count` articles on three channels, each article
// with its result, target and break-even price, next to its floors, all in
// one run:
//   open_ms             from the click on the page until its rows in view
//                       are painted (the list read, the rows in view computed)
//   floor_read_ms       reading the articles from the store alone (the
//                       fastest of 3, in this process)
//   floor_table_ms      a plain QTableView over a trivial model of as many
//                       rows opened the same way (child process)
//   open_vs_floor       open_ms / (floor_read_ms + floor_table_ms)
//   all_figures_ms      from the click until every figure is known
//   longest_gap_ms      the longest an event waited for the window meanwhile
//   sort_sku_ms, sort_profit_ms  then a header click on the SKU and on the
//                       eBay profit: the list sorted and its view painted
//   peak_rss_added_MiB  VmHWM of the window with the list minus the same
//                       window with an empty list (both child processes,
//                       every figure known), likewise rss_added_MiB (VmRSS)
//                       and heap_added_MiB (mallinfo2), and the floor's own
//                       floor_peak_rss_MiB
void BM_ArticleListWindow(benchmark::State& state) {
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
        const auto with_list = run_article_window(list_dir.path());
        const auto floor = run_article_window(empty_dir.path());
        const auto table = child_output({QString::fromLatin1(TABLE_FLOOR_CHILD), QString::number(count)});
        double table_ms = 0;
        long table_peak_kib = 0;
        if (!with_list || !floor || !table || !(std::istringstream(*table) >> table_ms >> table_peak_kib)) {
            state.SkipWithError("a child process failed");
            return;
        }
        if (with_list->rows != count || floor->rows != 0 || with_list->offers != 3 * count) {
            state.SkipWithError("the list does not hold every article with its figures");
            return;
        }
        double read_ms = 1e300;
        {
            const AppRepository repository{std::filesystem::path(list_dir.path().toStdString())};
            repository.database.integrity().wait(IntegrityVerdict::UNTIL_DECIDED);
            for (int i = 0; i < 3; ++i) {
                const auto start = std::chrono::steady_clock::now();
                const std::vector<Article> articles = ArticleStore(repository).list_articles();
                read_ms = std::min(read_ms, ms_since(start));
                benchmark::DoNotOptimize(articles.data());
            }
        }
        state.counters["open_ms"] = with_list->open_ms;
        state.counters["floor_read_ms"] = read_ms;
        state.counters["floor_table_ms"] = table_ms;
        state.counters["open_vs_floor"] = with_list->open_ms / (read_ms + table_ms);
        state.counters["all_figures_ms"] = with_list->all_ms;
        state.counters["longest_gap_ms"] = with_list->longest_gap_ms;
        state.counters["sort_sku_ms"] = with_list->sort_sku_ms;
        state.counters["sort_profit_ms"] = with_list->sort_profit_ms;
        state.counters["peak_rss_added_MiB"] = static_cast<double>(with_list->peak_kib - floor->peak_kib) / 1024.0;
        state.counters["rss_added_MiB"] = static_cast<double>(with_list->rss_kib - floor->rss_kib) / 1024.0;
        state.counters["heap_added_MiB"] = (with_list->heap_bytes - floor->heap_bytes) / mib;
        state.counters["floor_peak_rss_MiB"] = static_cast<double>(floor->peak_kib) / 1024.0;
        state.counters["table_floor_peak_rss_MiB"] = static_cast<double>(table_peak_kib) / 1024.0;
        state.counters["target_prices"] = static_cast<double>(with_list->target_prices);
    }
}
BENCHMARK(BM_ArticleListWindow)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    if (argc == 3 && std::string(argv[1]) == ARTICLE_WINDOW_CHILD) {
        return run_article_window_child(application, argv[2]);
    }
    if (argc == 3 && std::string(argv[1]) == TABLE_FLOOR_CHILD) return run_table_floor_child(std::atoi(argv[2]));
    if (argc == 4 && std::string(argv[1]) == FIRST_OPENING_CHILD) {
        return run_first_opening_child(application, argv[2], std::atoi(argv[3]));
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
