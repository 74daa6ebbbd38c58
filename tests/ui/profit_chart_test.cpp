// The profit charts: the comparison's lines and a channel tab's small chart,
// their points and marks against the calculator and the solver, tool tips
// under the pointer, following a typed input and the theme, the folded state
// kept by the main window, each chart made when it first comes into view, and
// saving as PNG from the context menu.

#include <QApplication>
#include <QContextMenuEvent>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMenu>
#include <QScatterSeries>
#include <QSignalSpy>
#include <QScrollArea>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QValueAxis>
#include <QtTest>
#include <filesystem>
#include <memory>

#include "domain/calculator.h"
#include "domain/profit_curve.h"
#include "domain/target_price.h"
#include "fake_dialogs.h"
#include "storage/repository.h"
#include "ui/channel/channel_profit_chart.h"
#include "ui/channel/channel_tab.h"
#include "ui/comparison/comparison_tab.h"
#include "ui/window/main_window.h"
#include "ui/charts/profit_chart.h"
#include "ui/target_price/target_price_box.h"
#include "ui/common/theme.h"

using namespace gewinnrechner;

namespace {

Decimal d(const char* text) { return Decimal::parse(text); }
double real(const Decimal& value) { return QByteArray::fromStdString(value.to_string()).toDouble(); }

const ProfitCalculator CALCULATOR;
const PriceTarget BREAK_EVEN{TargetKind::PROFIT_EUR, Decimal(0)};

CalculationInput shop_input() {
    return {.channel = Channel::SHOP, .purchase_net = d("7.50"), .shipping_cost = d("4.20"),
            .sales_gross = d("19.90"), .vat_rate_percent = d("19.00"),
            .shipping_charge_gross = d("4.90"), .paypal_percent_fee = d("2.99"),
            .paypal_fixed_fee = d("0.39")};
}

CalculationInput ebay_input() {
    return {.channel = Channel::EBAY, .purchase_net = d("10.00"), .shipping_cost = d("5.49"),
            .sales_gross = d("29.90"), .vat_rate_percent = d("19.00"),
            .shipping_charge_gross = d("5.00"), .platform_percent_fee = d("12.00"),
            .platform_fixed_fee = d("0.45"), .ad_percent_fee = d("3.00")};
}

// The line drawn for a channel equals the calculator's profit at each
// price, and its points are whole cents.
void verify_line(ProfitChart* chart, Channel channel, const CalculationInput& input) {
    const QList<QPointF> points = chart->line_series(channel)->points();
    QVERIFY(points.size() >= 100);
    QVERIFY(points.size() <= CURVE_POINT_LIMIT);
    QVERIFY(chart->line_series(channel)->isVisible());
    for (const QPointF& point : points) {
        const double cents = point.x() * 100.0;
        QVERIFY2(std::abs(cents - std::round(cents)) < 1e-6, qPrintable(QString::number(point.x())));
        const Decimal price = Decimal::from_parts(
            false, static_cast<DecimalCoefficient>(std::llround(cents)), -2);
        const CalculationResult result = CALCULATOR.calculate(with_sales_gross(input, price));
        QCOMPARE(point.y(), real(result.profit_eur));
    }
}

QPointF marker_point(ProfitChart* chart, Channel channel, CurveMarker marker) {
    const QList<QPointF> points = chart->marker_series(channel, marker)->points();
    return points.size() == 1 ? points.front() : QPointF(-1, -1);
}

// Where a chart value lies in the view's viewport.
QPoint viewport_position(ProfitChart* chart, const QPointF& value, QAbstractSeries* series) {
    const QPointF in_chart = chart->chart()->mapToPosition(value, series);
    return chart->mapFromScene(chart->chart()->mapToScene(in_chart));
}

// Right-clicks the chart and picks the menu's entry once it is open.
void save_from_context_menu(ProfitChart* chart) {
    QString entry;
    QTimer::singleShot(0, chart, [&entry] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) return;
        QAction* action = menu->actions().value(0);
        entry = action ? action->text() : QString();
        if (action) action->trigger();
        menu->close();
    });
    const QPoint position = chart->viewport()->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, position, chart->viewport()->mapToGlobal(position));
    QApplication::sendEvent(chart->viewport(), &event);
    QCOMPARE(entry, QStringLiteral("Als PNG speichern …"));
}

}  // namespace

