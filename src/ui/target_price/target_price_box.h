#pragma once

// The "Zielpreis" box of a channel tab: a goal (profit in euros, margin or
// markup in percent, optional price ending), the price the channel needs for
// it and its break-even price, both following every change of the tab's
// input, and a button that hands the target price to the sales price field.
// It stores nothing: a changed goal leaves through goal_changed.

#include <QFrame>
#include <optional>

#include "domain/calculator.h"
#include "domain/models.h"
#include "domain/target_price.h"
#include "domain/target_price_memo.h"
#include "ui/target_price/target_goal_editor.h"

class QLabel;
class QPushButton;

namespace gewinnrechner {

class TargetPriceBox : public QFrame {
    Q_OBJECT

public:
    TargetPriceBox(const ProfitCalculator& calculator, QWidget* parent = nullptr);

    // The channel's current input; its sales price does not count.
    void set_input(const CalculationInput& input);
    // No input to price: both prices "-", nothing to take over.
    void clear_input();
    // Shows a stored goal without emitting goal_changed.
    void set_goal(const TargetGoal& goal);
    TargetGoal goal() const;
    const TargetPriceResult& target_result() const { return _target; }
    const TargetPriceResult& break_even_result() const { return _break_even; }

    // Two lines where the box is wide enough: the title beside the goal, then
    // each price beside its caption and the button. Where it is not, title,
    // goal (in two rows), the captions and below them the prices.
    bool is_wide() const { return _wide; }
    // The narrower arrangement's width: less makes the column scroll sideways.
    QSize minimumSizeHint() const override;

    QLabel* caption = nullptr;
    TargetGoalEditor* goal_editor = nullptr;
    QLabel* target_caption = nullptr;
    QLabel* target_price_label = nullptr;
    QLabel* break_even_caption = nullptr;
    QLabel* break_even_label = nullptr;
    QLabel* message_label = nullptr;
    QPushButton* apply_button = nullptr;

signals:
    void goal_changed(const gewinnrechner::TargetGoal& goal);
    // "Preis übernehmen": the target price for the sales price field.
    void price_accepted(const gewinnrechner::Decimal& sales_gross);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void _recalculate();
    // Picks the arrangement for the box's width.
    void _fit_to_width();
    void _arrange();
    int _narrow_width() const;
    int _wide_width() const;

    bool _wide = false;

    const ProfitCalculator& _calculator;
    std::optional<CalculationInput> _input;
    TargetPriceResult _target;
    TargetPriceResult _break_even;
    // A changed goal leaves the break-even price as it was, and the reverse.
    TargetPriceMemo _target_memo;
    TargetPriceMemo _break_even_memo;
};

}  // namespace gewinnrechner
