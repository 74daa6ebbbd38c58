#include "ui/common/display_text.h"

#include <QTextBoundaryFinder>

namespace gewinnrechner {

namespace {

constexpr char16_t ELLIPSIS = u'…';

// `text` cut to at most `limit` units, at the last boundary between two
// user-perceived characters (a letter with its accents, a pair of surrogates)
// at or before `limit`.
QString _cut(const QString& text, qsizetype limit) {
    // The finder looks one character beyond the cut to know whether the cut
    // splits one.
    const QString head = text.left(limit + 8);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, head);
    finder.setPosition(limit);
    if (!finder.isAtBoundary()) finder.toPreviousBoundary();
    qsizetype at = finder.position();
    if (at <= 0) {
        // One character longer than the limit: cut it, but not between the
        // two halves of a surrogate pair.
        at = limit;
        if (at > 0 && head.at(at - 1).isHighSurrogate()) --at;
    }
    return head.left(at);
}

}  // namespace

QString display_text(const QString& text, qsizetype limit) {
    if (limit < 1) limit = 1;
    if (text.size() <= limit) return text;
    return _cut(text, limit - 1) + QChar(ELLIPSIS);
}

QString display_text(std::string_view utf8, qsizetype limit) {
    if (limit < 1) limit = 1;
    // A character takes at most four bytes; so many bytes hold more than
    // `limit` whole characters whenever the text is longer, and a sequence cut
    // at their end lies beyond the part shown.
    const std::size_t enough = static_cast<std::size_t>(limit) * 4 + 16;
    if (utf8.size() <= enough) {
        return display_text(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())), limit);
    }
    const QString head = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(enough));
    return _cut(head, limit - 1) + QChar(ELLIPSIS);
}

}  // namespace gewinnrechner
