#pragma once

// Keeps the mouse wheel from changing a choice: the wheel scrolls whatever
// holds the field, while the keyboard and the pop-up list still choose.

class QWidget;

namespace gewinnrechner {

// Hands every wheel turn over `field` on to its parent.
void pass_wheel_to_parent(QWidget* field);

}  // namespace gewinnrechner
