// The standard dialogs as the user meets them: a question answered from the
// keyboard or with the mouse.

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <QtTest>
#include <functional>

#include "ui/common/dialogs.h"

using namespace gewinnrechner;

namespace {

// Acts on the question box as soon as it is open.
void when_question_opens(const std::function<void(QMessageBox*)>& act) {
    // The function returns long before the box opens, so the polling lambda lives in a shared
    // pointer that it also captures, which lets it schedule itself again.
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [act, poll] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible()) {
            // The box may not exist yet or not be visible, so it looks again after 10 ms.
            QTimer::singleShot(10, *poll);
            return;
        }
        act(box);
    };
    // Nothing runs until an event loop does, here the one inside the blocking question. The call
    // therefore has to come before ask_yes_no.
    QTimer::singleShot(0, *poll);
}

}  // namespace

class DialogsTest : public QObject {
    Q_OBJECT

private slots:
    void question_keeps_things_unless_yes_is_chosen_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("click_yes");
        QTest::addColumn<bool>("expected");
        QTest::newRow("Enter") << int(Qt::Key_Return) << false << false;
        QTest::newRow("Escape") << int(Qt::Key_Escape) << false << false;
        // The key is unused in this row because the mouse branch is taken.
        QTest::newRow("Ja geklickt") << 0 << true << true;
    }

    void question_keeps_things_unless_yes_is_chosen() {
        QFETCH(int, key);
        QFETCH(bool, click_yes);
        QFETCH(bool, expected);
        QWidget parent;
        parent.show();
        QString default_text;
        // Capturing by reference works because ask_yes_no returns only after the box is closed,
        // while these locals still exist.
        when_question_opens([&](QMessageBox* box) {
            if (box->defaultButton() != nullptr) default_text = box->defaultButton()->text();
            if (click_yes) {
                QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
            } else {
                QTest::keyClick(box, static_cast<Qt::Key>(key));
            }
        });
        const bool answer = standard_dialogs().ask_yes_no(
            &parent, QStringLiteral("Preset löschen"),
            QStringLiteral("Soll das Preset 'Napf' wirklich gelöscht werden?"));
        QCOMPARE(answer, expected);
        // The expected caption is taken from a fresh box with the same button, so the check holds
        // in whichever language Qt labels it.
        QCOMPARE(default_text, QMessageBox(QMessageBox::Question, {}, {},
                                           QMessageBox::No).button(QMessageBox::No)->text());
    }
};

QTEST_MAIN(DialogsTest)
#include "dialogs_test.moc"
