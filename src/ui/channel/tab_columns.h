#pragma once

// The two columns of a channel tab side by side: the form on the left, the
// results on the right, each in its own scroll area. The results get half
// the width, and more where that is less than they ask for (their cards
// three in a row) while the form keeps the width it needs; the form takes
// the rest. Neither column is made narrower than its content needs, so
// nothing scrolls sideways down to the tab's least width.

#include <QLayout>
#include <vector>

class QScrollArea;

namespace gewinnrechner {

struct ColumnWidths {
    int form;
    int result;

    bool operator==(const ColumnWidths&) const = default;
};

// The split of `available` pixels: the results get half of it, at least
// `result_wanted` while the form keeps `form_least`, and never less than
// `result_least`; the form the rest.
ColumnWidths split_columns(int available, int form_least, int result_least, int result_wanted);

class TabColumnsLayout final : public QLayout {
public:
    TabColumnsLayout(QScrollArea* form, QScrollArea* result, int spacing);
    ~TabColumnsLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    // The width a column's content asks for (or needs at least), with room
    // for a vertical scroll bar.
    static int _column_width(const QScrollArea* area, bool least);

    QScrollArea* _form;
    QScrollArea* _result;
    std::vector<QLayoutItem*> _items;
};

}  // namespace gewinnrechner
