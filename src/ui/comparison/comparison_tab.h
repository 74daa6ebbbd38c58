#pragma once

// The tab "Vergleich": the key figures of the three channel tabs side by
// side, as each tab last calculated them, and below them the price each
// channel needs for one shared goal and its break-even price. The cost rows
// show each cost as it enters "Gesamtkosten" and add up to it; under each
// channel's name the header says how its figures were counted. A channel
// shows figures by the rule its tab follows (shows_figures). It reads and
// stores nothing; the main window forwards every channel report to
// update_channel, and a changed goal leaves through goal_changed.

#include <QString>
#include <QWidget>
#include <array>
#include <map>
#include <optional>

#include "domain/calculator.h"
#include "domain/models.h"
#include "domain/target_price.h"
#include "domain/target_price_memo.h"
#include "ui/common/metatypes.h"
#include "ui/target_price/target_goal_editor.h"

class QLabel;
class QTableWidget;

namespace gewinnrechner {

class ProfitChart;
class ProfitChartView;

// What one channel last reported: its inputs and, when they gave a valid
// calculation, the result.
struct ComparisonValue {
    const std::optional<CalculationInput> calculation_input;
    const std::optional<CalculationResult> calculation_result;
};

class ComparisonTab : public QWidget {
    Q_OBJECT

public:
    static constexpr int METRIC_COUNT = 12;
    // The rows that add up to "Gesamtkosten", which follows them.
    static constexpr int FIRST_COST_ROW = 2;
    static constexpr int TOTAL_COST_ROW = 7;
    // Target price and break-even price, below the metrics.
    static constexpr int TARGET_ROW_COUNT = 2;
    static constexpr int ROW_COUNT = METRIC_COUNT + TARGET_ROW_COUNT;

    explicit ComparisonTab(QWidget* parent = nullptr);

    // Replaces the channel's pair and redraws all value columns.
    void update_channel(gewinnrechner::Channel channel,
                        const std::optional<gewinnrechner::CalculationInput>& calculation_input,
                        const std::optional<gewinnrechner::CalculationResult>& calculation_result);

    // The pair the channel last reported.
    const ComparisonValue& value(Channel channel) const { return _values.at(channel); }

    // Shows a stored goal without emitting goal_changed and recalculates the
    // target prices.
    void set_goal(const TargetGoal& goal);

    QLabel* info_label;
    QLabel* goal_caption;
    TargetGoalEditor* goal_editor;
    QTableWidget* table;
    // Below the table: the profit of each channel over its sales price (the
    // placed widget, and the chart itself, which is null where the chart
    // library cannot be loaded; then the widget says why).
    QWidget* profit_chart_widget = nullptr;
    ProfitChart* profit_chart = nullptr;

signals:
    void goal_changed(const gewinnrechner::TargetGoal& goal);
    // The chart's "Als PNG speichern …" wrote the file.
    void chart_image_saved(const QString& path);

protected:
    // The channels' columns follow the texts' measures once the tab is
    // polished and whenever its look changes.
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The text of a value cell and its tool tip.
    struct Cell {
        QString text;
        QString tool_tip;
    };

    void _set_metric_labels();
    void _render();
    void _render_headers();
    void _fit_columns();
    static std::array<Cell, METRIC_COUNT> _build_values(const ComparisonValue& value);
    void _solve_target_prices(Channel channel);

    // Exactly one entry per channel.
    std::map<Channel, ComparisonValue> _values;
    // Target and break-even price per channel; absent without an input.
    std::map<Channel, std::optional<std::pair<TargetPriceResult, TargetPriceResult>>> _targets;
    // The last solves per channel: a report with the same input (most are
    // sales price keystrokes) solves nothing again.
    std::map<Channel, std::pair<TargetPriceMemo, TargetPriceMemo>> _target_memos;
    const ProfitCalculator _calculator{};
    ProfitChartView* _chart_view = nullptr;
};

}  // namespace gewinnrechner
