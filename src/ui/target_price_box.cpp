/*
 * Shows the price that reaches a goal and the break-even price for one calculation input. New
 * input, a stored goal and an edit in the goal editor all lead to _recalculate(), which solves
 * both prices and refreshes labels, button and message together. The last results stay in _target
 * and _break_even, and the button hands on the price held in _target.
 */
#include "ui/target_price_box.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "domain/formatting.h"

namespace gewinnrechner {

namespace {

QLabel* make_caption(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("summaryCaption"));
    return label;
}

QLabel* make_value(QWidget* parent) {
    auto* label = new QLabel(QStringLiteral("-"), parent);
    label->setObjectName(QStringLiteral("summaryValue"));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// A result without a price shows as "-", the same text the labels start with.
QString price_text(const TargetPriceResult& result) {
    return result.sales_gross ? QString::fromStdString(format_currency(*result.sales_gross))
                              : QStringLiteral("-");
}

}  // namespace

TargetPriceBox::TargetPriceBox(const ProfitCalculator& calculator, QWidget* parent)
    : QFrame(parent), _calculator(calculator) {
    setObjectName(QStringLiteral("summaryCard"));
    caption = make_caption(QStringLiteral("Zielpreis"), this);
    goal_editor = new TargetGoalEditor(this);
    target_price_label = make_value(this);
    break_even_label = make_value(this);
    message_label = new QLabel(this);
    message_label->setObjectName(QStringLiteral("messageLabel"));
    message_label->setProperty("state", QStringLiteral("error"));
    message_label->setWordWrap(true);
    message_label->hide();
    apply_button = new QPushButton(QStringLiteral("Preis übernehmen"), this);
    apply_button->setProperty("buttonStyle", QStringLiteral("secondary"));
    // There is no price to take over until _recalculate() has found one.
    apply_button->setEnabled(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(6);
    layout->addWidget(caption);
    layout->addWidget(goal_editor);
    auto* prices = new QGridLayout;
    prices->setContentsMargins(0, 2, 0, 0);
    prices->setHorizontalSpacing(10);
    prices->setVerticalSpacing(2);
    prices->addWidget(make_caption(QStringLiteral("Preis für das Ziel"), this), 0, 0);
    prices->addWidget(make_caption(QStringLiteral("Break-even-Preis"), this), 0, 1);
    prices->addWidget(target_price_label, 1, 0);
    prices->addWidget(break_even_label, 1, 1);
    prices->addWidget(apply_button, 1, 2, Qt::AlignRight | Qt::AlignVCenter);
    prices->setColumnStretch(0, 1);
    prices->setColumnStretch(1, 1);
    layout->addLayout(prices);
    layout->addWidget(message_label);

    connect(goal_editor, &TargetGoalEditor::goal_changed, this, [this](const TargetGoal& goal) {
        // Solved before the signal goes on, so a listener already finds the prices for the new
        // goal.
        _recalculate();
        emit goal_changed(goal);
    });
    connect(apply_button, &QPushButton::clicked, this, [this] {
        // The price is optional, so it is checked here before it is dereferenced.
        if (_target.sales_gross) emit price_accepted(*_target.sales_gross);
    });
}

// The input is kept with its sales price set to zero. Typing 12 instead of 10 there gives an equal
// copy, and the solving is skipped.
void TargetPriceBox::set_input(const CalculationInput& input) {
    // The prices do not depend on the sales price: typing it changes nothing here.
    const CalculationInput without_price = with_sales_gross(input, Decimal());
    if (_input && *_input == without_price) return;
    _input.reset();
    _input.emplace(without_price);
    _recalculate();
}

// The editor emits nothing when a goal is set from code, so the prices have to be renewed here.
void TargetPriceBox::set_goal(const TargetGoal& goal) {
    goal_editor->set_goal(goal);
    _recalculate();
}

TargetGoal TargetPriceBox::goal() const { return goal_editor->goal(); }

void TargetPriceBox::_recalculate() {
    // A goal set before the first input is only kept in the editor; set_input() solves for it
    // later.
    if (!_input) return;
    const TargetGoal goal = goal_editor->goal();
    _target = solve_target_price(_calculator, *_input, goal.target(), goal.ending);
    // Break-even is the price for a profit of 0 euros; the chosen ending is not passed, so it
    // shapes only the target price.
    _break_even =
        solve_target_price(_calculator, *_input, PriceTarget{TargetKind::PROFIT_EUR, Decimal(0)});
    target_price_label->setText(price_text(_target));
    break_even_label->setText(price_text(_break_even));
    // Follows the target price alone: a break-even price by itself does not enable the button.
    apply_button->setEnabled(_target.sales_gross.has_value());

    // The reason why there is no price; the break-even price fails only when
    // the goal's price does too, or for the same input.
    const std::string& reason = !_target.message.empty() ? _target.message : _break_even.message;
    message_label->setText(QString::fromStdString(reason));
    message_label->setVisible(!reason.empty());
}

}  // namespace gewinnrechner
