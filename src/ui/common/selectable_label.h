#pragma once

// Figures the user can select with the mouse and copy. A label that allows
// selection keeps a whole text document behind it from the moment the flag
// is set; the many figure labels of a tab, most of them never pointed at,
// take it only when the pointer first comes over them, before any press.

class QLabel;

namespace gewinnrechner {

// The label becomes selectable by mouse once the pointer first enters it.
void select_by_mouse_when_pointed_at(QLabel* label);

}  // namespace gewinnrechner
