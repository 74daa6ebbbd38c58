#include "check_start.h"

#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include "storage/integrity_verdict.h"

namespace gewinnrechner {

namespace {

// Watches the window for its first paint; gone once the check has started.
class FirstPaintStarter final : public QObject {
public:
    FirstPaintStarter(QWidget& window, const IntegrityVerdict& verdict, std::chrono::milliseconds fallback)
        : QObject(&window), verdict_(verdict) {
        window.installEventFilter(this);
        fallback_.setSingleShot(true);
        fallback_.setInterval(fallback);
        connect(&fallback_, &QTimer::timeout, this, &FirstPaintStarter::_start);
        fallback_.start();
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !painted_) {
            painted_ = true;
            // The paint runs once this filter returns; the check starts when
            // the event loop comes back to its timers after it.
            QTimer::singleShot(0, this, &FirstPaintStarter::_start);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void _start() {
        if (started_) return;
        started_ = true;
        fallback_.stop();
        verdict_.start();
        deleteLater();
    }

    const IntegrityVerdict& verdict_;
    QTimer fallback_;
    bool painted_ = false;
    bool started_ = false;
};

}  // namespace

void start_check_after_first_paint(QWidget& window, const IntegrityVerdict& verdict,
                                   std::chrono::milliseconds fallback) {
    if (verdict.started()) return;
    new FirstPaintStarter(window, verdict, fallback);
}

}  // namespace gewinnrechner
