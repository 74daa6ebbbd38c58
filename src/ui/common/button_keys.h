#pragma once

// Return and Enter press the focused button of a window, as Space does.
// Qt does this by itself only for the buttons of a dialog.

class QWidget;

namespace gewinnrechner {

// From now on, Return or Enter on a focused, enabled QPushButton inside
// `window` (but not inside one of its dialogs) clicks it. Ends with the window.
void press_focused_buttons_on_return(QWidget* window);

}  // namespace gewinnrechner
