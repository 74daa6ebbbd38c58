#include "ui/window/page_keys.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QKeySequence>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>

namespace gewinnrechner {

namespace {

void add_walk(QWidget& window, QTabWidget& tabs, int step, const QList<QKeySequence>& keys) {
    auto* action = new QAction(&window);
    action->setShortcuts(keys);
    QObject::connect(action, &QAction::triggered, &tabs, [&tabs, step] {
        const int count = tabs.count();
        if (count > 0) tabs.setCurrentIndex((tabs.currentIndex() + step + count) % count);
    });
    window.addAction(action);
}

}  // namespace

void walk_pages_by_keyboard(QWidget& window, QTabWidget& tabs) {
    add_walk(window, tabs, 1, {QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown)});
    // Qt takes Ctrl+Shift+Tab and Ctrl+Backtab for one another: one of them
    // alone, or the keys would be ambiguous and do nothing.
    add_walk(window, tabs, -1,
             {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageUp)});
}

void focus_into_page(QTabWidget& tabs, QWidget& page, QWidget* control) {
    if (control == nullptr) {
        QTabBar* bar = tabs.tabBar();
        for (QWidget* widget = bar->nextInFocusChain(); widget != bar; widget = widget->nextInFocusChain()) {
            if (page.isAncestorOf(widget) && (widget->focusPolicy() & Qt::TabFocus) != 0 &&
                widget->isVisibleTo(&page) && widget->isEnabled()) {
                control = widget;
                break;
            }
        }
    }
    if (control != nullptr) {
        control->setFocus(Qt::TabFocusReason);
        // What the seller types replaces the amount, as after the Tab key;
        // a window that is not shown yet would not select it on its own.
        if (auto* amount = qobject_cast<QAbstractSpinBox*>(control)) amount->selectAll();
    } else {
        page.setFocus(Qt::OtherFocusReason);
    }
}

}  // namespace gewinnrechner
