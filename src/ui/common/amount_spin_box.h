#pragma once

// The spin box of every amount and percent field. It reads what a seller
// types or pastes the way it is meant: a number-pad point before the last one
// or two digits is the decimal separator ("12.5" is 12,50), German text keeps
// its meaning ("1.234" is 1.234,00), a currency or percent sign, "EUR" and
// surrounding blanks are ignored, and an emptied field is 0,00. The mouse
// wheel never changes the value; it scrolls whatever holds the field.

#include <QDoubleSpinBox>
#include <QString>
#include <QValidator>

namespace gewinnrechner {

struct AmountTextReading {
    QValidator::State state = QValidator::Invalid;
    // The number read; only meaningful when the state is Acceptable.
    double value = 0.0;
};

// Reads a field's text as a non-negative number with at most `decimals`
// places. `unit` is the field's unit sign ("€" or "%"); it may stand before
// or after the number, as may "EUR" for "€", with any blanks around them.
// Empty text reads as 0. The range is not checked here.
//   Acceptable:   "12,5", "1.234,50", "12.5", "19.90 EUR", "", "12,"
//   Intermediate: "1.2345" (points that fit neither reading)
//   Invalid:      letters, a sign, a second comma, too many places after it
AmountTextReading read_amount_text(const QString& text, int decimals, const QString& unit);

class AmountSpinBox : public QDoubleSpinBox {
    Q_OBJECT

public:
    explicit AmountSpinBox(QWidget* parent = nullptr);

    QValidator::State validate(QString& text, int& position) const override;
    double valueFromText(const QString& text) const override;
    void fixup(QString& text) const override;

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    QString _unit() const;
    // Removes unit signs and blanks around the number that the box does not
    // add itself, keeping the cursor in the number.
    void _drop_typed_units(QString& text, int& position) const;
};

}  // namespace gewinnrechner
