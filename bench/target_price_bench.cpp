// Cost of finding a target price next to the cost of one calculation, in the
// same run: solve_target_price for a profit, margin and markup goal and the
// break-even price on the five worked examples, against
// ProfitCalculator::calculate on the same inputs.

#include <benchmark/benchmark.h>

#include <vector>

#include "domain/calculator.h"
#include "domain/models.h"
#include "domain/target_price.h"

namespace gewinnrechner {
namespace {

Decimal d(const char* text) { return Decimal::parse(text); }

std::vector<CalculationInput> worked_examples() {
    std::vector<CalculationInput> inputs;
    inputs.push_back(CalculationInput{
        .channel = Channel::SHOP, .purchase_net = d("7.50"), .shipping_cost = d("4.20"),
        .sales_gross = d("19.90"), .vat_rate_percent = d("19.00"),
        .shipping_charge_gross = d("4.90"), .paypal_percent_fee = d("2.99"),
        .paypal_fixed_fee = d("0.39")});
    for (const ProfitMode mode : {ProfitMode::NET_BUSINESS, ProfitMode::CONSERVATIVE_CASH}) {
        inputs.push_back(CalculationInput{
            .channel = Channel::EBAY, .purchase_net = d("10.00"), .shipping_cost = d("5.49"),
            .sales_gross = d("29.90"), .vat_rate_percent = d("19.00"),
            .shipping_charge_gross = d("5.00"), .platform_percent_fee = d("12.00"),
            .platform_fixed_fee = d("0.45"), .ad_percent_fee = d("3.00"),
            .ad_fixed_cost = d("0.00"), .ebay_profit_mode = mode});
    }
    inputs.push_back(CalculationInput{
        .channel = Channel::AMAZON, .purchase_net = d("8.00"), .shipping_cost = d("4.90"),
        .sales_gross = d("24.99"), .vat_rate_percent = d("19.00"),
        .shipping_charge_gross = d("0.00"), .platform_percent_fee = d("15.00"),
        .platform_fixed_fee = d("0.99"), .ad_percent_fee = d("5.00"), .ad_fixed_cost = d("0.00")});
    inputs.push_back(CalculationInput{
        .channel = Channel::AMAZON, .purchase_net = d("8.00"), .shipping_cost = d("4.90"),
        .sales_gross = d("24.99"), .vat_rate_percent = d("19.00"),
        .shipping_charge_gross = d("0.00"), .platform_percent_fee = d("15.00"),
        .platform_fixed_fee = d("0.99"), .ad_percent_fee = d("5.00"), .ad_fixed_cost = d("0.00"),
        .amazon_profit_mode = ProfitMode::CONSERVATIVE_CASH,
        .amazon_fulfillment_mode = AmazonFulfillmentMode::FBA,
        .amazon_fee_basis_mode = AmazonFeeBasisMode::NET_SALES,
        .amazon_fba_fulfillment_fee_net = d("3.20"), .amazon_fba_storage_cost_net = d("0.15"),
        .amazon_fba_additional_cost_net = d("0.00"), .amazon_preparation_cost_net = d("0.25")});
    return inputs;
}

const std::vector<PriceTarget>& targets() {
    static const std::vector<PriceTarget> goals{
        {TargetKind::PROFIT_EUR, d("0.00")},
        {TargetKind::PROFIT_EUR, d("3.00")},
        {TargetKind::MARGIN_PERCENT, d("25.00")},
        {TargetKind::MARKUP_PERCENT, d("30.00")},
    };
    return goals;
}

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

void BM_SolveTargetPrice(benchmark::State& state) {
    const ProfitCalculator calculator;
    const auto inputs = worked_examples();
    std::int64_t items = 0;
    for (auto _ : state) {
        for (const auto& input : inputs) {
            for (const auto& target : targets()) {
                TargetPriceResult result = solve_target_price(calculator, input, target);
                benchmark::DoNotOptimize(result);
            }
        }
        items += static_cast<std::int64_t>(inputs.size() * targets().size());
    }
    state.SetItemsProcessed(items);
}
BENCHMARK(BM_SolveTargetPrice);

// With a price ending on top: one more check per ending candidate.
void BM_SolveTargetPriceWithEnding(benchmark::State& state) {
    const ProfitCalculator calculator;
    const auto inputs = worked_examples();
    std::int64_t items = 0;
    for (auto _ : state) {
        for (const auto& input : inputs) {
            for (const auto& target : targets()) {
                TargetPriceResult result =
                    solve_target_price(calculator, input, target, PriceEnding::CENTS_99);
                benchmark::DoNotOptimize(result);
            }
        }
        items += static_cast<std::int64_t>(inputs.size() * targets().size());
    }
    state.SetItemsProcessed(items);
}
BENCHMARK(BM_SolveTargetPriceWithEnding);

}  // namespace
}  // namespace gewinnrechner
