#pragma once

// What the window does with settings still pending when it is closed: it
// waits a short moment for them, then asks the user whether to wait for the
// database or to close without them. Nothing pending is dropped unless the
// user says so.

class QWidget;

namespace gewinnrechner {

class PendingSettingWriter;

// The wait before the question.
inline constexpr int CLOSE_WAIT_MS = 300;
// Pause between two attempts while the user waits.
inline constexpr int CLOSE_RETRY_INTERVAL_MS = 200;

// True when the window may close: nothing pending (any more), or the user
// chose to close without it (then it is discarded). False when the user
// closed the question without an answer: the window stays open and the
// values stay pending.
bool may_close_with_pending(QWidget* parent, PendingSettingWriter& writer);

}  // namespace gewinnrechner
