/*
 * Keeps the last reported input and result of each channel and lays them out in one table with a
 * profit chart below the goal editor. A report enters through update_channel, which stores the
 * pair, solves that channel's target and break-even prices and redraws; a changed goal solves all
 * channels and redraws. _solve_target_prices reads _values and the goal editor and writes
 * _targets, and _render reads only _values and _targets, so solving has to come before drawing.
 */
#include "ui/comparison_tab.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QStringList>
#include <QTableWidget>
#include <QTableWidgetItem>
#include <QVBoxLayout>

#include "domain/formatting.h"
#include "domain/profit_curve.h"
#include "ui/profit_chart.h"

namespace gewinnrechner {

namespace {

// Row order is a contract with _build_values, which returns its texts by position: a caption moved
// here needs its value moved there, or figures appear under the wrong name.
constexpr std::array<const char*, ComparisonTab::METRIC_COUNT> METRIC_CAPTIONS{
    "Einkauf netto",       "Gesamtverkauf brutto", "Gesamtverkauf netto", "Versandkosten netto",
    "Gebühren gesamt",     "Werbekosten gesamt",   "Gesamtkosten",        "Gewinn in €",
    "Gewinnmarge",         "Aufschlag auf Kosten", "Erwarteter Gewinn",
};

// Row 0 is the target price and row 1 the break-even price, the same order as the pair in
// _targets; _render picks first or second by this row number.
constexpr std::array<const char*, ComparisonTab::TARGET_ROW_COUNT> TARGET_CAPTIONS{
    "Zielpreis", "Break-even-Preis"};

// The value column of each channel; column 0 holds the captions.
int _column(Channel channel) {
    switch (channel) {
        case Channel::SHOP: return 1;
        case Channel::EBAY: return 2;
        case Channel::AMAZON: return 3;
    }
    // Reached only by a value outside the three enumerators. Leaving out a default label lets the
    // compiler warn when a new channel has no column.
    return 1;
}

// Passes the length along because a string_view need not end in a null character.
QString _text(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QString _currency(const Decimal& value) { return QString::fromStdString(format_currency(value)); }
QString _percent(const Decimal& value) { return QString::fromStdString(format_percent(value)); }

}  // namespace

// An empty sales_gross means that no price was found for the goal; the cell then shows a text
// instead of an amount.
QString _price_cell(const TargetPriceResult& result) {
    return result.sales_gross ? _currency(*result.sales_gross) : QStringLiteral("nicht erreichbar");
}

ComparisonTab::ComparisonTab(QWidget* parent)
    : QWidget(parent),
      info_label(new QLabel(this)),
      goal_caption(new QLabel(QStringLiteral("Gemeinsames Ziel für den Zielpreis"), this)),
      goal_editor(new TargetGoalEditor(this)),
      table(new QTableWidget) {
    // Both maps get an entry for each channel up front, since later reads use at(), which throws
    // for a missing key.
    for (const Channel channel : enum_members<Channel>()) {
        _values.emplace(channel, ComparisonValue{std::nullopt, std::nullopt});
        _targets.emplace(channel, std::nullopt);
    }

    auto* layout = new QVBoxLayout(this);
    // The same frame as a channel tab's.
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(8);

    info_label->setText(QStringLiteral(
        "Der Vergleich basiert auf den aktuell eingegebenen Werten in den drei Kanal-Tabs."));
    info_label->setWordWrap(true);
    info_label->setObjectName(QStringLiteral("sectionHint"));

    auto* goal_row = new QHBoxLayout;
    goal_row->addWidget(goal_caption);
    goal_row->addWidget(goal_editor, 1);
    goal_row->addStretch(1);

    layout->addWidget(info_label);
    layout->addLayout(goal_row);
    // The chart has to exist before the first _render, which hands it its lines; that first call
    // comes from _set_metric_labels at the end of this constructor.
    profit_chart = new ProfitChart(_calculator, QStringLiteral("vergleich"), true, this);
    make_column_with_chart(layout, table, profit_chart);
    // The table is set up in its place, so that its headers are polished once.
    table->setRowCount(ROW_COUNT);
    table->setColumnCount(4);
    QStringList headers{QStringLiteral("Kennzahl")};
    // Headers are appended in enum order while values are placed by _column, so the enum order and
    // the column numbers there must agree.
    for (const Channel channel : enum_members<Channel>()) headers << _text(CHANNEL_LABELS[channel]);
    table->setHorizontalHeaderLabels(headers);
    table->verticalHeader()->setVisible(false);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setAlternatingRowColors(true);
    // Close rows: all twelve, the target prices last, fit the smallest window.
    const int row_height = table->fontMetrics().height() + 8;
    table->verticalHeader()->setMinimumSectionSize(row_height);
    table->verticalHeader()->setDefaultSectionSize(row_height);
    QHeaderView* header = table->horizontalHeader();
    // The captions take up the spare width; the three value columns stay as wide as their
    // contents.
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < 4; ++column) {
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }

    // The signal goes out last, so a listener already finds the table and chart at the new goal.
    connect(goal_editor, &TargetGoalEditor::goal_changed, this, [this](const TargetGoal& goal) {
        for (const Channel channel : enum_members<Channel>()) _solve_target_prices(channel);
        _render();
        emit goal_changed(goal);
    });

