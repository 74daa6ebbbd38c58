// Start-up to the first shown window: the program's --smoke-test run as a
// whole process, next to its floor, a minimal Qt Widgets program that shows
// an empty main window of the same size and quits the same way. Each run
// reports its wall time and, as the counter peak_rss_mib, the peak resident
// memory of the process. The program starts on a new data directory, and on
// one holding 10,000 saved calculations and a last input for every channel.

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <SQLiteCpp/SQLiteCpp.h>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "domain/calculator.h"
#include "storage/repository.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Runs the program to its end; returns its peak resident memory in KiB.
long run_process(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        throw std::runtime_error("cannot start " + args[0]);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error(args[0] + " failed");
    }
    return usage.ru_maxrss;
}

void timed(benchmark::State& state, const std::vector<std::string>& args) {
    double peak_kib = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        peak_kib += static_cast<double>(run_process(args));
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["peak_rss_mib"] =
        benchmark::Counter(peak_kib / 1024.0 / static_cast<double>(state.iterations()));
}

const fs::path& bench_root() {
    static const fs::path root = fs::temp_directory_path() / "gewinnrechner-startup-bench";
    return root;
}

// A data directory with 10,000 saved calculations and a last input for
// every channel, made once.
const fs::path& full_data_dir() {
    static const fs::path dir = [] {
        const fs::path path = bench_root() / "full";
        fs::remove_all(path);
        gewinnrechner::AppRepository repository(path);
        const gewinnrechner::ProfitCalculator calculator;
        for (const gewinnrechner::Channel channel : gewinnrechner::enum_members<gewinnrechner::Channel>()) {
            const gewinnrechner::CalculationInput input{
                .channel = channel,
                .purchase_net = gewinnrechner::Decimal::parse("8.00"),
                .shipping_cost = gewinnrechner::Decimal::parse("4.90"),
                .sales_gross = gewinnrechner::Decimal::parse("24.99"),
                .vat_rate_percent = gewinnrechner::Decimal::parse("19.00"),
                .product_name = "Kratzbaum Sisal"};
            repository.save_last_input(input);
            repository.save_calculation(input, calculator.calculate(input));
        }
        // Copies of those rows, doubled until there are 10,000.
        SQLite::Database db(repository.database.database_path.string(), SQLite::OPEN_READWRITE);
        std::string columns;
        SQLite::Statement info(db, "PRAGMA table_info(calculations)");
        while (info.executeStep()) {
            const std::string name = info.getColumn(1).getString();
            if (name != "id") columns += (columns.empty() ? "" : ", ") + name;
        }
        SQLite::Transaction transaction(db);
        while (db.execAndGet("SELECT COUNT(*) FROM calculations").getInt() < 10000) {
            db.exec("INSERT INTO calculations (" + columns + ") SELECT " + columns +
                    " FROM calculations LIMIT 10000 - (SELECT COUNT(*) FROM calculations)");
        }
        transaction.commit();
        return path;
    }();
    return dir;
}

void BM_ProgramStartNewDataDir(benchmark::State& state) {
    int n = 0;
    // A directory per iteration, made by the program itself.
    double peak_kib = 0;
    for (auto _ : state) {
        const std::vector<std::string> call{GEWINNRECHNER_PROGRAM, "--smoke-test", "--data-dir",
                                            (bench_root() / "new" / std::to_string(n++)).string()};
        const auto start = std::chrono::steady_clock::now();
        peak_kib += static_cast<double>(run_process(call));
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["peak_rss_mib"] =
        benchmark::Counter(peak_kib / 1024.0 / static_cast<double>(state.iterations()));
    fs::remove_all(bench_root() / "new");
}
BENCHMARK(BM_ProgramStartNewDataDir)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ProgramStart10kCalculations(benchmark::State& state) {
    timed(state, {GEWINNRECHNER_PROGRAM, "--smoke-test", "--data-dir", full_data_dir().string()});
}
BENCHMARK(BM_ProgramStart10kCalculations)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_MinimalQtWindowStart(benchmark::State& state) { timed(state, {MINIMAL_QT_WINDOW}); }
BENCHMARK(BM_MinimalQtWindowStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::remove_all(bench_root());
    return 0;
}
