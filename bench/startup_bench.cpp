// Start-up to the first shown window: the program's --smoke-test run as a
// whole process on a fresh data directory, next to a minimal Qt Widgets
// program that shows an empty main window and quits the same way.

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

void run_process(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        throw std::runtime_error("cannot start " + args[0]);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error(args[0] + " failed");
    }
}

void timed(benchmark::State& state, const std::vector<std::string>& args, bool fresh_dir) {
    const fs::path root = fs::temp_directory_path() / "gewinnrechner-startup-bench";
    int n = 0;
    for (auto _ : state) {
        std::vector<std::string> call = args;
        if (fresh_dir) {
            call.push_back("--data-dir");
            call.push_back((root / std::to_string(n++)).string());
        }
        const auto start = std::chrono::steady_clock::now();
        run_process(call);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    fs::remove_all(root);
}

void BM_ProgramSmokeTestStart(benchmark::State& state) {
    timed(state, {GEWINNRECHNER_PROGRAM, "--smoke-test"}, true);
}
BENCHMARK(BM_ProgramSmokeTestStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_MinimalQtWindowStart(benchmark::State& state) {
    timed(state, {MINIMAL_QT_WINDOW}, false);
}
BENCHMARK(BM_MinimalQtWindowStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
