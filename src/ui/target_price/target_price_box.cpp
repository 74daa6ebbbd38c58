#include "ui/target_price/target_price_box.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <algorithm>

#include "domain/formatting.h"
#include "ui/common/selectable_label.h"
#include "ui/common/tab_layout.h"

namespace gewinnrechner {

namespace {

QLabel* make_caption(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("summaryCaption"));
    return label;
}

constexpr int MARGIN_X = 12;
// As in the summary cards above the box.
constexpr int MARGIN_Y = 6;
constexpr int SPACING_X = 10;
constexpr int SPACING_Y = 6;
// Between the target price and the break-even caption in the wide arrangement.
constexpr int PRICE_GAP = 14;

// A price is as wide as an everyday four-digit price at least, so the button
// beside it keeps its place while the user types.
QLabel* make_value(QWidget* parent) {
    auto* label = new SampleWidthLabel(QStringLiteral("-"), QStringLiteral("9.999,99 €"), parent);
    label->setObjectName(QStringLiteral("summaryValue"));
    select_by_mouse_when_pointed_at(label);
    return label;
}

QString price_text(const TargetPriceResult& result) {
    return result.sales_gross ? QString::fromStdString(format_currency(*result.sales_gross))
                              : QStringLiteral("-");
}

}  // namespace

TargetPriceBox::TargetPriceBox(const ProfitCalculator& calculator, QWidget* parent)
    : QFrame(parent), _calculator(calculator) {
    setObjectName(QStringLiteral("summaryCard"));
    // Never taller than its content: spare height of the column stays below.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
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
    apply_button->setEnabled(false);

    target_caption = make_caption(QStringLiteral("Preis für das Ziel"), this);
    break_even_caption = make_caption(QStringLiteral("Break-even-Preis"), this);
    _arrange();

    connect(goal_editor, &TargetGoalEditor::goal_changed, this, [this](const TargetGoal& goal) {
        _recalculate();
        emit goal_changed(goal);
    });
    connect(apply_button, &QPushButton::clicked, this, [this] {
        if (_target.sales_gross) emit price_accepted(*_target.sales_gross);
    });
}

void TargetPriceBox::set_input(const CalculationInput& input) {
    // The prices do not depend on the sales price: typing it changes nothing here.
    const CalculationInput without_price = with_sales_gross(input, Decimal());
    if (_input && *_input == without_price) return;
    _input.reset();
    _input.emplace(without_price);
    _recalculate();
}

void TargetPriceBox::clear_input() {
    if (!_input) return;
    _input.reset();
    _target = {};
    _break_even = {};
    target_price_label->setText(price_text(_target));
    break_even_label->setText(price_text(_break_even));
    apply_button->setEnabled(false);
    message_label->clear();
    message_label->hide();
}

void TargetPriceBox::set_goal(const TargetGoal& goal) {
    goal_editor->set_goal(goal);
    _recalculate();
}

TargetGoal TargetPriceBox::goal() const { return goal_editor->goal(); }

void TargetPriceBox::_recalculate() {
    if (!_input) return;
    const TargetGoal goal = goal_editor->goal();
    _target = _target_memo.solve(_calculator, *_input, goal.target(), goal.ending);
    _break_even =
        _break_even_memo.solve(_calculator, *_input, PriceTarget{TargetKind::PROFIT_EUR, Decimal(0)});
    target_price_label->setText(price_text(_target));
    break_even_label->setText(price_text(_break_even));
    apply_button->setEnabled(_target.sales_gross.has_value());

    // The reason why there is no price; the break-even price fails only when
    // the goal's price does too, or for the same input.
    const std::string& reason = !_target.message.empty() ? _target.message : _break_even.message;
    message_label->setText(QString::fromStdString(reason));
    message_label->setVisible(!reason.empty());
    // A long price may no longer fit beside its caption.
    _fit_to_width();
}

QSize TargetPriceBox::minimumSizeHint() const {
    QSize size = QFrame::minimumSizeHint();
    size.setWidth(_narrow_width());
    return size;
}

void TargetPriceBox::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    _fit_to_width();
}

void TargetPriceBox::_fit_to_width() {
    // The wide arrangement is the lower one: choosing it can only take away a
    // vertical scroll bar and widen the box, never narrow it, so the choice
    // stands once made.
    const bool wide = width() >= _wide_width();
    if (wide == _wide) return;
    _wide = wide;
    _arrange();
}

int TargetPriceBox::_wide_width() const {
    const int captions = std::max(caption->sizeHint().width(), target_caption->sizeHint().width());
    const int prices = target_price_label->sizeHint().width() + PRICE_GAP +
                       break_even_caption->sizeHint().width() + break_even_label->sizeHint().width() +
                       apply_button->sizeHint().width() + 3 * SPACING_X;
    return 2 * MARGIN_X + captions + SPACING_X + std::max(goal_editor->one_row_width(), prices);
}

int TargetPriceBox::_narrow_width() const {
    const int prices = std::max(target_caption->minimumSizeHint().width(),
                                target_price_label->minimumSizeHint().width()) +
                       std::max(break_even_caption->minimumSizeHint().width(),
                                break_even_label->minimumSizeHint().width()) +
                       apply_button->minimumSizeHint().width() + 2 * SPACING_X;
    return 2 * MARGIN_X + std::max(prices, goal_editor->two_row_minimum_width());
}

void TargetPriceBox::_arrange() {
    goal_editor->set_wrapped(!_wide);
    // A layout does not own its widgets: they stay, only their places change.
    delete layout();
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(MARGIN_X, MARGIN_Y, MARGIN_X, MARGIN_Y);
    grid->setHorizontalSpacing(SPACING_X);
    grid->setVerticalSpacing(SPACING_Y);
    if (_wide) {
        // Zielpreis            [goal ..............................]
        // Preis für das Ziel   13,72 €   Break-even-Preis 10,02 €   [Preis übernehmen]
        grid->addWidget(caption, 0, 0);
        grid->addWidget(goal_editor, 0, 1);
        grid->addWidget(target_caption, 1, 0);
        auto* prices = new QHBoxLayout;
        prices->setSpacing(SPACING_X);
        prices->addWidget(target_price_label);
        prices->addSpacing(PRICE_GAP);
        prices->addWidget(break_even_caption);
        prices->addWidget(break_even_label);
        prices->addStretch(1);
        prices->addWidget(apply_button);
        grid->addLayout(prices, 1, 1);
        grid->setColumnStretch(1, 1);
        grid->addWidget(message_label, 2, 0, 1, 2);
    } else {
        // Zielpreis
        // [goal in two rows]
        // Preis für das Ziel   Break-even-Preis
        // 13,72 €              10,02 €            [Preis übernehmen]
        grid->addWidget(caption, 0, 0, 1, 3);
        grid->addWidget(goal_editor, 1, 0, 1, 3);
        grid->addWidget(target_caption, 2, 0);
        grid->addWidget(break_even_caption, 2, 1);
        grid->addWidget(target_price_label, 3, 0);
        grid->addWidget(break_even_label, 3, 1);
        grid->addWidget(apply_button, 3, 2, Qt::AlignRight | Qt::AlignVCenter);
        grid->setColumnStretch(0, 1);
        grid->setColumnStretch(1, 1);
        grid->addWidget(message_label, 4, 0, 1, 3);
    }
    // The column holding the box takes its new height.
    updateGeometry();
}

}  // namespace gewinnrechner
