// Qt's own texts in German: the translation the program installs at start
// turns the buttons of dialogs and boxes, the file dialog and the context
// menu of text fields German.

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <memory>

#include "ui/common/translations.h"

using namespace gewinnrechner;

namespace {

// The search goes through nested children too, and the texts keep their "&" mnemonic marks, so the
// expected strings below must carry them as well.
QStringList button_texts(const QWidget& parent) {
    QStringList texts;
    for (const QPushButton* button : parent.findChildren<QPushButton*>()) {
        texts.append(button->text());
    }
    return texts;
}

}  // namespace

class TranslationsTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this once before the other slots, and a failure here skips them all. They rely
    // on the translation it installs on the application.
    void initTestCase() {
        // English before, so the checks below see the translation at work.
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString("Cancel"));
        QVERIFY(install_qt_translations(*qApp));
    }

    void platform_texts_are_german() {
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString("Abbrechen"));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&Yes"), QString("&Ja"));
    }

    void dialog_buttons_are_german() {
        QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Yes |
                             QDialogButtonBox::No | QDialogButtonBox::Save);
        const QStringList texts = button_texts(box);
        for (const char* text : {"OK", "Abbrechen", "&Ja", "&Nein", "Speichern"}) {
            // Only membership is checked, because the order of the buttons in a box follows the
            // platform's style.
            QVERIFY2(texts.contains(QString::fromUtf8(text)), qPrintable(texts.join(", ")));
        }
    }

    void file_dialog_is_german() {
        QFileDialog dialog(nullptr, QStringLiteral("Berechnungen nach CSV exportieren"));
        // A native dialog would offer no child widgets to search, so Qt's own buttons and labels
        // have to be built. The option comes before the other settings.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        const QStringList buttons = button_texts(dialog);
        QVERIFY2(buttons.contains(QStringLiteral("S&peichern")), qPrintable(buttons.join(", ")));
        QVERIFY2(buttons.contains(QStringLiteral("Abbrechen")), qPrintable(buttons.join(", ")));
        QStringList labels;
        for (const QLabel* label : dialog.findChildren<QLabel*>()) labels.append(label->text());
        QVERIFY2(labels.contains(QStringLiteral("Datei&name:")), qPrintable(labels.join(", ")));
    }

    void field_context_menu_is_german() {
        QLineEdit edit(QStringLiteral("12,50"));
        // The caller owns the menu. Declared after the field, it is destroyed first, before its
        // parent could delete it too.
        const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
        QStringList texts;
        for (const QAction* action : menu->actions()) {
            // An action text can hold its shortcut after a tab: "&Kopieren\tCtrl+C" becomes
            // "&Kopieren". Without the cut, the whole-string comparison below would fail.
            texts.append(action->text().section(u'\t', 0, 0));  // without the shortcut
        }
        for (const char* text : {"&Rückgängig", "&Ausschneiden", "&Kopieren", "Einf&ügen",
                                 "Alles auswählen"}) {
            QVERIFY2(texts.contains(QString::fromUtf8(text)), qPrintable(texts.join(", ")));
        }
    }
};

QTEST_MAIN(TranslationsTest)
#include "translations_test.moc"
