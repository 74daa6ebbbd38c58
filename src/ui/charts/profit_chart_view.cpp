#include "ui/charts/profit_chart_view.h"

#include <dlfcn.h>

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>
#include <stdexcept>
#include <string>

namespace gewinnrechner {

QScrollArea* make_column_with_chart(QBoxLayout* into, QAbstractScrollArea* above, QWidget* chart) {
    // The scroll area takes its place first and the column is made inside
    // it, so that every widget is polished once, where it stays.
    auto* scroll_area = new QScrollArea;
    into->addWidget(scroll_area);
    scroll_area->setWidgetResizable(true);
    scroll_area->setFrameShape(QFrame::NoFrame);
    scroll_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* column = new QWidget(scroll_area->viewport());
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    above->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    above->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    above->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chart->setMinimumHeight(CHART_MINIMUM_HEIGHT);
    layout->addWidget(above);
    layout->addWidget(chart, 1);
    scroll_area->setWidget(column);
    // The page's own background shows through.
    column->setAutoFillBackground(false);
    scroll_area->viewport()->setAutoFillBackground(false);
    return scroll_area;
}

std::filesystem::path profit_chart_library() {
    const std::filesystem::path file = "libgewinnrechner_charts.so";
    // Where this very library was loaded from: the program's library folder
    // in the build tree and when installed alike.
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&profit_chart_library), &info) == 0 || info.dli_fname == nullptr) {
        return file;
    }
    return std::filesystem::path(info.dli_fname).parent_path() / file;
}

ProfitChartMaker load_profit_chart_maker(const std::filesystem::path& library_path) {
    // It stays loaded until the program ends.
    void* library = dlopen(library_path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* reason = dlerror();
        throw std::runtime_error(reason != nullptr ? reason : library_path.string());
    }
    void* maker = dlsym(library, GEWINNRECHNER_PROFIT_CHART_MAKER);
    if (maker == nullptr) {
        const char* reason = dlerror();
        throw std::runtime_error(reason != nullptr ? reason : GEWINNRECHNER_PROFIT_CHART_MAKER);
    }
    return reinterpret_cast<ProfitChartMaker>(maker);
}

MadeProfitChart make_profit_chart(const ProfitCalculator& calculator, const QString& file_stem, bool large,
                                  QWidget* parent) {
    static ProfitChartMaker maker = nullptr;
    if (maker == nullptr) {
        try {
            maker = load_profit_chart_maker(profit_chart_library());
        } catch (const std::exception& error) {
            // The rest of the window works without the chart: its place
            // says what is missing.
            auto* label = new QLabel(parent);
            label->setObjectName(QStringLiteral("messageLabel"));
            label->setProperty("state", QStringLiteral("error"));
            label->setWordWrap(true);
            label->setTextInteractionFlags(Qt::TextSelectableByMouse);
            label->setText(QStringLiteral("Das Diagramm „%1“ kann nicht angezeigt werden, weil seine "
                                          "Programmbibliothek fehlt oder nicht geladen werden kann. %2")
                               .arg(PROFIT_CHART_TITLE, QString::fromLocal8Bit(error.what())));
            return {label, nullptr, nullptr};
        }
    }
    return maker(calculator, file_stem, large, parent);
}

}  // namespace gewinnrechner
