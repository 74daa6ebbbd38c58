#pragma once

// A word-wrapped label that lays its text out once per width. Qt lays out a
// wrapped label's text anew on every height-for-width question, and a
// window's layouts ask each label many times for the same few widths while
// they settle; the answers are kept until anything they depend on changes
// (the text, the font, the margins, the alignment, the size limits, ...).

#include <QFont>
#include <QLabel>
#include <QMargins>
#include <QSize>
#include <QString>
#include <array>

namespace gewinnrechner {

class WrappedLabel : public QLabel {
public:
    explicit WrappedLabel(const QString& text = QString(), QWidget* parent = nullptr);
    explicit WrappedLabel(QWidget* parent);

    int heightForWidth(int width) const override;

private:
    // Everything besides the width that Qt's answer rests on.
    struct Basis {
        QString text;
        QFont font;
        QMargins margins;
        QSize minimum;
        int maximum_width = 0;
        int margin = 0;
        int indent = 0;
        int frame_width = 0;
        int alignment = 0;
        int format = 0;
        int interaction = 0;
        bool word_wrap = false;
        bool right_to_left = false;

        bool operator==(const Basis&) const = default;
    };
    struct Answer {
        int width = -1;
        int height = 0;
    };

    Basis _basis() const;

    mutable Basis _answered_basis;
    mutable std::array<Answer, 4> _answers{};
    mutable std::size_t _next_answer = 0;
};

}  // namespace gewinnrechner
