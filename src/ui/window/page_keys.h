#pragma once

// The keyboard among the window's pages: Ctrl+Tab and Ctrl+Shift+Tab (and
// Ctrl+Page Down, Ctrl+Page Up) walk the pages from wherever the focus is,
// and a page built when it is first opened takes the focus, as a page that
// was there from the start does.

class QTabWidget;
class QWidget;

namespace gewinnrechner {

// Puts the controls of `page`, in the order the Tab key takes them there,
// right after `anchor` in the window's focus chain, as where the page had
// been made with the window.
void chain_page_after(QWidget* anchor, QWidget* page);

// Adds the keys to `window`. A focused choice box or table would otherwise
// keep Ctrl+Tab for itself.
void walk_pages_by_keyboard(QWidget& window, QTabWidget& tabs);

// Gives the focus to `control` or, where it is null, to the first control of
// `page` that the Tab key reaches from the tab bar; an amount field's text
// is selected, so that typing replaces it.
void focus_into_page(QTabWidget& tabs, QWidget& page, QWidget* control = nullptr);

}  // namespace gewinnrechner
