// Renders the three channel tabs with filled-in examples to PNG files, in the
// light and the dark theme, offscreen.
//
//   render_channel_tabs [output directory]
//
// Each tab is shown the way the main window holds it: 1160 x 720 pixels,
// tool bar on top, the tab in the upper pane of a vertical splitter above a
// stand-in for the history panel. A second picture per tab shows the whole
// tab at full height, as if the window were tall enough for it, a third the
// tab's "Zielpreis" box alone.

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLocale>
#include <QMainWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <cstdio>
#include <functional>

#include "domain/calculator.h"
#include "domain/decimal.h"
#include "domain/models.h"
#include "ui/channel/channel_tab.h"
#include "ui/channel/returns_box.h"
#include "ui/target_price/target_price_box.h"
#include "ui/common/theme.h"

using namespace gewinnrechner;

namespace {

// Puts sample inputs and optional edits together as scenes and takes pictures of a newly built
// channel tab for each scene in both themes. main sets up platform and locale, then calls render
// once per theme and scene; render builds the window, loads presets, restores the input, applies
// the scene's edits and grabs three pictures. A failed write does not stop the run: the results
// are combined on the way up to main, where a single failure turns the exit status into 1.
Decimal dec(const char* text) { return Decimal::parse(text); }

CalculationInput shop_example() {
    // Designated initialisers have to follow the order in which CalculationInput declares its
    // members, otherwise this does not compile. Members left out, here the platform and Amazon
    // ones, take their defaults.
    return CalculationInput{
        .channel = Channel::SHOP,
        .purchase_net = dec("7.50"),
        .shipping_cost = dec("4.20"),
        .sales_gross = dec("19.90"),
        .vat_rate_percent = dec("19.00"),
        .shipping_charge_gross = dec("4.90"),
        .paypal_percent_fee = dec("2.99"),
        .paypal_fixed_fee = dec("0.39"),
        .product_name = "Kratzbaum Deluxe",
        .note = "Frühjahrsaktion",
    };
}

// Each amount has eight digits before the decimal point and the PayPal percentage is 100, so the
// picture shows how the tab copes with very long numbers. Product name and note stay at their
// defaults.
CalculationInput shop_extreme() {
    return CalculationInput{
        .channel = Channel::SHOP,
        .purchase_net = dec("99999999.99"),
        .shipping_cost = dec("99999999.99"),
        .sales_gross = dec("99999999.99"),
        .vat_rate_percent = dec("19.00"),
        .shipping_charge_gross = dec("99999999.99"),
        .paypal_percent_fee = dec("100.00"),
        .paypal_fixed_fee = dec("99999999.99"),
    };
}

// Shared by four scenes, so a changed figure shows up in all of them. The ebay_loss scene depends
// on the takings here, 29.90 + 5.00 = 34.90 gross, staying below the purchase price of 40.00 it
// sets.
CalculationInput ebay_example() {
    return CalculationInput{
        .channel = Channel::EBAY,
        .purchase_net = dec("10.00"),
        .shipping_cost = dec("5.49"),
        .sales_gross = dec("29.90"),
        .vat_rate_percent = dec("19.00"),
        .shipping_charge_gross = dec("5.00"),
        .platform_percent_fee = dec("12.00"),
        .platform_fixed_fee = dec("0.45"),
        .ad_percent_fee = dec("3.00"),
        .ad_fixed_cost = dec("0.00"),
        .product_name = "Hundeleine 2 m",
    };
}

// Starting point of the three Amazon scenes. It selects the FBA mode together with the FBA costs;
// amazon_empty later switches away from that mode on the tab itself.
CalculationInput amazon_fba_example() {
    return CalculationInput{
        .channel = Channel::AMAZON,
        .purchase_net = dec("8.00"),
        .shipping_cost = dec("4.90"),
        .sales_gross = dec("24.99"),
        .vat_rate_percent = dec("19.00"),
        .platform_percent_fee = dec("15.00"),
        .platform_fixed_fee = dec("0.99"),
        .ad_percent_fee = dec("5.00"),
        .amazon_profit_mode = ProfitMode::CONSERVATIVE_CASH,
        .amazon_fulfillment_mode = AmazonFulfillmentMode::FBA,
        .amazon_fee_basis_mode = AmazonFeeBasisMode::NET_SALES,
        .amazon_fba_fulfillment_fee_net = dec("3.20"),
        .amazon_fba_storage_cost_net = dec("0.15"),
        .amazon_fba_additional_cost_net = dec("0.00"),
        .amazon_preparation_cost_net = dec("0.25"),
    };
}

// Gives eBay and Amazon one preset each; the shop falls through to the empty list, so its tab is
// shown without saved presets.
std::vector<Preset> presets_for(Channel channel) {
    if (channel == Channel::EBAY) {
        return {Preset{.name = "eBay DE Tierzubehör",
                       .channel = Channel::EBAY,
                       .vat_rate_percent = dec("19.00"),
                       .platform_percent_fee = dec("12.00"),
                       .platform_fixed_fee = dec("0.45"),
                       .preset_id = 2}};
    }
    if (channel == Channel::AMAZON) {
        return {Preset{.name = "Amazon FBM Standard",
                       .channel = Channel::AMAZON,
                       .vat_rate_percent = dec("19.00"),
                       .platform_percent_fee = dec("15.00"),
                       .preset_id = 3}};
    }
    return {};
}

// The name goes into the file names, so two scenes with the same name would overwrite each other's
// pictures. The channel has to match input.channel, because render picks the tab and its presets
// by the former and restores the latter into it. prepare may be empty.
struct Scene {
    QString name;
    Channel channel;
    CalculationInput input;
    std::function<void(CalculationTab&)> prepare;
};

// QPixmap picks the image format from the suffix of the path, so callers have to pass one. The
// path goes to stdout only after a successful write; failures go to stderr.
bool save(const QPixmap& pixmap, const QString& path) {
    if (!pixmap.save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

// A window laid out like the main window around one channel tab.
bool render(QApplication& app, const QString& theme, const Scene& scene, const QString& directory,
            const ProfitCalculator& calculator) {
    // The window lives on the stack and owns the widgets created below once they are placed in it,
    // so each call starts from a new tab and nothing carries over between scenes.
    QMainWindow window;
    window.setStyleSheet(build_stylesheet(theme));
    auto* toolbar = window.addToolBar(QStringLiteral("Aktionen"));
    toolbar->addWidget(new QLabel(QStringLiteral("Lokale Speicherung ohne Cloud")));
    window.statusBar()->showMessage(QStringLiteral("Datenbank: /home/nutzer/gewinnrechner.db"));

    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(8);
    auto* splitter = new QSplitter(Qt::Vertical);
    splitter->setChildrenCollapsible(false);
    splitter->setHandleWidth(10);
    auto* tabs = new QTabWidget;
    tabs->setDocumentMode(true);
    auto* tab = new CalculationTab(scene.channel, calculator, dec("19.00"));
    tabs->addTab(new QWidget, QStringLiteral("Eigener Shop"));
    tabs->addTab(new QWidget, QStringLiteral("eBay"));
    tabs->addTab(new QWidget, QStringLiteral("Amazon"));
    // The enum value doubles as the tab position, which holds only while the channels are numbered
    // from 0 in the order shop, eBay, Amazon. For eBay, placeholder 1 is taken out and the real
    // tab goes in at 1; without the removal, the placeholder would move to 2 and appear twice.
    const int index = static_cast<int>(scene.channel);
    tabs->removeTab(index);
    tabs->insertTab(index, tab, QString::fromUtf8(CHANNEL_LABELS.label(scene.channel).data()));
    tabs->addTab(new QWidget, QStringLiteral("Vergleich"));
    tabs->setCurrentIndex(index);
    auto* history = new QLabel(QStringLiteral("(Verlauf)"));
    history->setAlignment(Qt::AlignCenter);
    splitter->addWidget(tabs);
    splitter->addWidget(history);
    splitter->setStretchFactor(0, 4);
    splitter->setStretchFactor(1, 2);
    splitter->setSizes({500, 180});
    layout->addWidget(splitter);
    window.setCentralWidget(central);

    // The order matters: the scene's edits come last, so they win over the restored input. In
    // ebay_loss the restored purchase price of 10.00 is replaced by 40.00 this way.
    tab->refresh_presets(presets_for(scene.channel));
    tab->restore_calculation_input(scene.input);
    if (scene.prepare) scene.prepare(*tab);

    window.resize(1160, 720);
    window.show();
    // Lets the pending resize, layout and paint events run, so the pictures show the finished
    // layout.
    app.processEvents();
    const QString base = directory + "/" + scene.name + "_" + theme;
    // In this and the following saves the call stands to the left of &&, so the remaining pictures
    // are still written after one has failed.
    bool ok = save(window.grab(), base + ".png");
    // The "Zielpreis" box on its own, as the window shows it.
    ok = save(tab->target_price_box->grab(), base + "_target_price.png") && ok;

    // The whole tab at its natural height.
    const int full_height =
        std::max(tab->form_scroll_area->widget()->sizeHint().height(),
                 tab->result_scroll_area->widget()->sizeHint().height()) + 40;
    // If the taller of the two columns wants 900 pixels, full_height is 940 and the window becomes
    // 1240 high. The splitter then asks for 1000 + 100 plus its handle of 10, which leaves 130 for
    // tool bar, status bar and margins. QSplitter scales the sizes if the room differs.
    window.resize(1160, full_height + 300);
    splitter->setSizes({full_height + 60, 100});
    app.processEvents();
    ok = save(tab->grab(), base + "_full.png") && ok;
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    // Has to happen before QApplication is constructed, since the platform plugin is chosen there.
    // A value already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Widgets take over the default locale when they are created, so this has to come before the
    // first window for number fields to show a decimal comma.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString directory = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(directory);

    const ProfitCalculator calculator;
    // Ten scenes with three pictures each in two themes make 60 files per run.
    const std::vector<Scene> scenes{
        {"shop", Channel::SHOP, shop_example(), {}},
        {"shop_extreme", Channel::SHOP, shop_extreme(), {}},
        {"ebay", Channel::EBAY, ebay_example(),
         [](CalculationTab& tab) {
             tab.ebay_advanced_input_button->setChecked(true);
             tab.ebay_details_button->setChecked(true);
         }},
        {"ebay_loss", Channel::EBAY, ebay_example(),
         [](CalculationTab& tab) { tab.purchase_input->setValue(40.0); }},
        {"amazon", Channel::AMAZON, amazon_fba_example(), {}},
        {"ebay_target_margin", Channel::EBAY, ebay_example(),
         [](CalculationTab& tab) {
             tab.target_price_box->set_goal(
                 TargetGoal{TargetKind::MARGIN_PERCENT, dec("25.00"), PriceEnding::CENTS_99});
         }},
        {"shop_target_unreachable", Channel::SHOP, shop_example(),
         [](CalculationTab& tab) {
             // A margin of 120 percent would need a profit larger than the revenue it is measured
             // against, so no price can reach it.
             tab.target_price_box->set_goal(
                 TargetGoal{TargetKind::MARGIN_PERCENT, dec("120.00"), PriceEnding::NONE});
         }},
        {"ebay_small_business", Channel::EBAY, ebay_example(),
         [](CalculationTab& tab) {
             tab.set_tax_settings(TaxStatus::SMALL_BUSINESS, dec("19.00"));
             tab.returns_box->set_values(dec("8.00"), dec("40.00"), dec("3.50"));
             tab.ebay_advanced_input_button->setChecked(true);
         }},
        {"amazon_small_business", Channel::AMAZON, amazon_fba_example(),
         [](CalculationTab& tab) {
             // The returns go in before the tax status here, the reverse of ebay_small_business,
             // so both orders are exercised.
             tab.returns_box->set_values(dec("5.00"), dec("100.00"), dec("2.00"));
             tab.set_tax_settings(TaxStatus::SMALL_BUSINESS, dec("19.00"));
         }},
        {"amazon_empty", Channel::AMAZON, amazon_fba_example(),
         [](CalculationTab& tab) {
             // Leaves the FBA mode that the example restored; the price of 0 then shows the tab
             // without a sale to calculate.
             tab.amazon_fulfillment_mode_combo->setCurrentIndex(0);
             tab.sales_gross_input->setValue(0.0);
         }},
    };
    bool ok = true;
    for (const QString& theme : {QStringLiteral("light"), QStringLiteral("dark")}) {
        apply_theme(app, theme);
        // render stands before && so that a failure in one scene does not skip the ones after it.
        for (const Scene& scene : scenes) ok = render(app, theme, scene, directory, calculator) && ok;
    }
    return ok ? 0 : 1;
}
