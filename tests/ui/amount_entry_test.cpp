// Entering amounts as a seller does: typed and pasted text in German and
// with a number-pad point, an emptied field, and a mouse wheel that scrolls
// the column instead of changing a value or a choice.

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLocale>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QWheelEvent>
#include <functional>
#include <memory>
#include <optional>

#include "domain/calculator.h"
#include "domain/decimal.h"
#include "domain/models.h"
#include "ui/common/amount_spin_box.h"
#include "ui/channel/channel_tab.h"
#include "ui/common/metatypes.h"

using namespace gewinnrechner;

// The test table stores this type in a QVariant, so addColumn and QFETCH need it declared as a
// metatype.
Q_DECLARE_METATYPE(QValidator::State)

namespace {

// Reads argument `index` of emission number `call`, both counted from zero. The emission must
// exist, so check the spy's count first. A `T` that does not fit the stored type gives a default
// value, not an error.
template <class T>
T arg(const QSignalSpy& spy, qsizetype call, int index) {
    return qvariant_cast<T>(spy.at(call).at(index));
}

// The field of the eBay tab a row names, and the value it gives the record.
struct Field {
    QDoubleSpinBox* spin_box;
    // Takes a record instead of asking the tab, so the same check serves the tab's current input
    // and the record a signal carried.
    std::function<Decimal(const CalculationInput&)> read;
};

// Names other than "purchase", "fee" and "vat", "sales" among them, end at the gross sales field,
// so a new field needs its own branch before the last return. The spin box is borrowed from the
// tab, which must stay alive while it is used.
Field field_of(CalculationTab& tab, const QString& name) {
    if (name == "purchase") {
        return {tab.purchase_input, [](const auto& in) { return in.purchase_net; }};
    }
    if (name == "fee") {
        return {tab.platform_percent_input, [](const auto& in) { return in.platform_percent_fee; }};
    }
    if (name == "vat") return {tab.vat_input, [](const auto& in) { return in.vat_rate_percent; }};
    return {tab.sales_gross_input, [](const auto& in) { return in.sales_gross; }};
}

// Types `text` key by key; a "." comes from the number pad when `keypad`.
void type_keys(QWidget* widget, const QString& text, bool keypad) {
    // One click per character makes the field judge every intermediate text, as with a real
    // keyboard. Only the point gets the keypad modifier; digits go out as ordinary keys.
    for (const QChar c : text) {
        if (keypad && c == u'.') {
            QTest::keyClick(widget, Qt::Key_Period, Qt::KeypadModifier);
        } else {
            QTest::keyClicks(widget, QString(c));
        }
    }
}

// A wheel turn as the window system delivers it (spontaneous, straight to
// the application, as QTest sends its key events), so Qt hands an ignored
// turn on to the parents.
bool turn_wheel(QWidget* widget, int steps) {
    const QPointF centre = widget->rect().center();
    // One wheel notch is 120 units of angle. The minus sign makes positive steps scroll down: 1
    // gives -120, -3 gives +360.
    QWheelEvent wheel(centre, widget->mapToGlobal(centre), QPoint(), QPoint(0, -120 * steps),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    qApp->notify(widget, &wheel);
    // True when the widget or one of its parents took the turn, so the result alone does not tell
    // which; callers also compare the value and the scroll position.
    return wheel.isAccepted();
}

}  // namespace

class AmountEntryTest : public QObject {
    Q_OBJECT

private:
    // A member, so it outlives the tabs, which are locals of the test slots.
    ProfitCalculator calculator;

