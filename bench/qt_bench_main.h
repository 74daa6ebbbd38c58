#pragma once

// The main function of the widget benchmarks: an offscreen application
// (unless a platform is set) in German with the light theme, then the
// benchmarks.

#include <QApplication>
#include <QLocale>
#include <benchmark/benchmark.h>

#include "ui/common/theme.h"

namespace gewinnrechner::bench {

inline int run_widget_benchmarks(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int qt_argc = 1;
    QApplication application(qt_argc, argv);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    apply_theme(application, QStringLiteral("light"));

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace gewinnrechner::bench
