#pragma once

// The wait cursor over the whole application for as long as the guard lives,
// restored on every way out of its scope, an exception included.

#include <QApplication>
#include <QCursor>

namespace gewinnrechner {

class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace gewinnrechner
