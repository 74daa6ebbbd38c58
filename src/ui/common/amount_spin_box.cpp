#include "ui/common/amount_spin_box.h"

#include <QStringList>
#include <QWheelEvent>
#include <algorithm>
#include <optional>

namespace gewinnrechner {

namespace {

bool all_digits(QStringView text) {
    for (const QChar c : text) {
        if (!c.isDigit() || c.unicode() > 0x7f) return false;
    }
    return true;
}

// Removes blanks and the unit signs from both ends, as often as they occur:
// " 19,90 EUR €" -> "19,90".
QString strip_units(const QString& text, const QString& unit) {
    QStringList tokens;
    if (!unit.isEmpty()) tokens.append(unit);
    if (unit == QStringLiteral("€")) tokens.append(QStringLiteral("EUR"));
    QString body = text.trimmed();
    bool changed = true;
    while (changed && !body.isEmpty()) {
        changed = false;
        for (const QString& token : tokens) {
            if (body.startsWith(token, Qt::CaseInsensitive)) {
                body = body.mid(token.size()).trimmed();
                changed = true;
            }
            if (body.endsWith(token, Qt::CaseInsensitive)) {
                body.chop(token.size());
                body = body.trimmed();
                changed = true;
            }
        }
    }
    return body;
}

// The whole-number part with "." between thousands: "1.234.567" or plain
// digits "1234567". Returns the digits, or nothing when the points stand
// elsewhere.
std::optional<QString> grouped_digits(const QString& text) {
    if (!text.contains(u'.')) {
        if (!all_digits(text)) return std::nullopt;
        return text;
    }
    const QStringList groups = text.split(u'.');
    const QString& first = groups.front();
    if (first.isEmpty() || first.size() > 3 || !all_digits(first)) return std::nullopt;
    for (qsizetype i = 1; i < groups.size(); ++i) {
        if (groups[i].size() != 3 || !all_digits(groups[i])) return std::nullopt;
    }
    return groups.join(QString());
}

AmountTextReading acceptable(const QString& whole, const QString& fraction) {
    const QString plain = (whole.isEmpty() ? QStringLiteral("0") : whole) +
                          (fraction.isEmpty() ? QString() : QStringLiteral(".") + fraction);
    bool ok = false;
    const double value = plain.toDouble(&ok);
    if (!ok) return {QValidator::Invalid, 0.0};
    return {QValidator::Acceptable, value};
}

}  // namespace

AmountTextReading read_amount_text(const QString& text, int decimals, const QString& unit) {
    const QString body = strip_units(text, unit);
    if (body.isEmpty()) return {QValidator::Acceptable, 0.0};
    for (const QChar c : body) {
        const bool digit = c.isDigit() && c.unicode() <= 0x7f;
        if (!digit && c != u'.' && c != u',') return {QValidator::Invalid, 0.0};
    }

    const qsizetype comma = body.indexOf(u',');
    if (comma >= 0) {
        // German text: "." between thousands, "," before the places.
        const QString fraction = body.mid(comma + 1);
        if (fraction.contains(u',') || fraction.contains(u'.')) return {QValidator::Invalid, 0.0};
        if (fraction.size() > decimals) return {QValidator::Invalid, 0.0};
        const QString whole = body.left(comma);
        const std::optional<QString> digits = grouped_digits(whole);
        if (!digits) return {QValidator::Intermediate, 0.0};
        return acceptable(*digits, fraction);
    }

    const qsizetype points = body.count(u'.');
    if (points == 1) {
        // A single point before the last one or two digits is a decimal
        // point, as a number pad or an English text gives it.
        const qsizetype point = body.indexOf(u'.');
        const QString fraction = body.mid(point + 1);
        if (!fraction.isEmpty() && fraction.size() <= decimals) {
            return acceptable(body.left(point), fraction);
        }
    }
    if (body.endsWith(u'.')) {
        // Still being typed: the point may begin a thousands group or the
        // places; the number so far is the same either way.
        const std::optional<QString> digits = grouped_digits(body.chopped(1));
        if (digits) return acceptable(*digits, QString());
        return {QValidator::Intermediate, 0.0};
    }
    const std::optional<QString> digits = grouped_digits(body);
    if (!digits) return {QValidator::Intermediate, 0.0};
    return acceptable(*digits, QString());
}

AmountSpinBox::AmountSpinBox(QWidget* parent) : QDoubleSpinBox(parent) {
    // Focus by click and Tab only: the wheel is for scrolling.
    setFocusPolicy(Qt::StrongFocus);
}

QString AmountSpinBox::_unit() const { return suffix().trimmed(); }

void AmountSpinBox::_drop_typed_units(QString& text, int& position) const {
    // Text pasted before the box's own sign brings its unit along: "12,50 €"
    // becomes "12,50 € €" (or "12,50 EUR €"). Only the box's own sign stays.
    const QString own = suffix();
    const QString body = !own.isEmpty() && text.endsWith(own) ? text.chopped(own.size()) : text;
    const QString number = strip_units(body, _unit());
    if (number == body) return;
    const auto lead = static_cast<int>(body.indexOf(number));
    text = number + (body.size() == text.size() ? QString() : own);
    // The cursor keeps its place in the number; from a removed sign it
    // moves to the number's end.
    position = std::clamp(position - lead, 0, static_cast<int>(number.size()));
}

QValidator::State AmountSpinBox::validate(QString& text, int& position) const {
    _drop_typed_units(text, position);
    const AmountTextReading reading = read_amount_text(text, decimals(), _unit());
    if (reading.state == QValidator::Acceptable &&
        (reading.value > maximum() || reading.value < minimum())) {
        return QValidator::Invalid;
    }
    return reading.state;
}

double AmountSpinBox::valueFromText(const QString& text) const {
    const AmountTextReading reading = read_amount_text(text, decimals(), _unit());
    if (reading.state != QValidator::Acceptable) return value();
    return reading.value;
}

void AmountSpinBox::fixup(QString&) const {
    // Text that fits no reading is not guessed at (Qt's own fixup would drop
    // the points and turn "1.234.56" into 123.456): leaving the field shows
    // the last value read again.
}

void AmountSpinBox::wheelEvent(QWheelEvent* event) {
    // Passes on to the parent, so the wheel scrolls the column.
    event->ignore();
}

}  // namespace gewinnrechner
