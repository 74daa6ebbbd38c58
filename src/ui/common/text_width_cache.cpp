#include "ui/common/text_width_cache.h"

#include <QFontMetrics>

namespace gewinnrechner {

int TextWidthCache::width(const QFont& font, const QString& text) {
    if (!_has_font || font != _font) {
        _widths.clear();
        _font = font;
        _has_font = true;
    }
    const auto found = _widths.constFind(text);
    if (found != _widths.constEnd()) return *found;
    const int measured = QFontMetrics(font).horizontalAdvance(text);
    _widths.insert(text, measured);
    return measured;
}

}  // namespace gewinnrechner
