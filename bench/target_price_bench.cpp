// Cost of finding a target price next to the cost of one calculation, in the
// same run: solve_target_price for a profit, margin and markup goal and the
// break-even price on the five worked examples, against
// ProfitCalculator::calculate on the same inputs (the floor: one calculation
// at each target price found). Then each hard case on its own: margin and
// markup goals at and a hundredth below the figure the highest price shows,
// with every price ending, on every worked example; the slowest of them
// against the same floor. Last, goals at the limit with rates whose
// periods are long (a VAT rate of 63,82 %, fees of two places that share
// few factors with 100, returns), outside the worked examples.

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

// Goals at the limit of inputs with rates of any two places, where the
// exact search has to refine many classes of prices.
void solve_unusual(benchmark::State& state, int which) {
    const ProfitCalculator calculator;
    const CalculationInput ebay_high_vat{
        .channel = Channel::EBAY, .purchase_net = d("0.00"), .shipping_cost = d("1.71"),
        .sales_gross = d("6.55"), .vat_rate_percent = d("63.82"), .shipping_charge_gross = d("5.72"),
        .platform_percent_fee = d("4.91"), .platform_fixed_fee = d("0.87"), .ad_percent_fee = d("7.49"),
        .ad_fixed_cost = d("2.35"), .ebay_profit_mode = ProfitMode::NET_BUSINESS};
    const CalculationInput ebay_returns{
        .channel = Channel::EBAY, .purchase_net = d("75.31"), .shipping_cost = d("3.20"),
        .sales_gross = d("10.00"), .vat_rate_percent = d("19.00"), .shipping_charge_gross = d("0.00"),
        .platform_percent_fee = d("16.60"), .platform_fixed_fee = d("0.35"), .ad_percent_fee = d("14.49"),
        .ad_fixed_cost = d("0.12"), .ebay_profit_mode = ProfitMode::NET_BUSINESS,
        .fee_vat_rate_percent = d("7.00"), .return_rate_percent = d("8.15"),
        .unsellable_return_percent = d("30.00"), .return_cost = d("2.00")};
    const CalculationInput& input = which == 0 ? ebay_high_vat : ebay_returns;
    const PriceTarget target = which == 0 ? PriceTarget{TargetKind::MARGIN_PERCENT, d("83.91")}
                                          : PriceTarget{TargetKind::MARGIN_PERCENT, d("60.40")};
    for (auto _ : state) {
        TargetPriceResult result = solve_target_price(calculator, input, target);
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
    benchmark::RegisterBenchmark("BM_SolveUnusualRates/ebay_vat_63_82_margin_83_91", solve_unusual, 0)
        ->MinTime(0.05);
    benchmark::RegisterBenchmark("BM_SolveUnusualRates/ebay_returns_margin_60_40", solve_unusual, 1)
        ->MinTime(0.05);
    return true;
}();

}  // namespace
}  // namespace gewinnrechner
