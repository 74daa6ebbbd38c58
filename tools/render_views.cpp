// Renders the comparison tab and the history panel, filled with sample
// figures, to PNG files in the light and the dark theme:
//   render_views [output directory]
// Run with QT_QPA_PLATFORM=offscreen.

#include <QApplication>
#include <QLocale>
#include <QDir>
#include <QMainWindow>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextStream>
#include <vector>

#include "domain/calculator.h"
#include "domain/decimal.h"
#include "domain/models.h"
#include "ui/comparison/comparison_tab.h"
#include "ui/history/history_panel.h"
#include "ui/common/theme.h"

using namespace gewinnrechner;

namespace {

// Calculates three fixed inputs, one per channel, and shows the results in a comparison tab and a
// history panel, each in a window of its own, plus a third window with both views left empty. The
// history is built once and reused, while windows and widgets are created anew for each theme.
// render reports a failed write on stderr only and returns nothing, so the exit status is 0 either
// way.
Decimal d(const char* text) { return Decimal::parse(text); }

CalculationInput shop_input() {
    return CalculationInput{
        .channel = Channel::SHOP,
        .purchase_net = d("12.50"),
        .shipping_cost = d("4.10"),
        .sales_gross = d("29.99"),
        .vat_rate_percent = d("19.00"),
        .shipping_charge_gross = d("4.95"),
        .paypal_percent_fee = d("2.49"),
        .paypal_fixed_fee = d("0.35"),
        .product_name = "Futternapf Edelstahl",
    };
}

// Purchase, shipping, price and shipping charge equal those of shop_input, so the two columns of
// the comparison differ through their fees alone. Keep both in step when changing a figure.
CalculationInput ebay_input() {
    return CalculationInput{
        .channel = Channel::EBAY,
        .purchase_net = d("12.50"),
        .shipping_cost = d("4.10"),
        .sales_gross = d("29.99"),
        .vat_rate_percent = d("19.00"),
        .shipping_charge_gross = d("4.95"),
        .platform_percent_fee = d("11.00"),
        .platform_fixed_fee = d("0.35"),
        .ad_percent_fee = d("3.00"),
    };
}

// Amounts in the thousands and a long product name with umlauts show how columns cope with wide
// content.
CalculationInput amazon_input() {
    return CalculationInput{
        .channel = Channel::AMAZON,
        .purchase_net = d("1012.50"),
        .shipping_cost = d("4.60"),
        .sales_gross = d("1299.00"),
        .vat_rate_percent = d("19.00"),
        .platform_percent_fee = d("15.00"),
        .ad_fixed_cost = d("25.00"),
        .product_name = "Kratzbaum XXL mit Hängematte und Höhle",
    };
}

void render(QWidget& widget, const QString& path) {
    widget.show();
    // Runs the pending layout and paint events before the picture is taken.
    QApplication::processEvents();
    if (!widget.grab().save(path)) {
        QTextStream(stderr) << "cannot write " << path << '\n';
    } else {
        QTextStream(stdout) << path << '\n';
    }
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // Set before any widget exists, because widgets take over the default locale on creation.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QDir output(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath());
    QDir().mkpath(output.path());

    const ProfitCalculator calculator;
    const std::vector<CalculationInput> inputs{shop_input(), ebay_input(), amazon_input()};

    std::vector<SavedCalculation> history;
    // Listed newest first, while inputs runs from shop to Amazon.
    const LocalDateTime times[] = {{2026, 3, 5, 9, 5, 41}, {2026, 3, 4, 17, 30, 2}, {2026, 2, 28, 8, 0, 0}};
    // Counts down so that the newest entry comes first: i = 2 gives the Amazon input, times[0] (5
    // March) and id 3; i = 0 gives the shop input, times[2] (28 February) and id 1. Ids and dates
    // thus fall together down the list.
    for (int i = 2; i >= 0; --i) {
        history.push_back(SavedCalculation{
            .created_at = times[2 - i],
            .calculation_input = inputs[static_cast<std::size_t>(i)],
            .calculation_result = calculator.calculate(inputs[static_cast<std::size_t>(i)]),
            .calculation_id = i + 1,
        });
    }

    for (const auto& [key, label] : THEME_OPTIONS) {
        // Skipped, so pictures are made only for the themes named outright.
        if (key == "system") continue;
        // The length is passed along because a string view need not end in a null character.
        const QString theme = QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
        apply_theme(application, theme);

        QMainWindow comparison_window;
        comparison_window.setStyleSheet(build_stylesheet(theme));
        auto* tabs = new QTabWidget;
        // Empty pages stand in for the channel tabs. Taking them from the enum keeps the tab bar
        // in line when a channel is added.
        for (const Channel channel : enum_members<Channel>()) {
            const std::string_view name = CHANNEL_LABELS[channel];
            tabs->addTab(new QWidget, QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
        }
        auto* comparison = new ComparisonTab;
        tabs->addTab(comparison, QStringLiteral("Vergleich"));
        tabs->setCurrentWidget(comparison);
        for (const CalculationInput& input : inputs) {
            // The result is calculated from the same input that is passed beside it, so the
            // figures and the profit shown belong together.
            comparison->update_channel(input.channel, input, calculator.calculate(input));
        }
        comparison_window.setCentralWidget(tabs);
        comparison_window.resize(860, 520);
        render(comparison_window, output.filePath(QStringLiteral("comparison_%1.png").arg(theme)));

        QMainWindow history_window;
        history_window.setStyleSheet(build_stylesheet(theme));
        auto* panel = new HistoryPanel;
        panel->set_calculations(history);
        // Has to follow set_calculations, since an empty table has no row to select. Rows count
        // from 0, so this marks the second one.
        panel->table->selectRow(1);
        history_window.setCentralWidget(panel);
        history_window.resize(1000, 340);
        render(history_window, output.filePath(QStringLiteral("history_%1.png").arg(theme)));

        // The first start: no figures, no saved calculations.
        QMainWindow empty_window;
        empty_window.setStyleSheet(build_stylesheet(theme));
        auto* splitter = new QSplitter(Qt::Vertical);
        // Neither view is given data after construction, so both show their initial state.
        splitter->addWidget(new ComparisonTab);
        splitter->addWidget(new HistoryPanel);
        empty_window.setCentralWidget(splitter);
        empty_window.resize(860, 760);
        render(empty_window, output.filePath(QStringLiteral("empty_%1.png").arg(theme)));
    }
    return 0;
}
