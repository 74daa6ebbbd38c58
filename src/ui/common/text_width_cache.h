#pragma once

// Widths of texts in one font, measured once. Shaping a text is the dearest
// part of a size hint; a widget asked for its hint again and again while
// its window is laid out measures each text once. The widths are dropped as
// soon as the font they were measured in changes (a style sheet, a theme or
// the application's font), so a changed font is measured anew.

#include <QFont>
#include <QHash>
#include <QString>

namespace gewinnrechner {

class TextWidthCache {
public:
    // The advance of `text` in `font`, as QFontMetrics::horizontalAdvance gives it.
    int width(const QFont& font, const QString& text);

private:
    QFont _font;
    bool _has_font = false;
    QHash<QString, int> _widths;
};

}  // namespace gewinnrechner
