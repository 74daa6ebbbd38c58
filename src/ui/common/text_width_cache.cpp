/*
 * Measures each text once per font and answers repeats from a hash; use_font has to come before
 * width, since a changed font empties the hash.
 */
#include "ui/common/text_width_cache.h"

#include <QFontMetrics>

namespace gewinnrechner {

void TextWidthCache::use_font(const QFont& font) {
    if (font == _font) return;
    _widths.clear();
    _font = font;
}

int TextWidthCache::width(const QString& text) {
    const auto found = _widths.constFind(text);
    if (found != _widths.constEnd()) return *found;
    const int measured = QFontMetrics(_font).horizontalAdvance(text);
    _widths.insert(text, measured);
    return measured;
}

}  // namespace gewinnrechner
