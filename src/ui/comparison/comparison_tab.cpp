#include "ui/comparison/comparison_tab.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QStringList>
#include <QTableWidget>
#include <QTableWidgetItem>
#include <QVBoxLayout>
#include <algorithm>

#include "domain/cost_parts.h"
#include "domain/formatting.h"
#include "domain/profit_curve.h"
#include "ui/channel/channel_state.h"
#include "ui/charts/profit_chart_view.h"

namespace gewinnrechner {

namespace {

// The sales, then the costs as they enter "Gesamtkosten" and the total
// below them, then what remains.
constexpr std::array<const char*, ComparisonTab::METRIC_COUNT> METRIC_CAPTIONS{
    "Gesamtverkauf brutto", "Gesamtverkauf netto", "Einkauf netto",
    "Versandkosten netto",  "FBA-Kosten",          "Gebühren gesamt",
    "Werbekosten gesamt",   "Gesamtkosten",        "Gewinn in €",
    "Gewinnmarge",          "Aufschlag auf Kosten", "Erwarteter Gewinn",
};

// The target price's caption names the goal (_target_caption).
constexpr std::array<const char*, ComparisonTab::TARGET_ROW_COUNT> TARGET_CAPTIONS{
    "Zielpreis", "Break-even-Preis"};

// The value column of each channel; column 0 holds the captions.
int _column(Channel channel) {
    switch (channel) {
        case Channel::SHOP: return 1;
        case Channel::EBAY: return 2;
        case Channel::AMAZON: return 3;
    }
    return 1;
}

QString _text(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QString _currency(const Decimal& value) { return QString::fromStdString(format_currency(value)); }
QString _percent(const Decimal& value) { return QString::fromStdString(format_percent(value)); }

// "inkl. 0,90 € Umsatzsteuer" where a cost holds VAT, else nothing.
QString _vat_tip(const Decimal& vat) {
    return vat.is_zero() ? QString() : QStringLiteral("inkl. %1 Umsatzsteuer").arg(_currency(vat));
}

// The caption of the target price row names its goal:
// "Zielpreis (Ziel: 3,00 € Gewinn)", "Zielpreis (Ziel: 25,00 % Marge,
// Preisendung ,99)".
QString _target_caption(const TargetGoal& goal) {
    QString aim;
    switch (goal.kind) {
        case TargetKind::PROFIT_EUR:
            aim = QStringLiteral("%1 Gewinn").arg(_currency(goal.value));
            break;
        case TargetKind::MARGIN_PERCENT:
            aim = QStringLiteral("%1 Marge").arg(_percent(goal.value));
            break;
        case TargetKind::MARKUP_PERCENT:
            aim = QStringLiteral("%1 Aufschlag").arg(_percent(goal.value));
            break;
    }
    if (goal.ending != PriceEnding::NONE) {
        aim += QStringLiteral(", Preisendung %1").arg(_text(PRICE_ENDING_LABELS[goal.ending]));
    }
    return QStringLiteral("Zielpreis (Ziel: %1)").arg(aim);
}

}  // namespace

QString _price_cell(const TargetPriceResult& result) {
    return result.sales_gross ? _currency(*result.sales_gross) : QStringLiteral("nicht erreichbar");
}

ComparisonTab::ComparisonTab(QWidget* parent)
    : QWidget(parent),
      info_label(new QLabel(this)),
      goal_caption(new QLabel(QStringLiteral("Gemeinsames Ziel für den Zielpreis"), this)),
      goal_editor(new TargetGoalEditor(this)),
      table(new QTableWidget) {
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
    const MadeProfitChart made = make_profit_chart(_calculator, QStringLiteral("vergleich"), true, this);
    profit_chart_widget = made.widget;
    profit_chart = made.chart;
    _chart_view = made.view;
    if (_chart_view != nullptr) {
        _chart_view->on_image_saved(this, [this](const QString& path) { emit chart_image_saved(path); });
    }
    make_column_with_chart(layout, table, profit_chart_widget);
    // The table is set up in its place, so that its headers are polished once.
    table->setRowCount(ROW_COUNT);
    table->setColumnCount(4);
    QStringList headers{QStringLiteral("Kennzahl")};
    for (const Channel channel : enum_members<Channel>()) headers << _text(CHANNEL_LABELS[channel]);
    table->setHorizontalHeaderLabels(headers);
    table->verticalHeader()->setVisible(false);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setAlternatingRowColors(true);
    // Close rows: the fourteen rows, the target prices last, stay close.
    const int row_height = table->fontMetrics().height() + 8;
    table->verticalHeader()->setMinimumSectionSize(row_height);
    table->verticalHeader()->setDefaultSectionSize(row_height);
    // Each column as wide as its contents, the captions' too: the values
    // stand next to their captions at any window width, and the table ends
    // where its last column does.
    QHeaderView* header = table->horizontalHeader();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    // The channels' width is set with their contents (_fit_columns).
    for (int column = 1; column < 4; ++column) header->setSectionResizeMode(column, QHeaderView::Fixed);
    // The table as wide as its columns, at the left of its column above the
    // chart; it never scrolls sideways.
    table->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    if (QLayout* column_layout = table->parentWidget()->layout()) {
        column_layout->setAlignment(table, Qt::AlignLeft);
    }

    connect(goal_editor, &TargetGoalEditor::goal_changed, this, [this](const TargetGoal& goal) {
        for (const Channel channel : enum_members<Channel>()) _solve_target_prices(channel);
        _render();
        emit goal_changed(goal);
    });

    _set_metric_labels();
}

void ComparisonTab::set_goal(const TargetGoal& goal) {
    goal_editor->set_goal(goal);
    for (const Channel channel : enum_members<Channel>()) _solve_target_prices(channel);
    _render();
}

void ComparisonTab::_solve_target_prices(Channel channel) {
    const std::optional<CalculationInput>& input = _values.at(channel).calculation_input;
    auto& entry = _targets.at(channel);
    entry.reset();
    if (!input || !shows_figures(*input)) return;
    const TargetGoal goal = goal_editor->goal();
    auto& [target_memo, break_even_memo] = _target_memos[channel];
    entry.emplace(target_memo.solve(_calculator, *input, goal.target(), goal.ending),
                  break_even_memo.solve(_calculator, *input, {TargetKind::PROFIT_EUR, Decimal(0)}));
}

void ComparisonTab::update_channel(Channel channel,
                                   const std::optional<CalculationInput>& calculation_input,
                                   const std::optional<CalculationResult>& calculation_result) {
    // The pair cannot be assigned; replace the map entry.
    _values.erase(channel);
    _values.emplace(channel, ComparisonValue{calculation_input, calculation_result});
    _solve_target_prices(channel);
    _render();
}

void ComparisonTab::_set_metric_labels() {
    for (int row = 0; row < ROW_COUNT; ++row) {
        auto* item = new QTableWidgetItem(
            row < METRIC_COUNT ? QString::fromUtf8(METRIC_CAPTIONS[row])
                               : QString::fromUtf8(TARGET_CAPTIONS[row - METRIC_COUNT]));
        item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        table->setItem(row, 0, item);
    }
    _render();
}

void ComparisonTab::_render_headers() {
    auto* caption = new QTableWidgetItem(QStringLiteral("Kennzahl"));
    caption->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    table->setHorizontalHeaderItem(0, caption);
    for (const Channel channel : enum_members<Channel>()) {
        // The channel, and below it how its figures were counted.
        QString text = _text(CHANNEL_LABELS[channel]);
        if (const auto& input = _values.at(channel).calculation_input) {
            text += QLatin1Char('\n') + QString::fromStdString(calculation_view_label(*input));
        }
        auto* item = new QTableWidgetItem(text);
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        table->setHorizontalHeaderItem(_column(channel), item);
    }
}

void ComparisonTab::_render() {
    _render_headers();
    table->item(METRIC_COUNT, 0)->setText(_target_caption(goal_editor->goal()));
    for (const Channel channel : enum_members<Channel>()) {
        const int column = _column(channel);
        const std::array<Cell, METRIC_COUNT> cells = _build_values(_values.at(channel));
        for (int row = 0; row < METRIC_COUNT; ++row) {
            auto* item = new QTableWidgetItem(cells[row].text);
            item->setToolTip(cells[row].tool_tip);
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            table->setItem(row, column, item);
        }
        // The target prices need no sales price: they show with the
        // channel's other figures.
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
    _fit_columns();
    // The chart: a line for each channel that shows figures, marked at the
    // table's target and break-even prices.
    std::vector<ProfitChartLine> lines;
    for (const Channel channel : enum_members<Channel>()) {
        const auto& input = _values.at(channel).calculation_input;
        const auto& target = _targets.at(channel);
        if (input && target) {
            lines.push_back(
                {channel, *input, curve_marker_prices(*input, target->second, target->first)});
        }
    }
    if (_chart_view != nullptr) _chart_view->set_lines(std::move(lines));
}

void ComparisonTab::_fit_columns() {
    // The three channels in columns of one width, the widest one's: the
    // amounts of a row line up across them.
    QHeaderView* header = table->horizontalHeader();
    int widest = 0;
    for (int column = 1; column < 4; ++column) {
        widest = std::max({widest, static_cast<QAbstractItemView*>(table)->sizeHintForColumn(column),
                           header->sectionSizeHint(column)});
    }
    for (int column = 1; column < 4; ++column) header->resizeSection(column, widest);
}

void ComparisonTab::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    _fit_columns();
}

void ComparisonTab::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Another look or font measures the texts anew.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange) _fit_columns();
}

