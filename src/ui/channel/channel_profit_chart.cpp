/*
 * Draws one channel's profit line behind a button that folds it away, and keeps the last input so
 * the line can be drawn at any later moment. Input changes, a changed goal in the box, unfolding
 * and the widget's show event all end in _update_chart, which hands the view one line or none. The
 * button's checked state is the folded state; no second flag exists. Chart and view come into
 * being at the first unfolding, so until then input is just remembered.
 */
#include "ui/channel/channel_profit_chart.h"

#include <QFontMetrics>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>
#include <string>
#include <string_view>

#include "domain/profit_curve.h"
#include "ui/charts/profit_chart_view.h"
#include "ui/target_price/target_price_box.h"

namespace gewinnrechner {

namespace {

// Small: the result rows below it stay close.
constexpr int CHART_HEIGHT = 240;

}  // namespace

ChannelProfitChart::ChannelProfitChart(Channel channel, const ProfitCalculator& calculator,
                                       const TargetPriceBox& box, QWidget* parent)
    : QWidget(parent), _channel(channel), _calculator(calculator), _box(box) {
    toggle_button = new QToolButton(this);
    toggle_button->setText(PROFIT_CHART_TITLE);
    toggle_button->setCheckable(true);
    toggle_button->setAutoRaise(true);
    toggle_button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // As small as the captions of the cards above: folded, the panel takes
    // hardly more room than a result row.
    QFont caption = toggle_button->font();
    caption.setBold(true);
    caption.setPixelSize(11);
    toggle_button->setFont(caption);
    toggle_button->setIconSize(QSize(8, 8));
    toggle_button->setFixedHeight(QFontMetrics(caption).height() + 4);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(toggle_button, 0, Qt::AlignLeft);

    // Folded until the user opens it: the tab first shows its figures.
    _show_collapsed(true);
    // The handler calls _show_collapsed, which sets the checked state the button already has, so
    // toggled does not fire a second time and collapsed_changed goes out once per click.
    connect(toggle_button, &QToolButton::toggled, this, [this](bool checked) {
        _show_collapsed(!checked);
        emit collapsed_changed(!checked);
    });
    connect(&box, &TargetPriceBox::goal_changed, this, [this] { _update_chart(); });
}

void ChannelProfitChart::set_input(const CalculationInput& input) {
    // Emptied and built again in place, which asks CalculationInput for a copy constructor but not
    // for assignment.
    _input.reset();
    _input.emplace(input);
    _update_chart();
}

void ChannelProfitChart::clear_input() {
    if (!_input) return;
    _input.reset();
    _update_chart();
}

void ChannelProfitChart::set_collapsed(bool collapsed) {
    // _show_collapsed changes the button's checked state; unblocked, toggled would reach the
    // constructor's handler and emit collapsed_changed.
    const QSignalBlocker blocker(toggle_button);
    _show_collapsed(collapsed);
}

void ChannelProfitChart::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    _update_chart();
}

bool ChannelProfitChart::is_collapsed() const { return !toggle_button->isChecked(); }

void ChannelProfitChart::_build_chart() {
    const std::string_view stem = enum_text(_channel);
    const MadeProfitChart made = make_profit_chart(
        _calculator, QString::fromUtf8(stem.data(), static_cast<qsizetype>(stem.size())), false, this);
    chart_widget = made.widget;
    chart = made.chart;
    _view = made.view;
    chart_widget->setFixedHeight(CHART_HEIGHT);
    chart_widget->setMinimumWidth(0);
    layout()->addWidget(chart_widget);
    // The view can be null while chart_widget is set; _show_collapsed tests chart_widget, so a
    // failed chart is not built again at the next unfolding.
    if (_view != nullptr) {
        _view->on_image_saved(this, [this](const QString& path) { emit image_saved(path); });
    }
}

void ChannelProfitChart::_show_collapsed(bool collapsed) {
    toggle_button->setChecked(!collapsed);
    toggle_button->setArrowType(collapsed ? Qt::RightArrow : Qt::DownArrow);
    // Building comes before _update_chart below, which needs the view to draw the input remembered
    // while folded.
    if (chart_widget == nullptr && !collapsed) _build_chart();
    if (chart_widget != nullptr) chart_widget->setVisible(!collapsed);
    // Marks of a goal restored while folded are taken when unfolding.
    if (!collapsed) _update_chart();
}

void ChannelProfitChart::_update_chart() {
    if (_view == nullptr) return;
    if (!_input) {
        _view->set_lines({});
        return;
    }
    // The box's two results are read at this moment and not stored, so a new goal needs no more
    // than another call.
    _view->set_lines({ProfitChartLine{
        _channel, *_input,
        curve_marker_prices(*_input, _box.break_even_result(), _box.target_result())}});
}

}  // namespace gewinnrechner
