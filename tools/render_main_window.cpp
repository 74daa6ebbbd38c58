// Renders the main window to PNG files, offscreen: on a fresh store and after
// a few calculations, every tab (Amazon in FBM and in FBA mode, eBay also with
// its profit chart and its preset box unfolded), in the light and the dark
// theme, at each window size given (default 1160x720 and 1920x1080, the
// latter the client area of a maximised window on a full-HD screen).
//
//   render_main_window OUTPUT_DIR [WIDTHxHEIGHT ...]

#include <QApplication>
#include <QScrollBar>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolButton>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <SQLiteCpp/SQLiteCpp.h>
#include <cstdio>
#include <memory>

#include "storage/repository.h"
#include "ui/channel/channel_profit_chart.h"
#include "ui/channel/channel_tab.h"
#include "ui/window/pending_setting_writer.h"
#include "ui/window/main_window.h"
#include "ui/channel/returns_box.h"
#include "ui/window/tax_settings_bar.h"
#include "ui/common/theme.h"
#include "window_render.h"

using namespace gewinnrechner;
using window_render::render;

namespace {

void set_value(QDoubleSpinBox* spin_box, double value) { spin_box->setValue(value); }

void fill_examples(MainWindow& window) {
    CalculationTab* shop = window.channel_tab(Channel::SHOP);
    set_value(shop->purchase_input, 7.50);
    set_value(shop->shipping_input, 4.20);
    set_value(shop->shipping_charge_input, 4.90);
    set_value(shop->sales_gross_input, 19.90);
    shop->product_name_input->setText(QStringLiteral("Hundeleine Leder 2 m"));
    shop->save_button->click();

    CalculationTab* ebay = window.channel_tab(Channel::EBAY);
    set_value(ebay->purchase_input, 10.00);
    set_value(ebay->shipping_input, 5.49);
    set_value(ebay->shipping_charge_input, 5.00);
    set_value(ebay->ad_percent_input, 3.00);
    set_value(ebay->sales_gross_input, 29.90);
    set_value(ebay->returns_box->rate_input, 8.00);
    set_value(ebay->returns_box->unsellable_input, 40.00);
    set_value(ebay->returns_box->cost_input, 3.50);
    ebay->product_name_input->setText(QStringLiteral("Katzenkratzbaum Sisal"));
    ebay->save_button->click();

    CalculationTab* amazon = window.channel_tab(Channel::AMAZON);
    set_value(amazon->purchase_input, 8.00);
    set_value(amazon->shipping_input, 4.90);
    set_value(amazon->platform_fixed_input, 0.99);
    set_value(amazon->ad_percent_input, 5.00);
    set_value(amazon->sales_gross_input, 24.99);
    amazon->save_button->click();
}

// Another connection holds the database locked while the user types on,
// until the status bar gives its notice.
bool render_locked_notice(MainWindow& window, const AppRepository& repository, const QString& path) {
    SQLite::Database other(repository.database.database_path.string(), SQLite::OPEN_READWRITE);
    other.exec("BEGIN EXCLUSIVE");
    window.tab_widget->setCurrentIndex(1);
    set_value(window.channel_tab(Channel::EBAY)->sales_gross_input, 31.90);
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < PendingSettingWriter::NOTICE_AFTER_MS + 500) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(20);
    }
    const bool ok = render(window, path);
    other.exec("ROLLBACK");
    return ok;
}

}  // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots");
    QDir().mkpath(out);
    const QList<QSize> sizes = window_render::window_sizes(argc, argv, 2);

    bool ok = true;
    for (const QSize& size : sizes) {
        const QString suffix = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        for (const QString& theme : {QStringLiteral("light"), QStringLiteral("dark")}) {
            QTemporaryDir dir;
            AppRepository repository(std::filesystem::path(dir.path().toStdString()));
            repository.set_theme(theme.toStdString());
            apply_theme(application, theme);
            auto window = window_render::open_window(repository, size);
            auto name = [&](const char* view) {
                return out + QStringLiteral("/main-window-%1-%2-%3.png")
                                 .arg(QLatin1String(view), theme, suffix);
            };
            ok &= render(*window, name("fresh"));
            fill_examples(*window);
            window->tab_widget->setCurrentIndex(1);
            ok &= render(*window, name("ebay"));
            // The eBay tab's profit chart unfolded and scrolled into view.
            CalculationTab* ebay = window->channel_tab(Channel::EBAY);
            ebay->profit_chart->toggle_button->click();
            QApplication::processEvents();
            ebay->result_scroll_area->ensureWidgetVisible(ebay->profit_chart, 0, 0);
            ok &= render(*window, name("ebay-chart"));
            ebay->profit_chart->toggle_button->click();
            ebay->result_scroll_area->verticalScrollBar()->setValue(0);
            // The preset box unfolded with a preset chosen, then folded again.
            ebay->preset_combo->setCurrentIndex(1);
            ok &= render(*window, name("ebay-presets"));
            ebay->preset_combo->setCurrentIndex(0);
            ebay->preset_group->set_collapsed(true);
            window->tab_widget->setCurrentIndex(0);
            ok &= render(*window, name("shop"));
            window->tab_widget->setCurrentIndex(2);
            ok &= render(*window, name("amazon-fbm"));
            CalculationTab* amazon = window->channel_tab(Channel::AMAZON);
            amazon->amazon_fulfillment_mode_combo->setCurrentIndex(1);
            set_value(amazon->amazon_fba_fulfillment_input, 3.35);
            set_value(amazon->amazon_fba_storage_input, 0.12);
            ok &= render(*window, name("amazon-fba"));
            window->tab_widget->setCurrentIndex(3);
            ok &= render(*window, name("comparison"));
            // The same figures for a small business, then back.
            QComboBox* tax_status = window->tax_settings_bar->status_combo;
            tax_status->setCurrentIndex(1);
            window->tab_widget->setCurrentIndex(1);
            ok &= render(*window, name("ebay-small-business"));
            window->tab_widget->setCurrentIndex(0);
            ok &= render(*window, name("shop-small-business"));
            window->tab_widget->setCurrentIndex(2);
            ok &= render(*window, name("amazon-fba-small-business"));
            window->tab_widget->setCurrentIndex(3);
            ok &= render(*window, name("comparison-small-business"));
            tax_status->setCurrentIndex(0);
            // The next start on the same store: restored inputs and the history.
            {
                auto restarted = window_render::open_window(repository, size);
                ok &= render(*restarted, name("restarted"));
            }
            ok &= render_locked_notice(*window, repository, name("locked"));
            // A history with rows that cannot be read: the notice in the status bar.
            {
                SQLite::Database db(repository.database.database_path.string(), SQLite::OPEN_READWRITE);
                db.exec("UPDATE calculations SET sales_gross = 'abc' WHERE channel = 'amazon'");
            }
            window->refresh_history();
            window->tab_widget->setCurrentIndex(0);
            ok &= render(*window, name("unreadable-rows"));
        }
    }
    return ok ? 0 : 1;
}