    // Gives null when the window does not become active in time, because QVERIFY cannot be used in
    // a function that returns a value. Callers must check the pointer first. An active window is
    // needed since hasFocus() is false in any other.
    std::unique_ptr<CalculationTab> shown_tab(Channel channel) {
        auto tab = std::make_unique<CalculationTab>(channel, calculator, Decimal::parse("19.00"));
        tab->show();
        tab->activateWindow();
        if (!QTest::qWaitForWindowActive(tab.get())) return nullptr;
        return tab;
    }

private slots:
    // Runs once before the first test. Widgets take up the default locale when they are created,
    // so it has to be set before a tab is built.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    void reading_text_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QValidator::State>("state");
        // Compared only for acceptable texts; the 0.0 in the open and refused rows is a filler.
        QTest::addColumn<double>("value");
        const QString euro = "€";
        const QString percent = "%";
        const auto ok = QValidator::Acceptable;
        // Intermediate lets a text stand in the field although it has no value yet; Invalid
        // rejects the key or the paste that would lead to it.
        const auto open = QValidator::Intermediate;
        const auto refused = QValidator::Invalid;
        QTest::newRow("German places") << "12,5" << euro << ok << 12.5;
        QTest::newRow("German thousands") << "1.234" << euro << ok << 1234.0;
        QTest::newRow("German thousands and places") << "1.234,5" << euro << ok << 1234.5;
        QTest::newRow("millions") << "12.345.678,99" << euro << ok << 12345678.99;
        QTest::newRow("point before one place") << "12.5" << euro << ok << 12.5;
        QTest::newRow("point before two places") << "19.90" << euro << ok << 19.9;
        // The digits after a single point decide its meaning: 19.90 is 19.9, but one more digit
        // makes a group and 19.900 is 19900.
        QTest::newRow("point before three digits groups") << "19.900" << euro << ok << 19900.0;
        QTest::newRow("point after four digits") << "1234.5" << euro << ok << 1234.5;
        QTest::newRow("point first") << ".5" << euro << ok << 0.5;
        QTest::newRow("comma first") << ",05" << euro << ok << 0.05;
        // A separator at the end is ignored, so the amount stays usable between two keys: on the
        // way to 12.5 the text "12." counts as 12.
        QTest::newRow("point being typed") << "12." << euro << ok << 12.0;
        QTest::newRow("comma being typed") << "12," << euro << ok << 12.0;
        QTest::newRow("group being typed") << "1.234." << euro << ok << 1234.0;
        QTest::newRow("euro sign after") << "12,50 €" << euro << ok << 12.5;
        QTest::newRow("EUR and blanks") << " 19,90 EUR" << euro << ok << 19.9;
        QTest::newRow("eur in small letters") << "19,90eur" << euro << ok << 19.9;
        QTest::newRow("sign before") << "€ 3,20" << euro << ok << 3.2;
        QTest::newRow("pasted into the suffix") << "12,50 € €" << euro << ok << 12.5;
        QTest::newRow("no-break space") << QString("7\u00a0%") << percent << ok << 7.0;
        QTest::newRow("percent sign") << "7 %" << percent << ok << 7.0;
        // An emptied field is a valid zero, which emptied_field_counts_as_zero checks through the
        // tab.
        QTest::newRow("empty") << "" << euro << ok << 0.0;
        QTest::newRow("only the suffix") << " €" << euro << ok << 0.0;
        QTest::newRow("points that fit no reading") << "1.2345" << euro << open << 0.0;
        // Open and not refused, because one more digit mends it: 1.234.567 has full groups.
        QTest::newRow("a short group") << "1.234.56" << euro << open << 0.0;
        QTest::newRow("a short group before the comma") << "12.34,5" << euro << open << 0.0;
        QTest::newRow("three places") << "12,345" << euro << refused << 0.0;
        QTest::newRow("two commas") << "1,2,3" << euro << refused << 0.0;
        QTest::newRow("point after the comma") << "1,234.5" << euro << refused << 0.0;
        QTest::newRow("minus") << "-5" << euro << refused << 0.0;
        QTest::newRow("letters") << "12 USD" << euro << refused << 0.0;
        QTest::newRow("the other unit") << "7 €" << percent << refused << 0.0;
        QTest::newRow("blank inside") << "1 234" << euro << refused << 0.0;
    }

    void reading_text() {
        QFETCH(QString, text);
        QFETCH(QString, unit);
        QFETCH(QValidator::State, state);
        QFETCH(double, value);
        const AmountTextReading reading = read_amount_text(text, 2, unit);
        QCOMPARE(reading.state, state);
        // QCOMPARE allows a tiny tolerance for doubles, so a value such as 12345678.99 need not
        // match in every bit.
        if (state == QValidator::Acceptable) QCOMPARE(reading.value, value);
    }

