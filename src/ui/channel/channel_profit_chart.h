#pragma once

// The small chart "Gewinn nach Verkaufspreis" of a channel tab, at the foot
// of its "Ergebnis" box, below the "Zielpreis" box and the result rows: the
// channel's line marked at the current price and at the
// box's break-even and target price, behind a button that folds it away. The
// folded state leaves through collapsed_changed for the main window to keep;
// the panel stores nothing.

#include <QWidget>
#include <optional>

#include "domain/calculator.h"
#include "domain/models.h"

class QToolButton;

namespace gewinnrechner {

class ProfitChart;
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
    ProfitChart* chart = nullptr;

signals:
    void collapsed_changed(bool collapsed);

protected:
    // Takes the box's prices afresh: a goal may have been restored meanwhile.
    void showEvent(QShowEvent* event) override;

private:
    void _show_collapsed(bool collapsed);
    void _update_chart();

    const Channel _channel;
    const TargetPriceBox& _box;
    std::optional<CalculationInput> _input;
};

}  // namespace gewinnrechner
