/*
 * Places two scroll areas side by side with widths taken from what their contents ask for.
 * setGeometry() measures both contents, lets split_columns() divide the width and gives each item
 * its rectangle; minimumSize() and sizeHint() add up the same measurements. Since takeAt() can
 * remove an item, these three check that both are still there.
 */
#include "ui/channel/tab_columns.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QWidgetItem>
#include <algorithm>

namespace gewinnrechner {

// The last step has the final say. With 1000 px, a form_least of 450, result_least 300 and
// result_wanted 600, the result goes from 600 down to 550 and the form gets 450. With only 600 px
// it goes 600, 150, 300, and the form gets 300, less than its least.
ColumnWidths split_columns(int available, int form_least, int result_least, int result_wanted) {
    int result = std::max(available / 2, result_wanted);
    result = std::min(result, available - form_least);
    result = std::max(result, result_least);
    return {available - result, result};
}

TabColumnsLayout::TabColumnsLayout(QScrollArea* form, QScrollArea* result, int spacing)
    : _form(form), _result(result) {
    setSpacing(spacing);
    setContentsMargins(0, 0, 0, 0);
    _items = {new QWidgetItem(form), new QWidgetItem(result)};
}

TabColumnsLayout::~TabColumnsLayout() {
    // An item does not own its widget; the scroll areas themselves stay alive here.
    for (QLayoutItem* item : _items) delete item;
}

void TabColumnsLayout::addItem(QLayoutItem* item) {
    // The two columns are given at construction; nothing else is placed.
    delete item;
}

int TabColumnsLayout::count() const { return static_cast<int>(_items.size()); }

QLayoutItem* TabColumnsLayout::itemAt(int index) const {
    return index >= 0 && index < count() ? _items[static_cast<std::size_t>(index)] : nullptr;
}

QLayoutItem* TabColumnsLayout::takeAt(int index) {
    // Null for an index out of range is how a loop that empties a layout learns that it is done.
    // An item taken out belongs to the caller.
    if (index < 0 || index >= count()) return nullptr;
    QLayoutItem* item = _items[static_cast<std::size_t>(index)];
    _items.erase(_items.begin() + index);
    return item;
}

Qt::Orientations TabColumnsLayout::expandingDirections() const { return Qt::Horizontal | Qt::Vertical; }

int TabColumnsLayout::_column_width(const QScrollArea* area, bool least) {
    // The scroll area must already hold its content widget, as the pointer is used unchecked.
    const QWidget* content = area->widget();
    const int content_width = least ? content->minimumSizeHint().width() : content->sizeHint().width();
    // Room for the bar is counted even while it is hidden, so its appearance does not squeeze the
    // content.
    const int scroll_bar = area->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, area->verticalScrollBar());
    return content_width + 2 * area->frameWidth() + scroll_bar;
}

QSize TabColumnsLayout::minimumSize() const {
    if (_items.size() != 2) return {};
    const int height = std::max(_form->minimumSizeHint().height(), _result->minimumSizeHint().height());
    return {_column_width(_form, true) + spacing() + _column_width(_result, true), height};
}

QSize TabColumnsLayout::sizeHint() const {
    if (_items.size() != 2) return {};
    const int height = std::max(_form->sizeHint().height(), _result->sizeHint().height());
    return {_column_width(_form, false) + spacing() + _column_width(_result, false), height};
}

void TabColumnsLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    if (_items.size() != 2) return;
    // The gap is taken off before the split, so form, gap and result together fill the rectangle
    // exactly.
    const ColumnWidths widths = split_columns(rect.width() - spacing(), _column_width(_form, true),
                                              _column_width(_result, true), _column_width(_result, false));
    _items[0]->setGeometry(QRect(rect.x(), rect.y(), widths.form, rect.height()));
    _items[1]->setGeometry(
        QRect(rect.x() + widths.form + spacing(), rect.y(), widths.result, rect.height()));
}

}  // namespace gewinnrechner
