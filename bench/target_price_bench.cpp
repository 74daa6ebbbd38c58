// Cost of finding a target price next to the cost of one calculation, in the
// same run: solve_target_price for a profit, margin and markup goal and the
// break-even price on the five worked examples, against
// ProfitCalculator::calculate on the same inputs (the floor: one calculation
// at each target price found). Then each hard case on its own: margin and
// markup goals at and a hundredth below the figure the highest price shows,
// with every price ending, on every worked example; the slowest of them
// against the same floor.

#include <benchmark/benchmark.h>

#include <optional>
#include <string>
#include <vector>

#include "domain/calculator.h"
#include "domain/models.h"
#include "domain/target_price.h"
#include "worked_examples.h"

namespace gewinnrechner {
namespace {

using bench::worked_examples;

Decimal d(const char* text) { return Decimal::parse(text); }


using bench::targets;

// One calculation per input and goal, at the target price, so both
// benchmarks count the same items.
void BM_Calculate(benchmark::State& state) {
    const ProfitCalculator calculator;
    std::vector<CalculationInput> priced;
    for (const auto& input : worked_examples()) {
        for (const auto& target : targets()) {
            const TargetPriceResult found = solve_target_price(calculator, input, target);
            if (!found.sales_gross) {
                state.SkipWithError("no target price for a worked example");
                return;
            }
            priced.push_back(with_sales_gross(input, *found.sales_gross));
        }
    }
    for (auto _ : state) {
        for (const auto& input : priced) {
            const CalculationResult result = calculator.calculate(input);
            benchmark::DoNotOptimize(result);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(priced.size()));
}
BENCHMARK(BM_Calculate);

// Every goal on every worked example; with `ending`, the price ending on top
// (one more check per ending candidate).
void solve_all(benchmark::State& state, std::optional<PriceEnding> ending) {
    const ProfitCalculator calculator;
    const auto inputs = worked_examples();
    std::int64_t items = 0;
    for (auto _ : state) {
        for (const auto& input : inputs) {
            for (const auto& target : targets()) {
                TargetPriceResult result = ending ? solve_target_price(calculator, input, target, *ending)
                                                  : solve_target_price(calculator, input, target);
                benchmark::DoNotOptimize(result);
            }
        }
        items += static_cast<std::int64_t>(inputs.size() * targets().size());
    }
    state.SetItemsProcessed(items);
}

void BM_SolveTargetPrice(benchmark::State& state) { solve_all(state, std::nullopt); }
BENCHMARK(BM_SolveTargetPrice);

void BM_SolveTargetPriceWithEnding(benchmark::State& state) { solve_all(state, PriceEnding::CENTS_99); }
BENCHMARK(BM_SolveTargetPriceWithEnding);

// One hard case per benchmark, named after example, goal and ending: the
// margin or markup the highest price shows, less `below`.
void solve_one(benchmark::State& state, std::size_t example, TargetKind kind, const char* below,
               PriceEnding ending) {
    const ProfitCalculator calculator;
    const CalculationInput input = worked_examples()[example];
    const CalculationResult top = calculator.calculate(with_sales_gross(input, TARGET_PRICE_MAXIMUM));
    const Decimal& highest = kind == TargetKind::MARGIN_PERCENT ? top.profit_margin_percent
                                                                : top.markup_on_total_cost_percent;
    const PriceTarget target{kind, highest - d(below)};
    for (auto _ : state) {
        TargetPriceResult result = solve_target_price(calculator, input, target, ending);
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(state.iterations());
}

// Registered before main runs, so without any decimal: the library's
// constants may not be there yet.
const bool HARD_CASES_REGISTERED = [] {
    for (std::size_t example = 0; example < 5; ++example) {
        for (const TargetKind kind : {TargetKind::MARGIN_PERCENT, TargetKind::MARKUP_PERCENT}) {
            for (const char* below : {"0.00", "0.01"}) {
                for (const PriceEnding ending : enum_members<PriceEnding>()) {
                    const std::string name = "BM_SolveHardCase/example" + std::to_string(example) +
                                             "/" + std::string(enum_text(kind)) + "_highest_less_" +
                                             below + "/ending_" + std::string(enum_text(ending));
                    benchmark::RegisterBenchmark(name.c_str(), solve_one, example, kind, below, ending)
                        ->MinTime(0.05);
                }
            }
        }
    }
    return true;
}();

}  // namespace
}  // namespace gewinnrechner
