/*
 * Draws profit against gross sales price, one line per channel, with marks for the current,
 * break-even and target price, and saves the picture as a PNG. The constructor builds the axes,
 * series and legend entries once; set_lines then hands in data, _refresh computes the curves and
 * fills those fixed series, and _update_axes fits the axes. While the widget is hidden only _stale
 * is set, and showEvent or image() catches up. Colours are kept apart in _apply_look, which runs
 * at construction and when the palette turns between light and dark.
 */
#include "ui/charts/profit_chart.h"

#include <QBuffer>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGraphicsLayout>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMenu>
#include <QPainter>
#include <QScatterSeries>
#include <QStandardPaths>
#include <QToolTip>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <exception>

#include "domain/formatting.h"
#include "storage/safe_file.h"
#include "ui/common/dialogs.h"
#include "ui/common/error_text.h"
#include "ui/common/wheel_guard.h"

namespace gewinnrechner {

const QString ProfitChart::TITLE = PROFIT_CHART_TITLE;
const QString ProfitChart::SAVE_ACTION_TEXT = QStringLiteral("Als PNG speichern …");

namespace {

constexpr std::array<CurveMarker, 3> MARKERS{CurveMarker::CURRENT, CurveMarker::BREAK_EVEN,
                                             CurveMarker::TARGET};
// Read through index_of, so these texts must stand in the order of the enumerators' values,
// whatever the order in MARKERS.
constexpr std::array<const char*, 3> MARKER_LEGEND{"Aktueller Preis", "Break-even-Preis",
                                                   "Zielpreis"};
constexpr qreal MARKER_SIZE = 12.0;

// Slot of a marker in the three-element arrays; this holds only while the enumerators have the
// values 0 to 2.
std::size_t index_of(CurveMarker marker) { return static_cast<std::size_t>(marker); }

// The length is passed along because a string_view need not end in a null character.
QString label_of(Channel channel) {
    const std::string_view label = CHANNEL_LABELS[channel];
    return QString::fromUtf8(label.data(), static_cast<qsizetype>(label.size()));
}

QString currency(const Decimal& value) { return QString::fromStdString(format_currency(value)); }

double to_double(const Decimal& value) {
    return QByteArray::fromStdString(value.to_string()).toDouble();
}

// Text, lines and grid of the chart in each look: the colours of the
// window's hints, borders and group titles.
struct ChartLook {
    QColor title;
    QColor text;
    QColor axis;
    QColor grid;
    QColor zero;
    // For the three legend entries that explain the mark shapes, so that they do not seem to
    // belong to one channel.
    QColor neutral_marker;
};

ChartLook chart_look(bool dark) {
    if (dark) {
        return {QColor(0x9d, 0xc6, 0xe4), QColor(0xc9, 0xd6, 0xe2), QColor(0x6b, 0x77, 0x88),
                QColor(0x3a, 0x43, 0x52), QColor(0xc9, 0xd6, 0xe2), QColor(0x9f, 0xb2, 0xc4)};
    }
    return {QColor(0x1e, 0x4b, 0x67), QColor(0x41, 0x58, 0x6c), QColor(0x9a, 0xa8, 0xb6),
            QColor(0xe3, 0xe8, 0xee), QColor(0x41, 0x58, 0x6c), QColor(0x56, 0x73, 0x8a)};
}

// A tick text with places only where the ticks need them.
QString label_format(const QValueAxis* axis) {
    // Distance between two ticks: 0 to 100 with 6 ticks gives 20 and whole numbers, 0 to 2 with 5
    // ticks gives 0.5 and two places. Only the step is tested, not the start of the axis. The max
    // keeps a single tick from dividing by zero.
    const double step = (axis->max() - axis->min()) / std::max(1, axis->tickCount() - 1);
    return std::fabs(step - std::round(step)) < 1e-9 ? QStringLiteral("%.0f")
                                                     : QStringLiteral("%.2f");
}

}  // namespace

// The switch has no default, so the compiler can warn when a new channel lacks a style; the solid
// grey line below catches values outside the enumeration.
ChannelLineStyle channel_line_style(Channel channel, bool dark) {
    // Blue, vermilion and bluish green from a palette made to stay apart for
    // colour-blind eyes, lighter on the dark background; the dash tells them
    // apart even without colour.
    switch (channel) {
        case Channel::SHOP:
            return {dark ? QColor(0x56, 0xb4, 0xe9) : QColor(0x00, 0x72, 0xb2), Qt::SolidLine};
        case Channel::EBAY:
            return {dark ? QColor(0xe6, 0x9f, 0x00) : QColor(0xc0, 0x55, 0x00), Qt::DashLine};
        case Channel::AMAZON:
            return {dark ? QColor(0x3c, 0xc8, 0x96) : QColor(0x00, 0x7a, 0x5a), Qt::DashDotLine};
    }
    return {QColor(Qt::gray), Qt::SolidLine};
}

// Also fills the hollow break-even mark and rims the other marks, so these must be recoloured
// together with the background.
QColor chart_background(bool dark) { return dark ? QColor(0x24, 0x29, 0x33) : QColor(Qt::white); }

QString marker_tool_tip(Channel channel, CurveMarker marker, const CurvePoint& point) {
    const QString price = currency(point.sales_gross);
    const QString profit = currency(point.profit);
    switch (marker) {
        case CurveMarker::CURRENT:
            // The arg call with several strings replaces all places in one pass, so a percent sign
            // inside a label or price is not taken for a placeholder.
            return QStringLiteral("%1: aktueller Preis %2, Gewinn %3")
                .arg(label_of(channel), price, profit);
        case CurveMarker::BREAK_EVEN:
            // The profit is left out here, since the break-even price is named by the price alone.
            return QStringLiteral("%1: Break-even bei %2").arg(label_of(channel), price);
        case CurveMarker::TARGET:
            return QStringLiteral("%1: Zielpreis %2, Gewinn %3").arg(label_of(channel), price, profit);
    }
    return {};
}

QString point_tool_tip(Channel channel, const CurvePoint& point) {
    return QStringLiteral("%1: bei %2 Gewinn %3")
        .arg(label_of(channel), currency(point.sales_gross), currency(point.profit));
}

// The order of the steps matters: the axes join the chart before any series is attached to them,
// and every series exists before _apply_look and _refresh reach for it. The chart owns the axes
// and series, and the view owns the chart.
ProfitChart::ProfitChart(const ProfitCalculator& calculator, QString file_stem, bool large,
                         QWidget* parent)
    : QChartView(parent), _calculator(calculator), _file_stem(std::move(file_stem)),
      _price_end(CURVE_MINIMUM_END) {
    auto* chart = new QChart;
    setChart(chart);
    setRenderHint(QPainter::Antialiasing);
    setFrameShape(QFrame::NoFrame);
    // The wheel scrolls the page the chart sits on.
    pass_wheel_to_parent(this);
    setFocusPolicy(Qt::NoFocus);

    // The locale takes effect on the tick texts only together with setLocalizeNumbers; both are
    // needed for a decimal comma.
    chart->setLocale(QLocale(QLocale::German, QLocale::Germany));
    chart->setLocalizeNumbers(true);
    chart->setBackgroundRoundness(0);
    chart->setBackgroundPen(Qt::NoPen);
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    chart->setMargins(QMargins(6, 4, 10, 4));
    // The title also tells _apply_look later that this is the large chart, which gets thicker
    // lines.
    if (large) chart->setTitle(TITLE);
    QFont title_font = font();
    title_font.setBold(true);
    chart->setTitleFont(title_font);

    _price_axis = new QValueAxis(chart);
    _price_axis->setTitleText(QStringLiteral("Verkaufspreis brutto in €"));
    _profit_axis = new QValueAxis(chart);
    _profit_axis->setTitleText(QStringLiteral("Gewinn in €"));
    QFont small = font();
    // One point smaller than the widget's font but at least 7: 9 becomes 8, and 7.5 becomes 7. A
    // font sized in pixels reports -1 as its point size and so ends at 7 too.
    small.setPointSizeF(std::max(7.0, small.pointSizeF() - 1.0));
    for (QValueAxis* axis : {_price_axis, _profit_axis}) {
        axis->setLabelsFont(small);
        axis->setTitleFont(small);
    }
    chart->addAxis(_price_axis, Qt::AlignBottom);
    chart->addAxis(_profit_axis, Qt::AlignLeft);

    // A series must be in the chart before it can be attached to the chart's axes, hence addSeries
    // first.
    const auto attach = [chart, this](QXYSeries* series) {
        chart->addSeries(series);
        series->attachAxis(_price_axis);
        series->attachAxis(_profit_axis);
    };
    // Added first, so that the channels' lines and marks are drawn over it.
    _zero_line = new QLineSeries(chart);
    attach(_zero_line);

    for (const Channel channel : enum_members<Channel>()) {
        // Every channel gets its line and three marks here, with or without data, so line_series
        // and marker_series find an entry for each one. _refresh only fills, shows or hides them.
        ChannelSeries& series = _series[channel];
        series.line = new QLineSeries(chart);
        series.line->setName(label_of(channel));
        attach(series.line);
        connect(series.line, &QLineSeries::hovered, this,
                [this, channel](const QPointF& point, bool state) {
                    // The signal also comes with false when the pointer leaves the line; only
                    // entering shows a tip.
                    if (!state) return;
                    // Looked up at the time of the hover, since _refresh replaces the curves and a
                    // pointer kept from here would dangle.
                    const ProfitCurve* drawn = curve(channel);
                    if (drawn == nullptr || drawn->points.empty()) return;
                    // The computed point nearest to the pointer.
                    const auto nearest = std::min_element(
                        drawn->points.begin(), drawn->points.end(),
                        [&point](const CurvePoint& a, const CurvePoint& b) {
                            // Only the distance in price counts, not the height: with points at 10
                            // and 20 and the pointer at 14, the distances are 4 and 6 and the
                            // point at 10 is shown. On a tie the earlier point wins.
                            return std::fabs(to_double(a.sales_gross) - point.x()) <
                                   std::fabs(to_double(b.sales_gross) - point.x());
                        });
                    _show_tool_tip(point_tool_tip(channel, *nearest));
                });
        for (const CurveMarker marker : MARKERS) {
            auto* scatter = new QScatterSeries(chart);
            scatter->setMarkerSize(MARKER_SIZE);
            series.markers[index_of(marker)] = scatter;
            attach(scatter);
            connect(scatter, &QScatterSeries::hovered, this,
                    [this, channel, marker](const QPointF&, bool state) {
                        if (!state) return;
                        const ProfitCurve* drawn = curve(channel);
                        if (drawn == nullptr) return;
                        const std::optional<CurvePoint>& point =
                            marker == CurveMarker::CURRENT      ? drawn->current
                            : marker == CurveMarker::BREAK_EVEN ? drawn->break_even
                                                                : drawn->target;
                        // A curve may lack any of its marks, and then there is no tip.
                        if (point) _show_tool_tip(marker_tool_tip(channel, marker, *point));
                    });
        }
    }
    // Three entries that explain the marks, drawn in a neutral colour.
    for (const CurveMarker marker : MARKERS) {
        // These series never receive points; they exist for their legend entries, and _refresh
        // shows them only while some line is drawn.
        auto* legend_entry = new QScatterSeries(chart);
        legend_entry->setName(QString::fromUtf8(MARKER_LEGEND[index_of(marker)]));
        legend_entry->setMarkerSize(MARKER_SIZE);
        _legend_markers[index_of(marker)] = legend_entry;
        attach(legend_entry);
    }

    QLegend* legend = chart->legend();
    legend->setAlignment(large ? Qt::AlignRight : Qt::AlignBottom);
    // Makes the legend show each mark's own shape, without which the three neutral entries could
    // not explain the shapes.
    legend->setMarkerShape(QLegend::MarkerShapeFromSeries);
    legend->setFont(small);

    // Both need the complete set of series. With no lines yet, _refresh hides everything but the
    // zero line and gives the axes a first range.
    _apply_look();
    _refresh();
}

ProfitChart::~ProfitChart() = default;

// The connection ends by itself when context is destroyed, so the callback does not outlive it.
void ProfitChart::on_image_saved(QObject* context, std::function<void(const QString&)> saved) {
    connect(this, &ProfitChart::image_saved, context, std::move(saved));
}

// Replaces all lines at once; a channel missing from the new ones disappears from the chart. While
// the widget is hidden, curve() and the series keep their former content until the next showEvent
// or image().
void ProfitChart::set_lines(std::vector<ProfitChartLine> lines) {
    _lines = std::move(lines);
    _stale = true;
    if (isVisible()) _refresh();
}

// Null for a channel without a line. The pointer holds only until the next _refresh, which builds
// a new map even for curves it keeps.
const ProfitCurve* ProfitChart::curve(Channel channel) const {
    const auto found = _curves.find(channel);
    return found == _curves.end() ? nullptr : &found->second;
}

QLineSeries* ProfitChart::line_series(Channel channel) const { return _series.at(channel).line; }

QScatterSeries* ProfitChart::marker_series(Channel channel, CurveMarker marker) const {
    return _series.at(channel).markers[index_of(marker)];
}

// Rebuilds the curves from _lines, then brings the series, the legend and the axes in line with
// them. Unchanged curves are moved over rather than computed again.
void ProfitChart::_refresh() {
    _stale = false;
    std::vector<CurveMarkerPrices> marked;
    for (const ProfitChartLine& line : _lines) marked.push_back(line.markers);
    // One common end for all lines, taken from all their marks. A changed mark on one line can
    // therefore move the end and make every other line be computed again.
    _price_end = curve_price_end(marked);

    std::map<Channel, ProfitCurve> curves;
    for (const ProfitChartLine& line : _lines) {
        // A line computed from the same input, marks and axis is kept.
        const auto before = _computed_from.find(line.channel);
        const auto kept = _curves.find(line.channel);
        if (before != _computed_from.end() && kept != _curves.end() &&
            before->second.first.input == line.input &&
            before->second.first.markers.current == line.markers.current &&
            before->second.first.markers.break_even == line.markers.break_even &&
            before->second.first.markers.target == line.markers.target &&
            before->second.second == _price_end) {
            // Moving out is fine because the old map is replaced as a whole right after this loop.
            curves.emplace(line.channel, std::move(kept->second));
        } else {
            curves.emplace(line.channel,
                           profit_curve(_calculator, line.input, _price_end, line.markers));
        }
    }
    _curves = std::move(curves);
    // Remembers what each curve was computed from, including the axis end, for the comparison in
    // the next run. emplace keeps the first entry of a channel, here as in the curves above, so
    // the two maps stay matched if a channel is listed twice.
    _computed_from.clear();
    for (const ProfitChartLine& line : _lines) {
        if (_curves.count(line.channel) != 0) {
            _computed_from.emplace(line.channel, std::make_pair(line, _price_end));
        }
    }

    // Qt Charts lays out again whatever is touched: only what changed is set.
    bool shown_changed = false;
    // Sets points and visibility, each only if different; an empty list hides the series. It
    // records only visibility changes, as those are what bring legend entries back.
    const auto show = [&shown_changed](QXYSeries* series, const QList<QPointF>& points) {
        if (series->points() != points) series->replace(points);
        if (series->isVisible() != !points.isEmpty()) {
            series->setVisible(!points.isEmpty());
            shown_changed = true;
        }
    };
    bool any_line = false;
    // Goes over all channels, not just those in _lines, so that a channel that dropped out gets
    // empty points and is hidden.
    for (auto& [channel, series] : _series) {
        const ProfitCurve* drawn = curve(channel);
        QList<QPointF> points;
        if (drawn != nullptr) {
            points.reserve(static_cast<qsizetype>(drawn->points.size()));
            for (const CurvePoint& point : drawn->points) {
                points.append(QPointF(to_double(point.sales_gross), to_double(point.profit)));
            }
        }
        any_line = any_line || !points.isEmpty();
        show(series.line, points);
        for (const CurveMarker marker : MARKERS) {
            std::optional<CurvePoint> point;
            if (drawn != nullptr) {
                point = marker == CurveMarker::CURRENT      ? drawn->current
                        : marker == CurveMarker::BREAK_EVEN ? drawn->break_even
                                                            : drawn->target;
            }
            // Zero or one point; without a mark the list stays empty and show hides the series.
            QList<QPointF> mark;
            if (point) mark.append(QPointF(to_double(point->sales_gross), to_double(point->profit)));
            show(series.markers[index_of(marker)], mark);
        }
    }
    for (QScatterSeries* entry : _legend_markers) {
        if (entry->isVisible() != any_line) {
            entry->setVisible(any_line);
            shown_changed = true;
        }
    }
    if (shown_changed) {
        // A series shown again shows its legend entry again: only the lines
        // and the three neutral marks have one.
        QLegend* legend = chart()->legend();
        // This has to come after all visibility changes above, or a series shown later would bring
        // its entry back.
        for (QLegendMarker* entry : legend->markers(_zero_line)) entry->setVisible(false);
        for (const auto& [channel, series] : _series) {
            for (QScatterSeries* scatter : series.markers) {
                for (QLegendMarker* entry : legend->markers(scatter)) entry->setVisible(false);
            }
        }
    }
    // Last, because it reads the new _curves and _price_end.
    _update_axes();
}

void ProfitChart::_update_axes() {
    // Both limits start at zero, so the zero line is in range even if all profits lie on one side
    // of it.
    double low = 0.0;
    double high = 0.0;
    for (const auto& [channel, drawn] : _curves) {
        for (const CurvePoint& point : drawn.points) {
            const double profit = to_double(point.profit);
            low = std::min(low, profit);
            high = std::max(high, profit);
        }
    }
    // Keeps a flat or empty chart from a range of no height: profits from 0 to 0.4 give -0.5 to
    // 0.9, and no data gives -0.5 to 0.5.
    if (high - low < 1.0) {
        low -= 0.5;
        high += 0.5;
    }
    const double padding = (high - low) * 0.05;
    const double end = to_double(_price_end);
    // The axes' nice ranges for these figures; set only when they differ,
    // since every new range lays out all tick texts again.
    const auto set_range = [](QValueAxis* axis, int ticks, double from, double to) {
        // The rounding is tried on an axis outside the chart, so it causes no layout there. The
        // real axis cannot be compared with the raw figures, since it holds the already rounded
        // ones.
        QValueAxis probe;
        probe.setTickCount(ticks);
        probe.setRange(from, to);
        probe.applyNiceNumbers();
        if (probe.min() == axis->min() && probe.max() == axis->max() &&
            probe.tickCount() == axis->tickCount()) {
            return;
        }
        axis->setRange(probe.min(), probe.max());
        axis->setTickCount(probe.tickCount());
        // After range and tick count, because label_format works out the step from both.
        axis->setLabelFormat(label_format(axis));
    };
    set_range(_price_axis, 6, 0.0, end);
    // With profits from -2 to 8 the padding is 0.5 and the range -2.5 to 8.5 before rounding. A
    // low of exactly zero gets no padding, so a chart without losses is not extended below zero.
    set_range(_profit_axis, 5, low < 0.0 ? low - padding : low, high + padding);
    // The zero line has to span the rounded axis, so its ends are taken after the price axis is
    // set.
    const QList<QPointF> zero{{_price_axis->min(), 0.0}, {_price_axis->max(), 0.0}};
    if (_zero_line->points() != zero) _zero_line->replace(zero);
}

// Recolours everything that depends on the look and touches no data. Reads the palette and stores
// the result in _dark, which changeEvent compares against.
void ProfitChart::_apply_look() {
    // Lightness runs from 0 to 255, so a window colour in the lower half counts as dark.
    // changeEvent uses the same test, and the two must stay alike.
    const bool dark = palette().color(QPalette::Window).lightness() < 128;
    _dark = dark;
    const ChartLook look = chart_look(dark);
    const QColor background = chart_background(dark);
    setBackgroundBrush(background);
    chart()->setBackgroundBrush(background);
    chart()->setTitleBrush(look.title);
    chart()->legend()->setLabelColor(look.text);
    for (QValueAxis* axis : {_price_axis, _profit_axis}) {
        axis->setLabelsColor(look.text);
        axis->setTitleBrush(look.text);
        axis->setLinePenColor(look.axis);
        axis->setGridLineColor(look.grid);
        axis->setMinorGridLineVisible(false);
    }
    QPen zero(look.zero);
    zero.setWidthF(1.2);
    _zero_line->setPen(zero);

    // Only the large chart has a title, so an empty one means the small chart.
    const qreal width = chart()->title().isEmpty() ? 2.0 : 2.5;
    for (auto& [channel, series] : _series) {
        const ChannelLineStyle style = channel_line_style(channel, dark);
        QPen pen(style.color);
        pen.setWidthF(width);
        pen.setStyle(style.dash);
        pen.setCapStyle(Qt::FlatCap);
        series.line->setPen(pen);
        for (const CurveMarker marker : MARKERS) {
            QScatterSeries* scatter = series.markers[index_of(marker)];
            // The current price filled, the break-even price hollow, the
            // target price a filled triangle; each with a rim that keeps it
            // apart from the line.
            scatter->setMarkerShape(marker == CurveMarker::CURRENT ? QScatterSeries::MarkerShapeCircle
                                    : marker == CurveMarker::BREAK_EVEN
                                        ? QScatterSeries::MarkerShapeRotatedRectangle
                                        : QScatterSeries::MarkerShapeTriangle);
            // Filling with the background colour makes the mark look hollow while still covering
            // the line beneath it; the rim then carries the channel's colour.
            scatter->setColor(marker == CurveMarker::BREAK_EVEN ? background : style.color);
            QPen rim(marker == CurveMarker::BREAK_EVEN ? style.color : background);
            rim.setWidthF(marker == CurveMarker::BREAK_EVEN ? 2.0 : 1.5);
            scatter->setPen(rim);
        }
    }
    for (const CurveMarker marker : MARKERS) {
        QScatterSeries* entry = _legend_markers[index_of(marker)];
        // Copied from a channel's mark, so the shapes are decided in one place. The loop above
        // must have set them already; any channel would do, as all use the same shapes.
        entry->setMarkerShape(marker_series(Channel::SHOP, marker)->markerShape());
        entry->setColor(marker == CurveMarker::BREAK_EVEN ? background : look.neutral_marker);
        QPen rim(marker == CurveMarker::BREAK_EVEN ? look.neutral_marker : background);
        rim.setWidthF(marker == CurveMarker::BREAK_EVEN ? 2.0 : 1.5);
        entry->setPen(rim);
    }
}

void ProfitChart::showEvent(QShowEvent* event) {
    QChartView::showEvent(event);
    // Catches up on lines that set_lines received while the chart was hidden.
    if (_stale) _refresh();
}

void ProfitChart::changeEvent(QEvent* event) {
    QChartView::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        const bool dark = palette().color(QPalette::Window).lightness() < 128;
        // A change that stays on the same side, such as from one light palette to another, leaves
        // the colours alone.
        if (dark != _dark) _apply_look();
    }
}

