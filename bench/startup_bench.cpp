// Start-up to the first shown window: the program's --smoke-test run as a
// whole process on a fresh data directory and on stores with 10000, 100000
// and 1000000 saved calculations (the database check starts only once the
// window is up, so a smoke test that quits at once never runs it; its own
// time is measured beside), next to a minimal Qt Widgets program that shows
// an empty main window and quits the same way. Each run
// reports its wall time and, as counters, the peak resident memory of the
// process (peak_rss_mib) and the processor time of all its threads
// (process_cpu_ms); each benchmark runs 10 times, one start each, and
// reports their median (and mean).

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "domain/calculator.h"
#include "history_filler.h"
#include "storage/repository.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Runs the program to its end; returns its resource use (peak resident
// memory, processor time of all its threads).
rusage run_process(std::vector<std::string> args) {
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
    return usage;
}

double milliseconds(const timeval& time) { return static_cast<double>(time.tv_sec) * 1e3 + time.tv_usec / 1e3; }

// Ten runs of one start each, reported as their median and mean.
void ten_single_runs(benchmark::internal::Benchmark* benchmark) {
    benchmark->Iterations(1)->Repetitions(10)->ReportAggregatesOnly(true);
}

void timed(benchmark::State& state, const std::vector<std::string>& args, bool fresh_dir) {
    const fs::path root = fs::temp_directory_path() / "gewinnrechner-startup-bench";
    int n = 0;
    double peak_kib = 0;
    double cpu_ms = 0;
    for (auto _ : state) {
        std::vector<std::string> call = args;
        if (fresh_dir) {
            call.push_back("--data-dir");
            call.push_back((root / std::to_string(n++)).string());
        }
        const auto start = std::chrono::steady_clock::now();
        const rusage usage = run_process(call);
        peak_kib += static_cast<double>(usage.ru_maxrss);
        cpu_ms += milliseconds(usage.ru_utime) + milliseconds(usage.ru_stime);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["peak_rss_mib"] =
        benchmark::Counter(peak_kib / 1024.0 / static_cast<double>(state.iterations()));
    // Less dependent on what else the machine runs than the wall time.
    state.counters["process_cpu_ms"] = benchmark::Counter(cpu_ms / static_cast<double>(state.iterations()));
    if (fresh_dir) fs::remove_all(root);
}

void BM_ProgramSmokeTestStart(benchmark::State& state) {
    timed(state, {GEWINNRECHNER_PROGRAM, "--smoke-test"}, true);
}
BENCHMARK(BM_ProgramSmokeTestStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Apply(ten_single_runs);

// A data directory with `calculations` saved calculations, made once per run
// of the benchmark program (its repetitions start on the same store). A child
// process fills it: a started program's peak memory counts from the size of
// the process that started it (the spawned child shares its memory until it
// runs the program), so this one must stay small.
fs::path store_with(int calculations) {
    const fs::path dir = fs::temp_directory_path() / "gewinnrechner-startup-bench" /
                         ("history-" + std::to_string(calculations));
    static std::set<int> made;
    if (!made.insert(calculations).second) return dir;
    fs::remove_all(dir);
    const pid_t filler = fork();
    if (filler < 0) throw std::runtime_error("fork failed");
    if (filler == 0) {
        try {
            {
                const gewinnrechner::AppRepository repository(dir);
                const gewinnrechner::CalculationInput input{
                    .channel = gewinnrechner::Channel::EBAY,
                    .purchase_net = gewinnrechner::Decimal::parse("10.00"),
                    .shipping_cost = gewinnrechner::Decimal::parse("5.49"),
                    .sales_gross = gewinnrechner::Decimal::parse("29.90"),
                    .vat_rate_percent = gewinnrechner::Decimal::parse("19.00"),
                    .product_name = "Hundeleine",
                };
                repository.save_calculation(input, gewinnrechner::ProfitCalculator().calculate(input));
                repository.save_last_input(input);
            }
            gewinnrechner::history_filler::append_copies(dir / "gewinnrechner.db", calculations - 1);
        } catch (...) {
            _exit(1);
        }
        _exit(0);
    }
    int status = 0;
    waitpid(filler, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("filling the store failed");
    return dir;
}

void BM_ProgramStartWithHistory(benchmark::State& state) {
    const fs::path dir = store_with(static_cast<int>(state.range(0)));
    timed(state, {GEWINNRECHNER_PROGRAM, "--smoke-test", "--data-dir", dir.string()}, false);
}
BENCHMARK(BM_ProgramStartWithHistory)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Apply(ten_single_runs);

// The database check that runs beside the program once its window is up:
// SQLite's full integrity check of the same stores, as the check's worker
// runs it (in this process, the file's pages in the page cache).
void BM_DatabaseCheckOfHistory(benchmark::State& state) {
    const fs::path database = store_with(static_cast<int>(state.range(0))) / "gewinnrechner.db";
    for (auto _ : state) gewinnrechner::check_database_file(database);
}
BENCHMARK(BM_DatabaseCheckOfHistory)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(ten_single_runs);

void BM_MinimalQtWindowStart(benchmark::State& state) {
    timed(state, {MINIMAL_QT_WINDOW}, false);
}
BENCHMARK(BM_MinimalQtWindowStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Apply(ten_single_runs);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(std::filesystem::temp_directory_path() / "gewinnrechner-startup-bench");
    return 0;
}