    // Each row follows one entry through three stages. Typing 12.5 leaves "12.5 €" in the field,
    // puts 12.50 into the record at once, and turns into "12,50 €" when the field is left.
    void typed_and_pasted_amounts_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("entry");  // keys, keypad, paste (then keys after "|")
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("editing");  // the field's text while typing
        QTest::addColumn<QString>("value");    // in the record while typing
        QTest::addColumn<QString>("shown");    // after leaving the field
        QTest::newRow("typed point") << "sales" << "keys" << "12.5" << "12.5 €" << "12.50" << "12,50 €";
        QTest::newRow("number-pad point") << "sales" << "keypad" << "19.90" << "19.90 €" << "19.90" << "19,90 €";
        QTest::newRow("pasted point") << "sales" << "paste" << "12.50" << "12.50 €" << "12.50" << "12,50 €";
        QTest::newRow("typed comma") << "sales" << "keys" << "19,9" << "19,9 €" << "19.90" << "19,90 €";
        // On the way the value passes through 1, 1.2 and 1.23; the last digit turns the point into
        // a group sign and makes it 1234.
        QTest::newRow("German thousands") << "sales" << "keys" << "1.234" << "1.234 €" << "1234.00"
                                          << "1.234,00 €";
        QTest::newRow("German thousands and places")
            << "sales" << "keys" << "1.234,5" << "1.234,5 €" << "1234.50" << "1.234,50 €";
        QTest::newRow("pasted with euro sign") << "purchase" << "paste" << "12,50 €" << "12,50 €" << "12.50"
                                               << "12,50 €";
        QTest::newRow("pasted with EUR and blanks")
            << "purchase" << "paste" << " 19,90 EUR" << "19,90 €" << "19.90" << "19,90 €";
        QTest::newRow("pasted sign before") << "purchase" << "paste" << "€ 3,20" << "3,20 €" << "3.20"
                                            << "3,20 €";
        QTest::newRow("pasted sign without blank") << "purchase" << "paste" << "12,50€" << "12,50 €"
                                                   << "12.50" << "12,50 €";
        // The cursor stays behind the number: the next key extends it.
        QTest::newRow("pasted sign, then typed") << "purchase" << "paste, then keys" << "12,5 €|0"
                                                 << "12,50 €" << "12.50" << "12,50 €";
        QTest::newRow("pasted percent with places") << "fee" << "paste" << "12,50 %" << "12,50 %"
                                                    << "12.50" << "12,50 %";
        QTest::newRow("pasted percent") << "fee" << "paste" << "7 %" << "7 %" << "7.00" << "7,00 %";
        QTest::newRow("number-pad percent") << "fee" << "keypad" << "2.99" << "2.99 %" << "2.99" << "2,99 %";
        QTest::newRow("a third place is refused") << "sales" << "keys" << "12,345" << "12,34 €" << "12.34"
                                                  << "12,34 €";
        // The field keeps the 5.0 set before the entry. The value "5.00" also tells the test not
        // to expect a signal.
        QTest::newRow("a pasted foreign amount is refused")
            << "sales" << "paste" << "12,50 USD" << "5,00 €" << "5.00" << "5,00 €";
        // The keys 1 and 0 give 10; the second 0 would make 100 and is dropped.
        QTest::newRow("VAT above its maximum is refused") << "vat" << "keys" << "100" << "10 %" << "10.00"
                                                          << "10,00 %";
        // At 1.234 the record holds 1234. The 5 makes the text open, so it stays visible without
        // changing the record, and leaving the field brings the last value back.
        QTest::newRow("unclear points keep the last value")
            << "sales" << "keys" << "1.2345" << "1.2345 €" << "1234.00" << "1.234,00 €";
    }

    void typed_and_pasted_amounts() {
        QFETCH(QString, field);
        QFETCH(QString, entry);
        QFETCH(QString, text);
        QFETCH(QString, editing);
        QFETCH(QString, value);
        QFETCH(QString, shown);
        auto tab = shown_tab(Channel::EBAY);
        QVERIFY(tab);
        const Field target = field_of(*tab, field);
        // Set before the spy exists, so this change is not counted among the updates.
        target.spin_box->setValue(5.0);
        QSignalSpy updates(tab.get(), &CalculationTab::calculation_updated);

        // Tab into the field, as the keyboard does: the number is selected.
        tab->shipping_input->setFocus();
        // Focus comes from another field, because setFocus on a field that already has it would
        // select nothing and the keys would not replace the 5,00.
        target.spin_box->setFocus(Qt::TabFocusReason);
        QVERIFY(target.spin_box->hasFocus());
        // Matches "paste" and "paste, then keys"; only the latter has a part after the "|" to
        // type.
        if (entry.startsWith("paste")) {
            const QStringList parts = text.split(u'|');
            QGuiApplication::clipboard()->setText(parts.front());
            QTest::keyClick(target.spin_box, Qt::Key_V, Qt::ControlModifier);
            if (parts.size() > 1) type_keys(target.spin_box, parts.back(), false);
        } else {
            type_keys(target.spin_box, text, entry == "keypad");
        }
        // Only the field's own sign follows the number, whatever came with it.
        QCOMPARE(target.spin_box->text(), editing);
        const Decimal while_typing = target.read(tab->current_calculation_input());
        QCOMPARE(QString::fromStdString(while_typing.to_string()), value);
        if (value != "5.00") {
            QVERIFY(updates.count() >= 1);
            // Several keys can each send an update, so the last one counts. Argument 1 is the
            // record, argument 2 the result.
            const auto reported = arg<CalculationInput>(updates, updates.count() - 1, 1);
            QCOMPARE(QString::fromStdString(target.read(reported).to_string()), value);
        }

        QTest::keyClick(target.spin_box, Qt::Key_Tab);
        QVERIFY(!target.spin_box->hasFocus());
        QCOMPARE(target.spin_box->text(), shown);
        // Leaving the field may rewrite its text but must not change the amount.
        QCOMPARE(QString::fromStdString(target.read(tab->current_calculation_input()).to_string()),
                 value);
    }

    void emptied_field_counts_as_zero_data() {
        QTest::addColumn<bool>("whole_text");
        // Tab selects the number; Ctrl+A the whole text with its sign.
        QTest::newRow("number selected") << false;
        QTest::newRow("whole text selected") << true;
    }

    void emptied_field_counts_as_zero() {
        QFETCH(bool, whole_text);
        auto tab = shown_tab(Channel::SHOP);
        QVERIFY(tab);
        tab->sales_gross_input->setValue(19.90);
        tab->purchase_input->setValue(7.50);
        QCOMPARE(tab->current_input()->purchase_net.to_string(), std::string("7.50"));
        // Kept as the baseline, since the result changes once the field is emptied.
        const Decimal profit_with_purchase = tab->current_result()->profit_eur;
        QSignalSpy updates(tab.get(), &CalculationTab::calculation_updated);

        QDoubleSpinBox* purchase = tab->purchase_input;
        purchase->setFocus(Qt::TabFocusReason);
        if (whole_text) QTest::keyClick(purchase, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(purchase, Qt::Key_Backspace);

        // At once, before the field is left: the record and the result use 0.
        QCOMPARE(updates.count(), 1);
        const auto input = arg<CalculationInput>(updates, 0, 1);
        const auto result = arg<std::optional<CalculationResult>>(updates, 0, 2);
        QCOMPARE(input.purchase_net.to_string(), std::string("0.00"));
        QVERIFY(result.has_value());
        // Without the purchase cost the profit rises by exactly that cost, 7.50.
        QCOMPARE((result->profit_eur - profit_with_purchase).to_string(), std::string("7.50"));
        QVERIFY(!purchase->text().contains(u'7'));

        QTest::keyClick(purchase, Qt::Key_Tab);
        QCOMPARE(purchase->text(), QString("0,00 €"));
        QCOMPARE(purchase->value(), 0.0);
        // Leaving fills in "0,00 €", but the amount was already zero, so no second update follows.
        QCOMPARE(updates.count(), 1);
    }

    void wheel_scrolls_instead_of_changing_values() {
        auto tab = shown_tab(Channel::AMAZON);
        QVERIFY(tab);
        tab->resize(900, 260);  // the form column has to scroll
        // The layout may settle a little later, so this waits. Without a scroll range the checks
        // below could not succeed.
        QTRY_VERIFY(tab->form_scroll_area->verticalScrollBar()->maximum() > 0);
        QScrollBar* scroll = tab->form_scroll_area->verticalScrollBar();
        QSignalSpy updates(tab.get(), &CalculationTab::calculation_updated);

        // A focused amount keeps its value; the column scrolls.
        QDoubleSpinBox* purchase = tab->purchase_input;
        purchase->setValue(8.0);
        // Drops the update from setting 8.0, so that the later counts start at zero.
        updates.clear();
        purchase->setFocus(Qt::MouseFocusReason);
        QVERIFY(purchase->hasFocus());
        // Back to the top, so a position above zero proves that this turn scrolled.
        scroll->setValue(0);
        QVERIFY(turn_wheel(purchase, 1));
        QCOMPARE(purchase->value(), 8.0);
        QVERIFY(scroll->value() > 0);

        // So does a focused choice.
        QComboBox* mode = tab->amazon_fulfillment_mode_combo;
        mode->setFocus(Qt::MouseFocusReason);
        QVERIFY(mode->hasFocus());
        scroll->setValue(0);
        QVERIFY(turn_wheel(mode, 1));
        QCOMPARE(mode->currentIndex(), 0);
        QVERIFY(scroll->value() > 0);
        turn_wheel(mode, -3);
        QCOMPARE(mode->currentIndex(), 0);
        // Neither the amount nor the choice reported a change during the wheel turns.
        QCOMPARE(updates.count(), 0);

        // The wheel does not take focus either.
        QDoubleSpinBox* vat = tab->vat_input;
        turn_wheel(vat, 1);
        QVERIFY(!vat->hasFocus());
        QCOMPARE(vat->value(), 19.0);

        // The keyboard still steps and chooses.
        purchase->setFocus(Qt::TabFocusReason);
        QTest::keyClick(purchase, Qt::Key_Up);
        QCOMPARE(purchase->value(), 8.1);
        mode->setFocus(Qt::TabFocusReason);
        QTest::keyClick(mode, Qt::Key_Down);
        QCOMPARE(mode->currentIndex(), 1);
        // One update from the Up key and one from the new choice; the wheel turns added none since
        // the spy was cleared.
        QCOMPARE(updates.count(), 2);
    }
};

// Creates the QApplication that the widgets and the clipboard need, then runs the private slots as
// tests.
QTEST_MAIN(AmountEntryTest)
#include "amount_entry_test.moc"
