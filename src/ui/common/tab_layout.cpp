#include "ui/common/tab_layout.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSizePolicy>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace gewinnrechner {

void lay_out_action_bar(QWidget* bar, QPushButton* secondary_button, QLabel* message_line,
                        QPushButton* main_button) {
    bar->setObjectName(QStringLiteral("actionBar"));
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(secondary_button, 0, Qt::AlignVCenter);
    // The message takes the free width and grows downwards when it has to wrap.
    message_line->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    message_line->setMinimumWidth(160);
    layout->addWidget(message_line, 1, Qt::AlignVCenter);
    layout->addWidget(main_button, 0, Qt::AlignVCenter);
}

SampleWidthLabel::SampleWidthLabel(const QString& text, QString sample, QWidget* parent)
    : QLabel(text, parent), _sample(std::move(sample)) {}

QSize SampleWidthLabel::minimumSizeHint() const { return _widen(QLabel::minimumSizeHint()); }

QSize SampleWidthLabel::sizeHint() const { return _widen(QLabel::sizeHint()); }

QSize SampleWidthLabel::_widen(QSize size) const {
    const QMargins margins = contentsMargins();
    const int wanted = fontMetrics().horizontalAdvance(_sample) + 2 * margin() + margins.left() +
                       margins.right() + 2;
    size.setWidth(std::max(size.width(), wanted));
    return size;
}

QFrame* make_summary_card(QWidget* parent) {
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("summaryCard"));
    return card;
}

void lay_out_summary_card(QFrame* card, QLabel* caption, QLabel* value) {
    caption->setObjectName(QStringLiteral("summaryCaption"));
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(12, 6, 12, 6);
    layout->setSpacing(4);
    layout->addWidget(caption);
    layout->addWidget(value);
}

namespace {
// Thirty grid columns: a card spans six of them in a row of five, ten in a
// row of three, fifteen in a row of two and all thirty alone.
constexpr int GRID_UNITS = 30;
}  // namespace

SummaryCardPanel::SummaryCardPanel(QWidget* parent) : QWidget(parent) {
    // Never taller than the cards need: spare height of a column stays below.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    _arrange();
}

void SummaryCardPanel::add_card(QWidget* card) {
    _cards.push_back(card);
    _arrange();
}

int SummaryCardPanel::_width_for(int columns) const {
    int card_width = 0;
    for (const QWidget* card : _cards) {
        card_width = std::max(card_width, card->minimumSizeHint().width());
    }
    return columns * card_width + (columns - 1) * SUMMARY_CARD_SPACING;
}

QSize SummaryCardPanel::minimumSizeHint() const {
    QSize size = QWidget::minimumSizeHint();
    size.setWidth(_width_for(2));
    return size;
}

QSize SummaryCardPanel::sizeHint() const {
    QSize size = QWidget::sizeHint();
    size.setWidth(_width_for(3));
    return size;
}

void SummaryCardPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // More columns make the panel lower: choosing them can only take away a
    // vertical scroll bar and widen the panel, so the choice stands once made.
    const int count = static_cast<int>(_cards.size());
    const int columns = count >= 5 && width() >= _width_for(5) ? 5 : width() >= _width_for(3) ? 3 : 2;
    if (columns == _columns) return;
    _columns = columns;
    _arrange();
}

void SummaryCardPanel::_arrange() {
    // A layout does not own its widgets: they stay, only their places change.
    delete layout();
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(SUMMARY_CARD_SPACING);
    grid->setVerticalSpacing(SUMMARY_CARD_SPACING);
    const int count = static_cast<int>(_cards.size());
    for (int index = 0; index < count; ++index) {
        const int row = index / _columns;
        const int in_row = std::min(_columns, count - row * _columns);
        const int span = GRID_UNITS / in_row;
        grid->addWidget(_cards[static_cast<std::size_t>(index)], row,
                        (index % _columns) * span, 1, span);
    }
    for (int unit = 0; unit < GRID_UNITS; ++unit) grid->setColumnStretch(unit, 1);
    // The column holding the panel takes its new height.
    updateGeometry();
}

}  // namespace gewinnrechner
