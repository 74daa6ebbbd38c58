// One keystroke on a channel tab against the bare calculation.
//
// BM_Calculate: ProfitCalculator::calculate on the eBay worked example.
// BM_Keystroke: one key typed into the eBay tab's sales price (alternately a
//   digit and Backspace, so every key changes the value), through the spin
//   box, the recalculation and the rewriting of every result label, to the
//   emitted calculation_updated. The tab sits in a window with the light
//   window style sheet, as in the program.
// BM_KeystrokeAndPaint: the same plus the event loop's pass that repaints
//   what the keystroke changed (the spin box, the result labels, the cards).
//
// Runs offscreen with the German default locale.

#include <QApplication>
#include <QDoubleSpinBox>
#include <QLocale>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <memory>

#include "domain/calculator.h"
#include "domain/decimal.h"
#include "domain/models.h"
#include "ui/channel/channel_tab.h"
#include "qt_bench_main.h"
#include "ui/common/theme.h"
#include "worked_examples.h"

using namespace gewinnrechner;

namespace {

using bench::ebay_example;

void BM_Calculate(benchmark::State& state) {
    const ProfitCalculator calculator;
    const CalculationInput input = ebay_example();
    for (auto _ : state) {
        const CalculationResult result = calculator.calculate(input);
        const CalculationResult* kept = &result;
        benchmark::DoNotOptimize(kept);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Calculate);

// A window with the window style sheet around one eBay tab.
struct TabFixture {
    ProfitCalculator calculator;
    QWidget window;
    CalculationTab* tab = nullptr;
    long updates = 0;

    TabFixture() {
        window.setStyleSheet(build_stylesheet(QStringLiteral("light")));
        auto* layout = new QVBoxLayout(&window);
        tab = new CalculationTab(Channel::EBAY, calculator, Decimal::parse("19.00"));
        layout->addWidget(tab);
        window.resize(1160, 720);
        window.show();
        tab->restore_calculation_input(ebay_example());
        QObject::connect(tab, &CalculationTab::calculation_updated, tab,
                         [this](Channel, const CalculationInput&,
                                const std::optional<CalculationResult>& result, const QString&) {
                             if (result) ++updates;
                         });
        tab->sales_gross_input->selectAll();
        QTest::keyClicks(tab->sales_gross_input, QStringLiteral("29,9"));
        QApplication::processEvents();
        updates = 0;
    }

    // Alternately "29,95" and "29,9": every key changes the value.
    void type_key(long iteration) {
        QTest::keyClick(tab->sales_gross_input, iteration % 2 == 0 ? Qt::Key_5 : Qt::Key_Backspace);
    }
};

void run_keystrokes(benchmark::State& state, bool paint) {
    TabFixture fixture;
    long iteration = 0;
    for (auto _ : state) {
        fixture.type_key(iteration++);
        if (paint) QApplication::processEvents();
    }
    if (fixture.updates != iteration) {
        state.SkipWithError("a keystroke did not end in calculation_updated with a result");
    }
    QApplication::processEvents();
}

void BM_Keystroke(benchmark::State& state) { run_keystrokes(state, false); }
BENCHMARK(BM_Keystroke)->Unit(benchmark::kMicrosecond);

void BM_KeystrokeAndPaint(benchmark::State& state) { run_keystrokes(state, true); }
BENCHMARK(BM_KeystrokeAndPaint)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return bench::run_widget_benchmarks(argc, argv); }
