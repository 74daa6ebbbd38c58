// The comparison's profit chart against the comparison table's own update.
//
// BM_ComparisonTableUpdate: ComparisonTab::update_channel for eBay with a
//   changed purchase price (alternately 10,00 € and 10,01 €): the break-even
//   and target price solved for eBay and all value cells rewritten, on the
//   shown tab with its chart hidden, so that the chart only takes the new
//   lines without computing them: the table alone. This is the floor.
// BM_ThreeCurves: the three channels' curves as the chart computes them
//   (axis end from the marked prices, then profit_curve per channel with the
//   table's solved prices), every input changed each time, so no line is
//   kept from before.
// BM_ChartThreeLines: the same through the shown chart: set_lines with three
//   changed lines, the curves computed and handed to the line and marker
//   series, the axes set.
// BM_ComparisonUpdateWithChart: update_channel for eBay on the shown tab:
//   the table and the chart together, as while the user types in eBay's
//   figures with the comparison in view (only eBay's line is new).
//
// Runs offscreen with the German default locale and the light look.

#include <QApplication>
#include <QLocale>
#include <benchmark/benchmark.h>
#include <array>
#include <vector>

#include "domain/calculator.h"
#include "domain/input_changes.h"
#include "domain/profit_curve.h"
#include "domain/target_price.h"
#include "ui/comparison/comparison_tab.h"
#include "ui/charts/profit_chart.h"
#include "qt_bench_main.h"
#include "ui/common/theme.h"
#include "worked_examples.h"

using namespace gewinnrechner;

namespace {

const PriceTarget GOAL{TargetKind::PROFIT_EUR, Decimal::parse("3.00")};

// Shop, eBay (net business), Amazon (FBM) of the worked examples, once as
// they are and once with the purchase price a cent higher.
std::array<std::vector<CalculationInput>, 2> channel_inputs() {
    const std::vector<CalculationInput> examples = bench::worked_examples();
    std::array<std::vector<CalculationInput>, 2> variants;
    for (const std::size_t index : {std::size_t{0}, std::size_t{1}, std::size_t{3}}) {
        const CalculationInput& in = examples[index];
        variants[0].push_back(in);
        variants[1].push_back(
            changed_input(in, InputChanges{.purchase_net = in.purchase_net + Decimal::parse("0.01")}));
    }
    return variants;
}

// The chart's lines for each variant, marked at solved prices.
std::array<std::vector<ProfitChartLine>, 2> chart_lines() {
    const ProfitCalculator calculator;
    std::array<std::vector<ProfitChartLine>, 2> lines;
    const auto inputs = channel_inputs();
    for (std::size_t variant = 0; variant < 2; ++variant) {
        for (const CalculationInput& input : inputs[variant]) {
            lines[variant].push_back(
                {input.channel, input, curve_marker_prices(calculator, input, GOAL)});
        }
    }
    return lines;
}

struct ComparisonFixture {
    ProfitCalculator calculator;
    ComparisonTab tab;
    std::array<std::vector<CalculationInput>, 2> inputs = channel_inputs();

    explicit ComparisonFixture(bool with_chart) {
        tab.setStyleSheet(build_stylesheet(QStringLiteral("light")));
        tab.resize(1400, 900);
        tab.show();
        if (!with_chart) tab.profit_chart->hide();
        for (const CalculationInput& input : inputs[0]) {
            tab.update_channel(input.channel, input, calculator.calculate(input));
        }
        QApplication::processEvents();
    }

    void update_ebay(long iteration) {
        const CalculationInput& input = inputs[iteration % 2][1];
        tab.update_channel(Channel::EBAY, input, calculator.calculate(input));
    }
};

void BM_ComparisonTableUpdate(benchmark::State& state) {
    ComparisonFixture fixture(false);
    long iteration = 0;
    for (auto _ : state) fixture.update_ebay(++iteration);
    if (fixture.tab.profit_chart->curve(Channel::EBAY) != nullptr) {
        state.SkipWithError("the hidden chart computed a line");
    }
}
BENCHMARK(BM_ComparisonTableUpdate)->Unit(benchmark::kMicrosecond);

void BM_ThreeCurves(benchmark::State& state) {
    const ProfitCalculator calculator;
    const auto lines = chart_lines();
    long iteration = 0;
    std::size_t points = 0;
    for (auto _ : state) {
        const std::vector<ProfitChartLine>& chosen = lines[++iteration % 2];
        std::vector<CurveMarkerPrices> marked;
        for (const ProfitChartLine& line : chosen) marked.push_back(line.markers);
        const Decimal end = curve_price_end(marked);
        for (const ProfitChartLine& line : chosen) {
            const ProfitCurve curve = profit_curve(calculator, line.input, end, line.markers);
            points += curve.points.size();
            benchmark::DoNotOptimize(curve);
        }
    }
    state.counters["points_per_line"] =
        static_cast<double>(points) / static_cast<double>(3 * state.iterations());
}
BENCHMARK(BM_ThreeCurves)->Unit(benchmark::kMicrosecond);

void BM_ChartThreeLines(benchmark::State& state) {
    const ProfitCalculator calculator;
    ProfitChart chart(calculator, QStringLiteral("vergleich"), true);
    chart.resize(1400, 400);
    chart.show();
    QApplication::processEvents();
    const auto lines = chart_lines();
    long iteration = 0;
    for (auto _ : state) chart.set_lines(lines[++iteration % 2]);
    if (chart.curve(Channel::AMAZON) == nullptr) state.SkipWithError("no line drawn");
}
BENCHMARK(BM_ChartThreeLines)->Unit(benchmark::kMicrosecond);

void BM_ComparisonUpdateWithChart(benchmark::State& state) {
    ComparisonFixture fixture(true);
    long iteration = 0;
    for (auto _ : state) fixture.update_ebay(++iteration);
    if (fixture.tab.profit_chart->curve(Channel::EBAY) == nullptr) {
        state.SkipWithError("the shown chart drew no line");
    }
}
BENCHMARK(BM_ComparisonUpdateWithChart)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return bench::run_widget_benchmarks(argc, argv); }
