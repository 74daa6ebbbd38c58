#pragma once

// The small chart "Gewinn nach Verkaufspreis" of a channel tab, at the foot
// of its "Ergebnis" box, below the "Zielpreis" box and the result rows: the
// channel's line marked at the current price and at the
// box's break-even and target price, behind a button that folds it away. The
// folded state leaves through collapsed_changed for the main window to keep;
// the panel stores nothing. The chart itself is made when the panel is
// first unfolded: a tab that is never unfolded pays for its button alone.

#include <QWidget>
#include <optional>

#include "domain/calculator.h"
#include "domain/models.h"

class QToolButton;

namespace gewinnrechner {

class ProfitChart;
class ProfitChartView;
class TargetPriceBox;

class ChannelProfitChart : public QWidget {
    Q_OBJECT

public:
    // The marks follow `box`, which must outlive the panel.
    ChannelProfitChart(Channel channel, const ProfitCalculator& calculator,
                       const TargetPriceBox& box, QWidget* parent = nullptr);

    // The tab's current input; call it after the box has been given the same.
    void set_input(const CalculationInput& input);
    // No input: the chart shows no line.
    void clear_input();

    // Folds or unfolds without emitting collapsed_changed.
    void set_collapsed(bool collapsed);
    bool is_collapsed() const;

    QToolButton* toggle_button = nullptr;
    // Null until the panel is first unfolded: the placed widget, the chart
    // itself (null too where the chart library cannot be loaded; then the
    // widget says why).
    QWidget* chart_widget = nullptr;
    ProfitChart* chart = nullptr;

signals:
    void collapsed_changed(bool collapsed);
    // The chart's "Als PNG speichern …" wrote the file.
    void image_saved(const QString& path);

protected:
    // Takes the box's prices afresh: a goal may have been restored meanwhile.
    void showEvent(QShowEvent* event) override;

private:
    void _show_collapsed(bool collapsed);
    void _build_chart();
    void _update_chart();

    const Channel _channel;
    const ProfitCalculator& _calculator;
    const TargetPriceBox& _box;
    std::optional<CalculationInput> _input;
    ProfitChartView* _view = nullptr;
};

}  // namespace gewinnrechner
