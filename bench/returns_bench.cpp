// Cost of counting returns: ProfitCalculator::calculate and the target price
// on the five worked examples with a return rate (5 %, 30 % of the returned
// articles unsellable, 1,00 € per return) against the same inputs without,
// which do all the other work of the calculation and form the floor. The
// small business's figures are measured the same way.

#include <benchmark/benchmark.h>

#include <vector>

#include "domain/calculator.h"
#include "domain/input_changes.h"
#include "domain/models.h"
#include "domain/target_price.h"
#include "worked_examples.h"

namespace gewinnrechner {
namespace {

Decimal d(const char* text) { return Decimal::parse(text); }

CalculationInput with_figures(const CalculationInput& in, TaxStatus status,
                              const char* return_rate) {
    return changed_input(in, InputChanges{.tax_status = status,
                                          .return_rate_percent = d(return_rate),
                                          .unsellable_return_percent = d("30.00"),
                                          .return_cost = d("1.00")});
}

std::vector<CalculationInput> inputs(TaxStatus status, const char* return_rate) {
    std::vector<CalculationInput> result;
    for (const auto& input : bench::worked_examples())
        result.push_back(with_figures(input, status, return_rate));
    return result;
}

void calculate_all(benchmark::State& state, TaxStatus status, const char* return_rate) {
    const ProfitCalculator calculator;
    const auto all = inputs(status, return_rate);
    // With returns every example loses something on a return.
    for (const auto& input : all) {
        const CalculationResult result = calculator.calculate(input);
        if ((input.return_rate_percent == Decimal(0)) != (result.return_loss == Decimal(0))) {
            state.SkipWithError("return loss does not follow the return rate");
            return;
        }
    }
    for (auto _ : state) {
        for (const auto& input : all) {
            const CalculationResult result = calculator.calculate(input);
            benchmark::DoNotOptimize(result);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(all.size()));
}

void BM_CalculateWithoutReturns(benchmark::State& state) {
    calculate_all(state, TaxStatus::STANDARD, "0.00");
}
BENCHMARK(BM_CalculateWithoutReturns);

void BM_CalculateWithReturns(benchmark::State& state) {
    calculate_all(state, TaxStatus::STANDARD, "5.00");
}
BENCHMARK(BM_CalculateWithReturns);

void BM_CalculateSmallBusinessWithReturns(benchmark::State& state) {
    calculate_all(state, TaxStatus::SMALL_BUSINESS, "5.00");
}
BENCHMARK(BM_CalculateSmallBusinessWithReturns);

using bench::targets;

// Every goal on every example; each must find a price.
void solve_all(benchmark::State& state, TaxStatus status, const char* return_rate) {
    const ProfitCalculator calculator;
    const auto all = inputs(status, return_rate);
    for (const auto& input : all) {
        for (const auto& target : targets()) {
            if (!solve_target_price(calculator, input, target).sales_gross) {
                state.SkipWithError("no target price for a worked example");
                return;
            }
        }
    }
    std::int64_t items = 0;
    for (auto _ : state) {
        for (const auto& input : all) {
            for (const auto& target : targets()) {
                TargetPriceResult result = solve_target_price(calculator, input, target);
                benchmark::DoNotOptimize(result);
            }
        }
        items += static_cast<std::int64_t>(all.size() * targets().size());
    }
    state.SetItemsProcessed(items);
}

void BM_SolveWithoutReturns(benchmark::State& state) {
    solve_all(state, TaxStatus::STANDARD, "0.00");
}
BENCHMARK(BM_SolveWithoutReturns);

void BM_SolveWithReturns(benchmark::State& state) { solve_all(state, TaxStatus::STANDARD, "5.00"); }
BENCHMARK(BM_SolveWithReturns);

void BM_SolveSmallBusinessWithReturns(benchmark::State& state) {
    solve_all(state, TaxStatus::SMALL_BUSINESS, "5.00");
}
BENCHMARK(BM_SolveSmallBusinessWithReturns);

}  // namespace
}  // namespace gewinnrechner
