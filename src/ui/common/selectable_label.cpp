#include "ui/common/selectable_label.h"

#include <QEvent>
#include <QLabel>

namespace gewinnrechner {

namespace {

// Lives as the label's child until the pointer first enters the label.
class SelectOnEnter final : public QObject {
public:
    explicit SelectOnEnter(QLabel* label) : QObject(label) { label->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Enter) {
            auto* label = static_cast<QLabel*>(watched);
            label->removeEventFilter(this);
            label->setTextInteractionFlags(Qt::TextSelectableByMouse);
            deleteLater();
        }
        return false;
    }
};

}  // namespace

void select_by_mouse_when_pointed_at(QLabel* label) { new SelectOnEnter(label); }

}  // namespace gewinnrechner
