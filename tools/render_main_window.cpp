// Renders the main window to PNG files, offscreen: on a fresh store and after
// a few calculations, in the light and the dark theme.
//
//   render_main_window OUTPUT_DIR

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <SQLiteCpp/Database.h>
#include <cstdio>
#include <memory>

#include "storage/repository.h"
#include "ui/channel_tab.h"
#include "ui/main_window.h"
#include "ui/theme.h"

using namespace gewinnrechner;

namespace {

void set_value(QDoubleSpinBox* spin_box, double value) { spin_box->setValue(value); }

void fill_examples(MainWindow& window) {
    CalculationTab* shop = window.channel_tabs.at(Channel::SHOP);
    set_value(shop->purchase_input, 7.50);
    set_value(shop->shipping_input, 4.20);
    set_value(shop->shipping_charge_input, 4.90);
    set_value(shop->sales_gross_input, 19.90);
    shop->product_name_input->setText(QStringLiteral("Hundeleine Leder 2 m"));
    shop->save_button->click();

    CalculationTab* ebay = window.channel_tabs.at(Channel::EBAY);
    set_value(ebay->purchase_input, 10.00);
    set_value(ebay->shipping_input, 5.49);
    set_value(ebay->shipping_charge_input, 5.00);
    set_value(ebay->ad_percent_input, 3.00);
    set_value(ebay->sales_gross_input, 29.90);
    ebay->product_name_input->setText(QStringLiteral("Katzenkratzbaum Sisal"));
    ebay->save_button->click();

    CalculationTab* amazon = window.channel_tabs.at(Channel::AMAZON);
    set_value(amazon->purchase_input, 8.00);
    set_value(amazon->shipping_input, 4.90);
    set_value(amazon->platform_fixed_input, 0.99);
    set_value(amazon->ad_percent_input, 5.00);
    set_value(amazon->sales_gross_input, 24.99);
    amazon->save_button->click();
}

bool render(MainWindow& window, const QString& path) {
    QApplication::processEvents();
    const bool ok = window.grab().save(path);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
    return ok;
}

}  // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots");
    QDir().mkpath(out);

    bool ok = true;
    for (const QString& theme : {QStringLiteral("light"), QStringLiteral("dark")}) {
        QTemporaryDir dir;
        AppRepository repository(std::filesystem::path(dir.path().toStdString()));
        repository.set_theme(theme.toStdString());
        apply_theme(application, theme);
        auto window = std::make_unique<MainWindow>(repository);
        window->show();
        ok &= render(*window, out + QStringLiteral("/main-window-fresh-%1.png").arg(theme));
        fill_examples(*window);
        window->tab_widget->setCurrentIndex(1);
        ok &= render(*window, out + QStringLiteral("/main-window-ebay-%1.png").arg(theme));
        window->tab_widget->setCurrentIndex(0);
        ok &= render(*window, out + QStringLiteral("/main-window-shop-%1.png").arg(theme));
        window->tab_widget->setCurrentIndex(2);
        ok &= render(*window, out + QStringLiteral("/main-window-amazon-%1.png").arg(theme));
        window->tab_widget->setCurrentIndex(3);
        ok &= render(*window, out + QStringLiteral("/main-window-comparison-%1.png").arg(theme));
        // A history with rows that cannot be read: the notice in the status bar.
        {
            SQLite::Database db(repository.database.database_path.string(), SQLite::OPEN_READWRITE);
            db.exec("UPDATE calculations SET sales_gross = 'abc' WHERE channel = 'amazon'");
        }
        window->refresh_history();
        window->tab_widget->setCurrentIndex(0);
        ok &= render(*window, out + QStringLiteral("/main-window-unreadable-rows-%1.png").arg(theme));
    }
    return ok ? 0 : 1;
}
