#include "ui/channel/form_column.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

namespace gewinnrechner {

namespace {

constexpr int BOX_SPACING = 10;
// Between the two sides, as between the form and the results.
constexpr int SIDE_SPACING = 16;
// Beyond its least width, what each side gets before the boxes stand side
// by side: their fields then stay wider than the least.
constexpr int SIDE_ROOM = 24;

int widest(const std::vector<QWidget*>& widgets) {
    int result = 0;
    for (const QWidget* widget : widgets) result = std::max(result, widget->minimumSizeHint().width());
    return result;
}

// One side of the column. Beside the other it asks for no more than its
// least width: the two sides share the spare width by their stretch alone,
// whatever their boxes would like.
class SideLayout final : public QVBoxLayout {
public:
    QSize sizeHint() const override {
        return {minimumSize().width(), QVBoxLayout::sizeHint().height()};
    }
};

QVBoxLayout* stack(const std::vector<QWidget*>& widgets) {
    auto* layout = new SideLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(BOX_SPACING);
    for (QWidget* widget : widgets) layout->addWidget(widget);
    // Spare height stays below the boxes.
    layout->addStretch(1);
    return layout;
}

}  // namespace

FormColumnPanel::FormColumnPanel(QWidget* parent) : QWidget(parent) { _arrange(); }

void FormColumnPanel::add_heading(QWidget* widget) {
    _heading.push_back(widget);
    _arrange();
}

void FormColumnPanel::add_leading(QWidget* widget) {
    _leading.push_back(widget);
    _arrange();
}

void FormColumnPanel::add_trailing(QWidget* widget) {
    _trailing.push_back(widget);
    _arrange();
}

std::vector<QWidget*> FormColumnPanel::_right_side() const {
    std::vector<QWidget*> side = _heading;
    side.insert(side.end(), _trailing.begin(), _trailing.end());
    return side;
}

QSize FormColumnPanel::minimumSizeHint() const {
    QSize size = QWidget::minimumSizeHint();
    size.setWidth(std::max(widest(_leading), widest(_right_side())));
    return size;
}

int FormColumnPanel::_split_width() const {
    return widest(_leading) + SIDE_SPACING + widest(_right_side()) + 2 * SIDE_ROOM;
}

void FormColumnPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Two sides make the column lower: choosing them can only take away a
    // vertical scroll bar and widen the column, so the choice stands once made.
    const bool split = width() >= _split_width();
    if (split == _split) return;
    _split = split;
    _arrange();
    if (on_arranged) on_arranged();
}

void FormColumnPanel::_arrange() {
    // A layout does not own its widgets: they stay, only their places change.
    delete layout();
    if (_split) {
        auto* sides = new QHBoxLayout(this);
        sides->setContentsMargins(0, 0, 0, 0);
        sides->setSpacing(SIDE_SPACING);
        sides->addLayout(stack(_leading), 1);
        sides->addLayout(stack(_right_side()), 1);
    } else {
        std::vector<QWidget*> all = _heading;
        all.insert(all.end(), _leading.begin(), _leading.end());
        all.insert(all.end(), _trailing.begin(), _trailing.end());
        setLayout(stack(all));
    }
    // The scroll area holding the panel takes its new height.
    updateGeometry();
}

}  // namespace gewinnrechner
