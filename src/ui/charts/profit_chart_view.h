#pragma once

// What the window knows of the chart "Gewinn nach Verkaufspreis": the lines
// it is given, the column it sits in and how to make one. The chart itself
// (ProfitChart, profit_chart.h) draws with Qt Charts and lives in a library
// of its own that the program loads when the first chart is made, so that a
// start that shows no chart never loads Qt Charts and what it pulls in.

#include <QString>
#include <filesystem>
#include <functional>
#include <vector>

#include "domain/calculator.h"
#include "domain/models.h"
#include "domain/profit_curve.h"

class QAbstractScrollArea;
class QBoxLayout;
class QObject;
class QScrollArea;
class QWidget;

namespace gewinnrechner {

// One channel's line: its input and the prices to mark.
struct ProfitChartLine {
    Channel channel;
    CalculationInput input;
    CurveMarkerPrices markers;
};

inline const QString PROFIT_CHART_TITLE = QStringLiteral("Gewinn nach Verkaufspreis");

// The least height of a chart below a table.
inline constexpr int CHART_MINIMUM_HEIGHT = 200;

// A column with `above` at the height its contents ask for and the chart
// below it taking the rest, at least CHART_MINIMUM_HEIGHT; where the window
// is too low for both, the column scrolls.
QScrollArea* make_column_with_chart(QBoxLayout* into, QAbstractScrollArea* above, QWidget* chart);

// The chart as the window uses it.
class ProfitChartView {
public:
    virtual ~ProfitChartView() = default;

    // The lines to draw, one per channel given (a channel left out has none).
    virtual void set_lines(std::vector<ProfitChartLine> lines) = 0;
    // Calls `saved` with the path after "Als PNG speichern …" wrote the
    // file, as long as `context` lives.
    virtual void on_image_saved(QObject* context, std::function<void(const QString&)> saved) = 0;
};

class ProfitChart;

// A chart as made: the widget to place and the chart behind it. Where the
// chart library cannot be loaded, the widget is a label that says why and
// both pointers are null.
struct MadeProfitChart {
    QWidget* widget = nullptr;
    ProfitChartView* view = nullptr;
    ProfitChart* chart = nullptr;
};

// `file_stem` names the proposed PNG file ("gewinnkurve-{stem}-..."). A
// large chart has its title and the legend beside the plot, a small one
// neither title nor room to spare beside it: its legend goes below.
MadeProfitChart make_profit_chart(const ProfitCalculator& calculator, const QString& file_stem, bool large,
                                  QWidget* parent);

// The chart library: the file beside the library of the window itself.
std::filesystem::path profit_chart_library();

// The function of the chart library that makes a chart.
using ProfitChartMaker = MadeProfitChart (*)(const ProfitCalculator&, const QString&, bool, QWidget*);

// Loads the library and finds its maker; throws std::runtime_error with the
// loader's message when either fails.
ProfitChartMaker load_profit_chart_maker(const std::filesystem::path& library);

}  // namespace gewinnrechner

// The maker's name in the chart library.
#define GEWINNRECHNER_PROFIT_CHART_MAKER "gewinnrechner_make_profit_chart"
