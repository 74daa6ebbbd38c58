#pragma once

// The program's identity on the desktop: the id its desktop entry, icon and
// metadata files are named after, and its icon for the windows.

#include <QIcon>

namespace gewinnrechner {

// Desktop entry id, icon name and metadata id (without ".desktop").
inline constexpr char DESKTOP_ENTRY_ID[] = "de.tarvelin.gewinnrechner";

// The coin with the rising arrow, built into the program at 16, 32, 48 and
// 256 pixels, each drawn from the same SVG, so that it shows even when the
// program was never installed.
QIcon application_icon();

}  // namespace gewinnrechner