void ProfitChart::_show_tool_tip(const QString& text) {
    // The text is also stored as the widget's tool tip, where it stays until the next hover
    // replaces it.
    setToolTip(text);
    QToolTip::showText(QCursor::pos(), text, this);
}

void ProfitChart::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    QAction* save = menu.addAction(SAVE_ACTION_TEXT);
    connect(save, &QAction::triggered, this, [this] { _handle_save(); });
    // Runs until the menu is closed, so the local menu outlives its action's signal, and
    // _handle_save finishes before this call returns.
    menu.exec(event->globalPos());
    event->accept();
}

QImage ProfitChart::image() {
    // A chart that was never shown may still hold old lines, and the picture must not.
    if (_stale) _refresh();
    return grab().toImage();
}

// Throws when encoding fails; _handle_save turns that into a message, other callers have to catch
// it themselves. The picture is encoded in memory before the writer is created, so a failed
// encoding does not touch the file at path.
void ProfitChart::save_png(const QString& path) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image().save(&buffer, "PNG")) {
        throw std::runtime_error("Das Bild ließ sich nicht als PNG kodieren.");
    }
    AtomicFileWriter writer(std::filesystem::path(path.toStdString()));
    writer.write(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    writer.commit();
}

void ProfitChart::_handle_save() {
    const QString title = QStringLiteral("Als PNG speichern");
    QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // The system may name no pictures folder, or one that does not exist; the dialog then starts
    // in the home folder.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = QDir::homePath();
    // The single quotes mark literal text; without them letters such as the h in "png"-style names
    // or the m in others would be read as parts of the time. A stem "abc" gives
    // "gewinnkurve-abc-", the day, a hyphen, the time and ".png".
    const QString name = QDateTime::currentDateTime().toString(
        QStringLiteral("'gewinnkurve-%1-'yyyyMMdd-HHmmss'.png'").arg(_file_stem));
    QString chosen = dialogs().get_save_file_name(this, title, QDir(folder).filePath(name),
                                                  QStringLiteral("PNG-Bild (*.png)"));
    // An empty name means the dialog was cancelled.
    if (chosen.isEmpty()) return;
    // A name typed without an extension gets ".png"; the dialog asked about
    // replacing the name as typed only.
    if (QFileInfo(chosen).suffix().isEmpty()) {
        // "bild" and "bild." both become "bild.png". A name with some other extension is kept as
        // typed, though the content is still PNG.
        chosen += chosen.endsWith(u'.') ? QStringLiteral("png") : QStringLiteral(".png");
        if (QFileInfo::exists(chosen) &&
            !dialogs().ask_yes_no(this, title,
                                  QStringLiteral("Die Datei '%1' existiert bereits. Soll sie "
                                                 "überschrieben werden?")
                                      .arg(QFileInfo(chosen).fileName()))) {
            return;
        }
    }
    try {
        save_png(chosen);
    } catch (const std::exception& error) {
        dialogs().show_critical(this, title, error_text(error));
        return;
    }
    // Reached only after the file was written; cancelling, declining to overwrite and errors all
    // return earlier.
    emit image_saved(chosen);
}

}  // namespace gewinnrechner

// The chart library's maker, looked up by its plain name once the library is
// loaded.
extern "C" gewinnrechner::MadeProfitChart gewinnrechner_make_profit_chart(
    const gewinnrechner::ProfitCalculator& calculator, const QString& file_stem, bool large, QWidget* parent) {
    // With a parent, Qt deletes the chart along with it; with a null parent the caller has to.
    auto* chart = new gewinnrechner::ProfitChart(calculator, file_stem, large, parent);
    // All three members refer to the one new chart, each through its own type, so it must be
    // deleted only once.
    return {chart, chart, chart};
}

// The window calls the maker through this type.
[[maybe_unused]] static constexpr gewinnrechner::ProfitChartMaker MAKER_AS_CALLED = &gewinnrechner_make_profit_chart;
