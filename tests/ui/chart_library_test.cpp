// The chart library is loaded when the first chart is made, not before: a
// window that shows no chart has neither it nor Qt Charts in its process;
// opening the comparison loads both and shows the chart. A library that is
// missing or no library at all is refused with the loader's own message.
// This test links no chart library, as the program does not.

#include <QCoreApplication>
#include <QFile>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <fstream>
#include <stdexcept>
#include <string>

#include "ui/charts/profit_chart_view.h"
#include "ui/comparison/comparison_tab.h"
#include "window_fixture.h"

using namespace gewinnrechner;

namespace {

// Whether a file whose name contains `name` is mapped into this process.
bool mapped(const char* name) {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        if (line.find(name) != std::string::npos) return true;
    }
    return false;
}

// The loader's message for `path`; empty when it loaded.
std::string refusal(const std::filesystem::path& path) {
    try {
        load_profit_chart_maker(path);
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return {};
}

}  // namespace

class ChartLibraryTest : public QObject, protected WindowFixture<> {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    void init() { QVERIFY(set_up()); }
    void cleanup() { tear_down(); }

    // Runs first: nothing in this process has made a chart yet.
    void a_window_without_a_chart_in_view_loads_no_chart_library() {
        auto window = make_window();
        QCoreApplication::processEvents();
        QVERIFY(!mapped("libgewinnrechner_charts.so"));
        QVERIFY(!mapped("libQt6Charts"));

        QTabBar* bar = window->tab_widget->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(MainWindow::COMPARISON_PAGE).center());
        QCoreApplication::processEvents();
        QVERIFY(mapped("libgewinnrechner_charts.so"));
        QVERIFY(mapped("libQt6Charts"));
        const ComparisonTab* comparison = window->comparison_tab;
        QVERIFY(comparison != nullptr);
        QVERIFY(comparison->profit_chart != nullptr);
        QCOMPARE(comparison->profit_chart_widget->metaObject()->className(), "gewinnrechner::ProfitChart");
        QVERIFY(comparison->profit_chart_widget->isVisible());
    }

    void the_chart_library_sits_beside_the_window_library_and_loads() {
        const std::filesystem::path library = profit_chart_library();
        QVERIFY(library.is_absolute());
        QCOMPARE(QString::fromStdString(library.filename().string()), QStringLiteral("libgewinnrechner_charts.so"));
        QCOMPARE(QString::fromStdString(refusal(library)), QString());
    }

    void a_missing_file_or_one_that_is_no_library_is_refused_with_the_loaders_message() {
        const std::filesystem::path missing = data_dir() / "libgewinnrechner_charts.so";
        const std::string missing_refused = refusal(missing);
        QVERIFY2(missing_refused.find(missing.string()) != std::string::npos, missing_refused.c_str());

        const std::filesystem::path text = std::filesystem::path(dir_->path().toStdString()) / "kein-modul.so";
        std::ofstream(text) << "Hundeleine;12,50\r\n";
        const std::string text_refused = refusal(text);
        QVERIFY2(!text_refused.empty(), "a text file was loaded as a library");
    }
};

QTEST_MAIN(ChartLibraryTest)
#include "chart_library_test.moc"
