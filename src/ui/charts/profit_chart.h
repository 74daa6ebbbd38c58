#pragma once

// The chart "Gewinn nach Verkaufspreis": per channel a line of the profit
// over the gross sales price, with markers at the current price, the
// break-even price and a goal's target price, a zero line, German number
// text on both axes and German tool tips with the exact figures. Every point
// comes from the profit curve of the domain, that is from the calculator.
// The colours follow the light or dark look; each channel also has its own
// dash pattern. Right-click offers to save the chart as a PNG file.

#include <QChartView>
#include <QColor>
#include <QImage>
#include <QString>
#include <array>
#include <map>
#include <optional>
#include <vector>

#include "domain/calculator.h"
#include "domain/decimal.h"
#include "domain/models.h"
#include "domain/profit_curve.h"
#include "ui/charts/profit_chart_view.h"

class QLineSeries;
class QScatterSeries;
class QValueAxis;
class QXYSeries;

namespace gewinnrechner {

// The three marks on a line.
enum class CurveMarker { CURRENT, BREAK_EVEN, TARGET };

// The colour and dash pattern of a channel's line in the light or dark look.
struct ChannelLineStyle {
    QColor color;
    Qt::PenStyle dash;
};
ChannelLineStyle channel_line_style(Channel channel, bool dark);
// The chart's background in the light or dark look: the pane it sits on.
QColor chart_background(bool dark);

// The tool tip of a marker or of a point of the line.
QString marker_tool_tip(Channel channel, CurveMarker marker, const CurvePoint& point);
QString point_tool_tip(Channel channel, const CurvePoint& point);

class ProfitChart : public QChartView, public ProfitChartView {
    Q_OBJECT

public:
    static const QString TITLE;
    static const QString SAVE_ACTION_TEXT;

    // `file_stem` names the proposed PNG file ("gewinnkurve-{stem}-..."). A
    // large chart has its title and the legend beside the plot, a small one
    // neither title nor room to spare beside it: its legend goes below.
    ProfitChart(const ProfitCalculator& calculator, QString file_stem, bool large,
                QWidget* parent = nullptr);
    ~ProfitChart() override;

    // The lines to draw, one per channel given (a channel left out has none).
    // Computed at once while the chart is visible, else when it is shown.
    void set_lines(std::vector<ProfitChartLine> lines) override;
    void on_image_saved(QObject* context, std::function<void(const QString&)> saved) override;

    // The curve drawn for a channel; absent when it has no line.
    const ProfitCurve* curve(Channel channel) const;
    // The end of the price axis the lines run to.
    const Decimal& price_end() const { return _price_end; }
    bool is_dark() const { return _dark; }

    QLineSeries* line_series(Channel channel) const;
    QScatterSeries* marker_series(Channel channel, CurveMarker marker) const;
    QValueAxis* price_axis() const { return _price_axis; }
    QValueAxis* profit_axis() const { return _profit_axis; }

    // The chart as an image in its current size.
    QImage image();
    // Writes the chart as a PNG file atomically; throws the file system's error.
    void save_png(const QString& path);

signals:
    // After "Als PNG speichern …" wrote the file.
    void image_saved(const QString& path);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    struct ChannelSeries {
        QLineSeries* line = nullptr;
        std::array<QScatterSeries*, 3> markers{};
    };

    void _refresh();
    void _apply_look();
    void _update_axes();
    void _handle_save();
    void _show_tool_tip(const QString& text);

    const ProfitCalculator& _calculator;
    const QString _file_stem;
    std::vector<ProfitChartLine> _lines;
    bool _stale = false;
    bool _dark = false;
    Decimal _price_end;
    // The curves drawn, with what they were computed from.
    std::map<Channel, ProfitCurve> _curves;
    std::map<Channel, std::pair<ProfitChartLine, Decimal>> _computed_from;
    std::map<Channel, ChannelSeries> _series;
    std::array<QScatterSeries*, 3> _legend_markers{};
    QLineSeries* _zero_line = nullptr;
    QValueAxis* _price_axis = nullptr;
    QValueAxis* _profit_axis = nullptr;
};

}  // namespace gewinnrechner
