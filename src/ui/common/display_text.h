#pragma once

// Stored texts (product names, notes, preset names) as a label or a cell
// shows them: at most DISPLAY_TEXT_LIMIT characters, a longer text cut and
// ended with "…". Qt lays out every character of a label's text, and a text
// of many millions of characters would not come back from that; the stored
// and exported text stays whole.

#include <QString>
#include <string_view>

namespace gewinnrechner {

inline constexpr qsizetype DISPLAY_TEXT_LIMIT = 300;

// The text itself when it has at most `limit` characters (UTF-16 units);
// otherwise its first characters up to a whole character before `limit`,
// followed by "…". Only the bytes that are shown are converted.
QString display_text(std::string_view utf8, qsizetype limit = DISPLAY_TEXT_LIMIT);
QString display_text(const QString& text, qsizetype limit = DISPLAY_TEXT_LIMIT);

}  // namespace gewinnrechner
