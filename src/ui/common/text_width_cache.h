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
    // The font of the widths asked for next; the widths known so far are
    // dropped when it differs from the last one.
    void use_font(const QFont& font);
    // The advance of `text` in that font, as QFontMetrics::horizontalAdvance gives it.
    int width(const QString& text);

private:
    QFont _font;
    QHash<QString, int> _widths;
};

}  // namespace gewinnrechner
