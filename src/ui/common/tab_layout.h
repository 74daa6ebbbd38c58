#pragma once

// Layout pieces of a channel tab that need no knowledge of the tab itself:
// the summary cards that take a third column where
// there is room, and the action bar below both columns, which keeps the main
// button and the message line in view whatever the columns scroll.

#include <QLabel>
#include <QString>
#include <QWidget>
#include <vector>

class QFrame;
class QPushButton;

namespace gewinnrechner {

// Lays out a bar of the tab's own width: the secondary button on the left,
// the message line in the middle (it takes the spare width and wraps when it
// must), the main button on the right. The bar is made first, and the three
// in it.
void lay_out_action_bar(QWidget* bar, QPushButton* secondary_button, QLabel* message_line,
                        QPushButton* main_button);

// A label at least as wide as a sample text in its own font and margins: a
// value never gets cut off, and what stands beside it keeps its place while
// the value changes.
class SampleWidthLabel final : public QLabel {
public:
    SampleWidthLabel(const QString& text, QString sample, QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

private:
    QSize _widen(QSize size) const;

    const QString _sample;
};

// The gap between the summary cards, in both directions.
inline constexpr int SUMMARY_CARD_SPACING = 10;

// A summary card: the caption above the value, in a framed box. The card is
// made first, so that its caption and value can be made in it.
QFrame* make_summary_card(QWidget* parent);
void lay_out_summary_card(QFrame* card, QLabel* caption, QLabel* value);

// The summary cards of the result column, in rows of three where the panel is
// wide enough for three cards side by side, else of two. A last row with
// fewer cards shares the full width among them.
class SummaryCardPanel final : public QWidget {
public:
    explicit SummaryCardPanel(QWidget* parent = nullptr);

    void add_card(QWidget* card);
    int columns() const { return _columns; }
    // Two cards side by side: less makes the column scroll sideways.
    QSize minimumSizeHint() const override;
    // Three cards side by side, in two rows.
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int _width_for(int columns) const;
    void _arrange();

    std::vector<QWidget*> _cards;
    int _columns = 2;
};

}  // namespace gewinnrechner
