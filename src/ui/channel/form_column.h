#pragma once

// The form column of a channel tab: its boxes one below the other, or, where
// the column is wide enough for two of them side by side, in two columns.
// One below the other: the heading box (the presets), the leading boxes (the
// inputs), the trailing ones (returns, further inputs, explanations). Side by
// side: the leading boxes on the left, the heading and the trailing ones on
// the right, so the inputs start at the top of the column.

#include <QWidget>
#include <functional>
#include <vector>

namespace gewinnrechner {

class FormColumnPanel final : public QWidget {
public:
    explicit FormColumnPanel(QWidget* parent = nullptr);

    void add_heading(QWidget* widget);
    void add_leading(QWidget* widget);
    void add_trailing(QWidget* widget);

    bool is_split() const { return _split; }
    // Runs after the boxes changed between one column and two.
    std::function<void()> on_arranged;

    // One column: less makes the form scroll sideways.
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The width from which both sides have room beyond their least width.
    int _split_width() const;
    std::vector<QWidget*> _right_side() const;
    void _arrange();

    std::vector<QWidget*> _heading;
    std::vector<QWidget*> _leading;
    std::vector<QWidget*> _trailing;
    bool _split = false;
};

}  // namespace gewinnrechner
