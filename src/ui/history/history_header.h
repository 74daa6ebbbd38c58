#pragma once

// The column header of the history table. The table asks the header for the
// size of each section's contents whenever it lays out, and the style sheet
// makes that costly; this header works each size out once and again only when
// something it depends on changes: the header texts, the columns, the font,
// the style or the state the header is drawn in.

#include <QHeaderView>
#include <QMetaObject>
#include <QSize>
#include <vector>

namespace gewinnrechner {

class HistoryHeader final : public QHeaderView {
public:
    // A horizontal header with clickable, highlighted sections, as a table
    // makes its own.
    explicit HistoryHeader(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;

protected:
    QSize sectionSizeFromContents(int logical_index) const override;
    bool event(QEvent* event) override;

private:
    void _forget_sizes() { _sizes.clear(); }

    // By logical index; an invalid size is not worked out yet.
    mutable std::vector<QSize> _sizes;
    // What tells this header that the model's header texts or columns changed.
    std::vector<QMetaObject::Connection> _model_connections;
};

}  // namespace gewinnrechner
