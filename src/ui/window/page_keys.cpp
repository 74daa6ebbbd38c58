#include "ui/window/page_keys.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QKeySequence>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>
#include <vector>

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

// A control inside another that hands its focus on (the line edit of a
// spin box) moves with that one.
bool inside_focus_proxy(const QWidget* widget, const QWidget* page) {
    for (const QWidget* outer = widget->parentWidget(); outer != nullptr && outer != page;
         outer = outer->parentWidget()) {
        if (outer->focusProxy() != nullptr) return true;
    }
    return false;
}

}  // namespace

// Puts the controls of `page`, in the order the Tab key takes them there,
// right after `anchor` in the window's focus chain; what followed the
// anchor follows the page's last control. A page made after the rest of the
// window would otherwise come last in the chain, and Tab would go from its
// last control back to the toolbar.
void chain_page_after(QWidget* anchor, QWidget* page) {
    std::vector<QWidget*> controls;
    QWidget* window = page->window();
    for (QWidget* widget = window->nextInFocusChain(); widget != window; widget = widget->nextInFocusChain()) {
        if (page->isAncestorOf(widget) && (widget->focusPolicy() & Qt::TabFocus) != 0 &&
            !inside_focus_proxy(widget, page)) {
            controls.push_back(widget);
        }
    }
    QWidget* previous = anchor;
    for (QWidget* control : controls) {
        QWidget::setTabOrder(previous, control);
        previous = control;
    }
}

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
