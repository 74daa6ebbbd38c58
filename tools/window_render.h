#pragma once

// What the renderers of the whole window share: the sizes asked for on the
// command line, the window opened at one of them, and its picture written.

#include <QApplication>
#include <QList>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <memory>

#include "storage/repository.h"
#include "ui/window/main_window.h"

namespace gewinnrechner::window_render {

// The window sizes named as "1160x720" from argument `first` on; without
// any, the smallest size and full HD.
inline QList<QSize> window_sizes(int argc, char* argv[], int first) {
    QList<QSize> sizes;
    for (int index = first; index < argc; ++index) {
        const QStringList parts = QString::fromLocal8Bit(argv[index]).split(u'x');
        if (parts.size() == 2) sizes << QSize(parts[0].toInt(), parts[1].toInt());
    }
    if (sizes.isEmpty()) sizes = {QSize(1160, 720), QSize(1920, 1080)};
    return sizes;
}

// The main window on the store, at that size and shown.
inline std::unique_ptr<MainWindow> open_window(const AppRepository& repository, const QSize& size) {
    auto window = std::make_unique<MainWindow>(repository);
    window->setWindowState(Qt::WindowNoState);
    window->resize(size);
    window->show();
    return window;
}

// Handles what is pending, writes the window to `path` and says so.
inline bool render(MainWindow& window, const QString& path) {
    QApplication::processEvents();
    const bool ok = window.grab().save(path);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
    return ok;
}

}  // namespace gewinnrechner::window_render