std::array<ComparisonTab::Cell, ComparisonTab::METRIC_COUNT> ComparisonTab::_build_values(
    const ComparisonValue& value) {
    std::array<Cell, METRIC_COUNT> cells;
    for (Cell& cell : cells) cell.text = QStringLiteral("-");
    if (!value.calculation_input || !shows_figures(*value.calculation_input)) return cells;
    const CalculationInput& input = *value.calculation_input;
    // The amounts as entered need no sales price.
    cells[2].text = _currency(input.purchase_net);
    cells[3].text = _currency(counted_shipping_cost(input));
    if (!value.calculation_result) return cells;
    const CalculationResult& result = *value.calculation_result;
    const CostParts parts = cost_parts(input, result);
    cells = {{
        {_currency(result.sales_gross_total), {}},
        {_currency(result.sales_net), {}},
        {_currency(parts.purchase), {}},
        {_currency(parts.shipping), {}},
        {_currency(parts.fba), _vat_tip(parts.fba_vat)},
        {_currency(parts.fee), _vat_tip(parts.fee_vat)},
        {_currency(parts.advertising), _vat_tip(parts.advertising_vat)},
        {_currency(result.total_cost), {}},
        {_currency(result.profit_eur), {}},
        {_percent(result.profit_margin_percent), {}},
        {_percent(result.markup_on_total_cost_percent), {}},
        {_currency(result.expected_profit_eur), {}},
    }};
    return cells;
}

}  // namespace gewinnrechner