class ProfitChartTest : public QObject {
    Q_OBJECT

private slots:
    void init() { apply_theme(*qApp, QStringLiteral("light")); }

    // Shop and eBay report inputs, Amazon none: two lines of the
    // calculator's figures, marks at the table's (the solver's) prices, and
    // an axis from 0 € to 1,5 times the highest current or target price.
    void comparison_draws_a_line_per_channel_with_inputs() {
        ComparisonTab tab;
        tab.resize(1100, 800);
        tab.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tab));
        tab.update_channel(Channel::SHOP, shop_input(), CALCULATOR.calculate(shop_input()));
        tab.update_channel(Channel::EBAY, ebay_input(), CALCULATOR.calculate(ebay_input()));
        ProfitChart* chart = tab.profit_chart;

        verify_line(chart, Channel::SHOP, shop_input());
        verify_line(chart, Channel::EBAY, ebay_input());
        QVERIFY(!chart->line_series(Channel::AMAZON)->isVisible());
        QVERIFY(chart->line_series(Channel::AMAZON)->points().isEmpty());
        QVERIFY(chart->curve(Channel::AMAZON) == nullptr);

        const TargetGoal goal = tab.goal_editor->goal();
        for (const auto& [channel, input] :
             {std::pair{Channel::SHOP, shop_input()}, std::pair{Channel::EBAY, ebay_input()}}) {
            const Decimal break_even = *solve_target_price(CALCULATOR, input, BREAK_EVEN).sales_gross;
            const Decimal target =
                *solve_target_price(CALCULATOR, input, goal.target(), goal.ending).sales_gross;
            QCOMPARE(marker_point(chart, channel, CurveMarker::BREAK_EVEN).x(), real(break_even));
            QCOMPARE(marker_point(chart, channel, CurveMarker::TARGET).x(), real(target));
            QCOMPARE(marker_point(chart, channel, CurveMarker::CURRENT),
                     QPointF(real(input.sales_gross),
                             real(CALCULATOR.calculate(input).profit_eur)));
        }
        // eBay's target price 22,25 € is below its current 29,90 €.
        QCOMPARE(chart->price_end(), d("44.85"));
        QVERIFY(chart->price_axis()->min() == 0.0);
        QVERIFY(chart->price_axis()->max() >= 44.85);
        // The profit axis holds every point of both lines.
        for (Channel channel : {Channel::SHOP, Channel::EBAY}) {
            for (const QPointF& point : chart->line_series(channel)->points()) {
                QVERIFY(point.y() >= chart->profit_axis()->min());
                QVERIFY(point.y() <= chart->profit_axis()->max());
            }
        }
        // The legend names the lines and the three marks, nothing else.
        QStringList legend;
        for (QLegendMarker* entry : chart->chart()->legend()->markers()) {
            if (entry->isVisible()) legend << entry->label();
        }
        QCOMPARE(legend, (QStringList{"Eigener Shop", "eBay", "Aktueller Preis", "Break-even-Preis",
                                      "Zielpreis"}));

        // A goal changed in the comparison moves the target marks.
        tab.goal_editor->value_input->setFocus();
        tab.goal_editor->value_input->selectAll();
        QTest::keyClicks(tab.goal_editor->value_input, QStringLiteral("10,00"));
        const Decimal new_target =
            *solve_target_price(CALCULATOR, ebay_input(), {TargetKind::PROFIT_EUR, d("10.00")})
                 .sales_gross;
        QCOMPARE(marker_point(chart, Channel::EBAY, CurveMarker::TARGET).x(), real(new_target));

        // An input the calculator rejects at every price has no line.
        const CalculationInput rejected{.channel = Channel::EBAY, .purchase_net = d("10.00"),
                                        .shipping_cost = d("5.49"), .sales_gross = d("29.90"),
                                        .vat_rate_percent = d("100.00")};
        tab.update_channel(Channel::EBAY, rejected, std::nullopt);
        QVERIFY(!chart->line_series(Channel::EBAY)->isVisible());
        verify_line(chart, Channel::SHOP, shop_input());
    }

    // A hidden comparison computes nothing; it catches up when shown.
    void hidden_chart_catches_up_when_shown() {
        ComparisonTab tab;
        tab.update_channel(Channel::SHOP, shop_input(), CALCULATOR.calculate(shop_input()));
        QVERIFY(tab.profit_chart->curve(Channel::SHOP) == nullptr);
        tab.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tab));
        verify_line(tab.profit_chart, Channel::SHOP, shop_input());
    }

    // The pointer over a mark or the line shows the exact figures.
    void tool_tips_give_the_exact_figures() {
        ComparisonTab tab;
        tab.resize(1100, 800);
        tab.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tab));
        tab.update_channel(Channel::EBAY, ebay_input(), CALCULATOR.calculate(ebay_input()));
        ProfitChart* chart = tab.profit_chart;
        QCoreApplication::processEvents();

        const struct {
            CurveMarker marker;
            QString text;
        } cases[] = {
            {CurveMarker::BREAK_EVEN, QStringLiteral("eBay: Break-even bei 17,93 €")},
            {CurveMarker::TARGET, QStringLiteral("eBay: Zielpreis 22,25 €, Gewinn 3,00 €")},
            {CurveMarker::CURRENT, QStringLiteral("eBay: aktueller Preis 29,90 €, Gewinn 8,32 €")},
        };
        for (const auto& c : cases) {
            QScatterSeries* series = chart->marker_series(Channel::EBAY, c.marker);
            const QPoint position = viewport_position(chart, marker_point(chart, Channel::EBAY, c.marker), series);
            QTest::mouseMove(chart->viewport(), position + QPoint(30, 30));
            QTest::mouseMove(chart->viewport(), position);
            QCOMPARE(chart->toolTip(), c.text);
        }
    }

    // Typing into a channel tab moves its small chart: the line is the
    // calculator's for the new input, the current mark at the typed price,
    // the other marks at the "Zielpreis" box's prices.
    void channel_chart_follows_a_typed_input() {
        CalculationTab tab(Channel::EBAY, CALCULATOR, d("19.00"));
        tab.resize(1160, 1400);
        tab.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tab));
        tab.restore_calculation_input(ebay_input());
        ChannelProfitChart* panel = tab.profit_chart;
        QVERIFY(panel->is_collapsed());
        // Folded from the start, the chart is not even made.
        QVERIFY(panel->chart == nullptr);

        QSignalSpy folded(panel, &ChannelProfitChart::collapsed_changed);
        QTest::mouseClick(panel->toggle_button, Qt::LeftButton);
        QCOMPARE(folded.count(), 1);
        QCOMPARE(folded.front().front().toBool(), false);
        QVERIFY(panel->chart->isVisible());
        verify_line(panel->chart, Channel::EBAY, ebay_input());

        tab.purchase_input->setFocus();
        tab.purchase_input->selectAll();
        QTest::keyClicks(tab.purchase_input, QStringLiteral("12,50"));
        tab.sales_gross_input->setFocus();
        tab.sales_gross_input->selectAll();
        QTest::keyClicks(tab.sales_gross_input, QStringLiteral("34,90"));
        const CalculationInput typed = *tab.current_input();
        QCOMPARE(typed.purchase_net, d("12.50"));
        verify_line(panel->chart, Channel::EBAY, typed);
        QCOMPARE(marker_point(panel->chart, Channel::EBAY, CurveMarker::CURRENT),
                 QPointF(34.90, real(tab.current_result()->profit_eur)));
        QCOMPARE(marker_point(panel->chart, Channel::EBAY, CurveMarker::BREAK_EVEN).x(),
                 real(*tab.target_price_box->break_even_result().sales_gross));
        QCOMPARE(marker_point(panel->chart, Channel::EBAY, CurveMarker::TARGET).x(),
                 real(*tab.target_price_box->target_result().sales_gross));

        // Folded again, the chart is hidden and the state leaves once more.
        QTest::mouseClick(panel->toggle_button, Qt::LeftButton);
        QVERIFY(!panel->chart->isVisible());
        QCOMPARE(folded.count(), 2);
        QCOMPARE(folded.back().front().toBool(), true);
    }

    // The theme switches the chart's colours: every channel's line reads on
    // the chart's background in both looks, and the dash tells them apart.
    void chart_follows_the_theme() {
        ComparisonTab tab;
        tab.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tab));
        tab.update_channel(Channel::SHOP, shop_input(), CALCULATOR.calculate(shop_input()));
        ProfitChart* chart = tab.profit_chart;
        for (const bool dark : {true, false, true}) {
            apply_theme(*qApp, dark ? QStringLiteral("dark") : QStringLiteral("light"));
            QCoreApplication::processEvents();
            QCOMPARE(chart->is_dark(), dark);
            QCOMPARE(chart->chart()->backgroundBrush().color(), chart_background(dark));
            QList<Qt::PenStyle> dashes;
            for (Channel channel : enum_members<Channel>()) {
                const ChannelLineStyle style = channel_line_style(channel, dark);
                QCOMPARE(chart->line_series(channel)->pen().color(), style.color);
                QCOMPARE(chart->line_series(channel)->pen().style(), style.dash);
                QVERIFY2(contrast_ratio(style.color, chart_background(dark)) >= 3.0,
                         qPrintable(style.color.name()));
                QVERIFY(!dashes.contains(style.dash));
                dashes << style.dash;
            }
            QVERIFY(contrast_ratio(chart->price_axis()->labelsColor(), chart_background(dark)) >=
                    MINIMUM_TEXT_CONTRAST);
        }
    }

    // "Als PNG speichern …": a name without extension gets ".png", the file
    // is a PNG of the chart, written whole; a folder that does not exist
    // gives a German error box and no file.
    void saves_a_png_from_the_context_menu() {
        FakeDialogs fake;
        ScopedDialogProvider provider(fake);
        QTemporaryDir dir;
        ComparisonTab tab;
        tab.resize(900, 700);
        tab.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tab));
        tab.update_channel(Channel::SHOP, shop_input(), CALCULATOR.calculate(shop_input()));
        ProfitChart* chart = tab.profit_chart;
        QSignalSpy saved(chart, &ProfitChart::image_saved);

        fake.save_file_answers.push_back(dir.filePath(QStringLiteral("kurve")));
        save_from_context_menu(chart);
        const QList<FakeDialogs::Shown> asked = fake.of_kind(QStringLiteral("save"));
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.front().title, QStringLiteral("Als PNG speichern"));
        QVERIFY(asked.front().text.contains(QStringLiteral("gewinnkurve-vergleich-")));
        QVERIFY(asked.front().text.endsWith(QStringLiteral(".png|PNG-Bild (*.png)")));
        const QString written = dir.filePath(QStringLiteral("kurve.png"));
        QCOMPARE(saved.count(), 1);
        QCOMPARE(saved.front().front().toString(), written);
        QImage image;
        QVERIFY(image.load(written, "PNG"));
        QCOMPARE(image.size(), chart->size() * chart->devicePixelRatio());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("kurve.png")});

        fake.save_file_answers.push_back(dir.filePath(QStringLiteral("fehlt/kurve.png")));
        save_from_context_menu(chart);
        const QList<FakeDialogs::Shown> errors = fake.of_kind(QStringLiteral("critical"));
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors.front().title, QStringLiteral("Als PNG speichern"));
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("fehlt/kurve.png"))));
        QCOMPARE(saved.count(), 1);
    }

    // The main window keeps each tab's folded state as a setting and opens
    // the tab that way again; a saved image is confirmed in the status bar.
    void main_window_keeps_the_folded_state() {
        QTemporaryDir dir;
        AppRepository repository(std::filesystem::path(dir.path().toStdString()));
        {
            MainWindow window(repository);
            window.show();
            ChannelProfitChart* panel = window.channel_tab(Channel::EBAY)->profit_chart;
            window.tab_widget->setCurrentWidget(window.channel_tab(Channel::EBAY));
            QVERIFY(panel->is_collapsed());
            QTest::mouseClick(panel->toggle_button, Qt::LeftButton);
            QCOMPARE(repository.get_setting("profit_chart_collapsed_ebay"), std::optional<std::string>("false"));
            QVERIFY(!repository.get_setting("profit_chart_collapsed_shop"));

            emit panel->chart->image_saved(QStringLiteral("/tmp/kurve.png"));
            QCOMPARE(window.statusBar()->currentMessage(),
                     QStringLiteral("Diagramm gespeichert: /tmp/kurve.png."));
        }
        MainWindow again(repository);
        QVERIFY(!again.channel_tab(Channel::EBAY)->profit_chart->is_collapsed());
        QVERIFY(again.channel_tab(Channel::SHOP)->profit_chart->is_collapsed());
    }

    // The window makes a chart only when it comes into view: a channel's
    // when its panel is first unfolded, the comparison's when its page is
    // first opened. Each then draws the stored inputs' lines at once, the
    // comparison's for channels whose tabs were never opened too.
    void window_draws_each_chart_when_first_seen() {
        QTemporaryDir dir;
        AppRepository repository(std::filesystem::path(dir.path().toStdString()));
        repository.save_last_input(shop_input());
        repository.save_last_input(ebay_input());
        MainWindow window(repository);
        window.resize(1160, 900);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(window.channel_tab(Channel::SHOP)->profit_chart->chart == nullptr);
        QVERIFY(window.comparison_tab == nullptr);

        QTabBar* tabs = window.tab_widget->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        QCOMPARE(window.tab_widget->currentIndex(), 1);
        CalculationTab* ebay = window.channel_tab(Channel::EBAY);
        ChannelProfitChart* panel = ebay->profit_chart;
        QVERIFY(panel->chart == nullptr);
        ebay->result_scroll_area->ensureWidgetVisible(panel->toggle_button);
        QTest::mouseClick(panel->toggle_button, Qt::LeftButton);
        QVERIFY(panel->chart != nullptr);
        QVERIFY(panel->chart->isVisible());
        verify_line(panel->chart, Channel::EBAY, ebay_input());
        QCOMPARE(marker_point(panel->chart, Channel::EBAY, CurveMarker::CURRENT),
                 QPointF(29.90, real(CALCULATOR.calculate(ebay_input()).profit_eur)));
        QCOMPARE(marker_point(panel->chart, Channel::EBAY, CurveMarker::BREAK_EVEN).x(),
                 real(*ebay->target_price_box->break_even_result().sales_gross));
        // A saved image of the late-made chart is confirmed too.
        emit panel->chart->image_saved(QStringLiteral("/tmp/ebay.png"));
        QCOMPARE(window.statusBar()->currentMessage(), QStringLiteral("Diagramm gespeichert: /tmp/ebay.png."));

        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(MainWindow::COMPARISON_PAGE).center());
        QVERIFY(window.comparison_tab != nullptr);
        QVERIFY(!window.channel_tabs.contains(Channel::AMAZON));
        QCoreApplication::processEvents();
        ProfitChart* comparison = window.comparison_tab->profit_chart;
        verify_line(comparison, Channel::SHOP, shop_input());
        verify_line(comparison, Channel::EBAY, ebay_input());
        QVERIFY(comparison->curve(Channel::AMAZON) == nullptr);
        QCOMPARE(marker_point(comparison, Channel::SHOP, CurveMarker::CURRENT).x(), 19.90);
    }
};

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    ProfitChartTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "profit_chart_test.moc"
