#include "ui/common/button_keys.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>

namespace gewinnrechner {

namespace {

class ReturnPressesButton final : public QObject {
public:
    explicit ReturnPressesButton(QWidget* window) : QObject(window), _window(window) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        auto* button = qobject_cast<QPushButton*>(watched);
        if (button == nullptr || button->window() != _window) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Ctrl+Return and the like stay free for shortcuts.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if (!enter || modifiers != Qt::NoModifier || key->isAutoRepeat()) return false;
        if (!button->hasFocus() || !button->isEnabled()) return false;
        button->click();
        return true;
    }

private:
    QPointer<QWidget> _window;
};

}  // namespace

void press_focused_buttons_on_return(QWidget* window) {
    // Key presses reach a button before any widget around it could see them,
    // so the filter watches the application and keeps to this window.
    QCoreApplication::instance()->installEventFilter(new ReturnPressesButton(window));
}

}  // namespace gewinnrechner