    // Stays last: it fills rows and columns that must have been created and then draws the initial
    // dashes.
    _set_metric_labels();
}

// The editor takes the goal first because _solve_target_prices reads it back from there. This
// method emits no goal_changed itself.
void ComparisonTab::set_goal(const TargetGoal& goal) {
    goal_editor->set_goal(goal);
    for (const Channel channel : enum_members<Channel>()) _solve_target_prices(channel);
    _render();
}

// Refreshes one channel's pair of target price and break-even price. The old pair is dropped
// before the input is checked, so a channel that no longer reports an input falls back to dashes
// instead of keeping outdated prices.
void ComparisonTab::_solve_target_prices(Channel channel) {
    const std::optional<CalculationInput>& input = _values.at(channel).calculation_input;
    auto& entry = _targets.at(channel);
    entry.reset();
    if (!input) return;
    const TargetGoal goal = goal_editor->goal();
    auto& [target_memo, break_even_memo] = _target_memos[channel];
    // Break-even is solved as a target of 0 euros profit, without the goal's price ending, so it
    // does not depend on what the user enters as the goal.
    entry.emplace(target_memo.solve(_calculator, *input, goal.target(), goal.ending),
                  break_even_memo.solve(_calculator, *input, {TargetKind::PROFIT_EUR, Decimal(0)}));
}

void ComparisonTab::update_channel(Channel channel,
                                   const std::optional<CalculationInput>& calculation_input,
                                   const std::optional<CalculationResult>& calculation_result) {
    // The pair cannot be assigned; replace the map entry.
    _values.erase(channel);
    _values.emplace(channel, ComparisonValue{calculation_input, calculation_result});
    // Needs the new pair in _values. The other channels keep their solved prices, as neither their
    // inputs nor the goal changed.
    _solve_target_prices(channel);
    _render();
}

// Writes column 0 once; _render touches only the value columns, so the captions survive each
// redraw. The target rows follow directly after the metrics, hence the METRIC_COUNT offset.
void ComparisonTab::_set_metric_labels() {
    for (int row = 0; row < METRIC_COUNT; ++row) {
        auto* item = new QTableWidgetItem(QString::fromUtf8(METRIC_CAPTIONS[row]));
        item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        table->setItem(row, 0, item);
    }
    for (int row = 0; row < TARGET_ROW_COUNT; ++row) {
        auto* item = new QTableWidgetItem(QString::fromUtf8(TARGET_CAPTIONS[row]));
        item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        table->setItem(METRIC_COUNT + row, 0, item);
    }
    _render();
}

// Redraws all channels from the stored state with new items. setItem takes ownership and deletes
// the item it replaces, so pointers to value cells must not be kept across a call.
void ComparisonTab::_render() {
    for (const Channel channel : enum_members<Channel>()) {
        const int column = _column(channel);
        const std::array<QString, METRIC_COUNT> texts = _build_values(_values.at(channel));
        for (int row = 0; row < METRIC_COUNT; ++row) {
            auto* item = new QTableWidgetItem(texts[row]);
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            table->setItem(row, column, item);
        }
        // The target prices need no sales price: they show as soon as the
        // channel has reported an input.
        const auto& target = _targets.at(channel);
        for (int row = 0; row < TARGET_ROW_COUNT; ++row) {
            auto* item = new QTableWidgetItem(QStringLiteral("-"));
            if (target) {
                const TargetPriceResult& result = row == 0 ? target->first : target->second;
                item->setText(_price_cell(result));
                item->setToolTip(QString::fromStdString(result.message));
            }
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            table->setItem(METRIC_COUNT + row, column, item);
        }
    }
    // The chart: a line for each channel that reported an input, marked at
    // the table's target and break-even prices.
    std::vector<ProfitChartLine> lines;
    for (const Channel channel : enum_members<Channel>()) {
        const auto& input = _values.at(channel).calculation_input;
        const auto& target = _targets.at(channel);
        if (input && target) {
            // The marker function takes break-even first and target second, the reverse of the
            // pair's order. Swapping them would mark the wrong prices without a compile error.
            lines.push_back(
                {channel, *input, curve_marker_prices(*input, target->second, target->first)});
        }
    }
    profit_chart->set_lines(std::move(lines));
}

// Needs both halves of the pair. With an input but no result the metric rows are all dashes, while
// the target rows below can still show prices. The returned order is that of METRIC_CAPTIONS;
// purchase and shipping come from the input, the remaining figures from the result.
std::array<QString, ComparisonTab::METRIC_COUNT> ComparisonTab::_build_values(
    const ComparisonValue& value) {
    if (!value.calculation_input || !value.calculation_result) {
        std::array<QString, METRIC_COUNT> dashes;
        dashes.fill(QStringLiteral("-"));
        return dashes;
    }
    const CalculationInput& input = *value.calculation_input;
    const CalculationResult& result = *value.calculation_result;
    return {
        _currency(input.purchase_net),
        _currency(result.sales_gross_total),
        _currency(result.sales_net),
        _currency(input.shipping_cost),
        _currency(result.platform_total_fee),
        _currency(result.ad_total_cost),
        _currency(result.total_cost),
        _currency(result.profit_eur),
        _percent(result.profit_margin_percent),
        _percent(result.markup_on_total_cost_percent),
        _currency(result.expected_profit_eur),
    };
}

}  // namespace gewinnrechner
