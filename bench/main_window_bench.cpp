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
#include <QTemporaryDir>
#include <QTabWidget>
#include <QTest>
#include <SQLiteCpp/SQLiteCpp.h>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "storage/repository.h"
#include "ui/channel_tab.h"
#include "ui/main_window.h"
#include "ui/target_goal_editor.h"
#include "ui/target_price_box.h"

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
void open_page(benchmark::State& state, bool first) {
    const int index = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    AppRepository repository(std::filesystem::path(dir.path().toStdString()));
    for (const Channel channel : enum_members<Channel>()) {
        repository.save_last_input(CalculationInput{
            .channel = channel, .purchase_net = Decimal::parse("8.00"),
            .shipping_cost = Decimal::parse("4.90"), .sales_gross = Decimal::parse("24.99"),
            .vat_rate_percent = Decimal::parse("19.00"),
            .platform_percent_fee = Decimal::parse("15.00"),
            .amazon_fulfillment_mode = AmazonFulfillmentMode::FBA,
            .amazon_fba_fulfillment_fee_net = Decimal::parse("3.35")});
    }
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

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
