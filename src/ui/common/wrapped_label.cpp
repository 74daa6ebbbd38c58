/*
 * Answers height questions from a ring of recently computed widths and asks QLabel only on a miss.
 * A snapshot of the label's properties, compared on every question, decides whether the ring still
 * holds.
 */
#include "ui/common/wrapped_label.h"

#include <algorithm>

namespace gewinnrechner {

WrappedLabel::WrappedLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {}

WrappedLabel::WrappedLabel(QWidget* parent) : QLabel(parent) {}

// Read afresh each time, so no setter has to announce a change; a property that affects the height
// but is left out here would let a stale height through.
WrappedLabel::Basis WrappedLabel::_basis() const {
    return Basis{
        .text = text(),
        .font = font(),
        .margins = contentsMargins(),
        .minimum = minimumSize(),
        .maximum_width = maximumWidth(),
        .margin = margin(),
        .indent = indent(),
        .frame_width = frameWidth(),
        .alignment = static_cast<int>(alignment()),
        .format = static_cast<int>(textFormat()),
        .interaction = static_cast<int>(textInteractionFlags()),
        .word_wrap = wordWrap(),
        .right_to_left = layoutDirection() == Qt::RightToLeft,
    };
}

int WrappedLabel::heightForWidth(int width) const {
    Basis basis = _basis();
    if (!(basis == _answered_basis)) {
        _answered_basis = std::move(basis);
        // Old heights belong to the old basis, so all slots go together.
        _answers.fill(Answer{});
        _next_answer = 0;
    } else {
        const auto found = std::find_if(_answers.begin(), _answers.end(),
                                        [width](const Answer& answer) { return answer.width == width; });
        if (found != _answers.end()) return found->height;
    }
    const int height = QLabel::heightForWidth(width);
    // A width below zero marks an empty slot; such a question is not kept.
    if (width >= 0) {
        // Overwrites the oldest slot: a fifth width replaces the first.
        _answers[_next_answer] = Answer{width, height};
        _next_answer = (_next_answer + 1) % _answers.size();
    }
    return height;
}

}  // namespace gewinnrechner
