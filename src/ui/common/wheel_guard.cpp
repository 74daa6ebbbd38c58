#include "ui/common/wheel_guard.h"

#include <QEvent>
#include <QObject>
#include <QWidget>

namespace gewinnrechner {

namespace {

class WheelToParent final : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Wheel) {
            event->ignore();  // Qt hands an ignored wheel turn to the parent
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

void pass_wheel_to_parent(QWidget* field) {
    // A field that takes focus from the wheel would show a focus it never
    // uses; it takes focus by click and Tab only.
    field->setFocusPolicy(Qt::StrongFocus);
    field->installEventFilter(new WheelToParent(field));
}

}  // namespace gewinnrechner
