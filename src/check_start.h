#pragma once

// When the program starts the integrity check of its database: once its
// window is up, so that the check does not compete with the start for the
// processor, the memory and the file's pages, however long the history is.

#include <chrono>

class QWidget;

namespace gewinnrechner {

class IntegrityVerdict;

// Time after which the check starts also for a window that was not painted
// (shown minimised, on no screen).
inline constexpr std::chrono::milliseconds CHECK_START_FALLBACK{1500};

// Starts the check (IntegrityVerdict::start) once `window` has been painted
// for the first time and the event loop has come back from that paint, or
// after `fallback`, whichever comes first. Something waiting for the verdict
// earlier (a write) starts it at once. The verdict must outlive the window.
void start_check_after_first_paint(QWidget& window, const IntegrityVerdict& verdict,
                                   std::chrono::milliseconds fallback = CHECK_START_FALLBACK);

}  // namespace gewinnrechner
