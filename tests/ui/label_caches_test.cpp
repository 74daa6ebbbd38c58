// The measurements the labels of a channel tab keep: the width of the row
// captions' column (each text measured once per font) and the heights of a
// wrapped label per width. Each must follow a change of what it was
// measured from, made as the window makes it (a font, a style sheet, a new
// text, new margins); a label that keeps nothing is the reference.

#include <QFont>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QResizeEvent>
#include <QWidget>
#include <QtTest>
#include <functional>
#include <memory>

#include "ui/channel/caption_column.h"
#include "ui/common/wrapped_label.h"

using namespace gewinnrechner;

namespace {

// A box with a form of row captions beside line edits, its captions in a
// column of their own.
struct CaptionForm {
    std::unique_ptr<QWidget> box = std::make_unique<QWidget>();
    QFormLayout* form = new QFormLayout(box.get());
    CaptionColumn* column = new CaptionColumn(box.get());
    std::vector<QLabel*> captions;

    // `set_up` runs on the box before anything in it is measured.
    explicit CaptionForm(const QStringList& texts, const QStringList& further = {},
                         const std::function<void(QWidget*)>& set_up = {}) {
        if (set_up) set_up(box.get());
        for (const QString& text : texts) {
            auto* field = new QLineEdit;
            QLabel* caption = make_row_caption(text, field);
            form->addRow(caption, field);
            captions.push_back(caption);
        }
        column->add_form(form);
        column->add_texts(further);
        box->resize(900, 400);
        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box.get()));
    }

    // The box takes a new width, as when the window is resized.
    void resize_by(int pixels) {
        box->resize(box->width() + pixels, box->height());
        QCoreApplication::processEvents();
    }
};

using LabelChange = std::function<void(QLabel*)>;

}  // namespace

class LabelCachesTest : public QObject {
    Q_OBJECT

private slots:
    // The column's width is that of its widest text in the captions' font
    // now: after a change it equals the width a new column works out.
    void caption_column_follows_fonts_and_texts_data() {
        QTest::addColumn<QString>("change");
        QTest::newRow("larger font on the box") << "font";
        QTest::newRow("style sheet with a larger font") << "sheet";
        QTest::newRow("longer caption text") << "text";
        QTest::newRow("shorter caption text") << "shorter";
    }

    void caption_column_follows_fonts_and_texts() {
        QFETCH(QString, change);
        const QStringList texts{QStringLiteral("Warenwert brutto"), QStringLiteral("Einkauf netto"),
                                QStringLiteral("Versand vom Kunden netto")};
        const QStringList further{QStringLiteral("Versand vom Kunden netto (bezahlt)")};
        CaptionForm form(texts, further);
        const int before = form.column->width();
        QStringList changed_texts = texts;

        // The look of the box after the change, for a form made with it.
        auto restyle = [&](QWidget* box) {
            if (change == "font") {
                QFont font = box->font();
                font.setPixelSize(19);
                box->setFont(font);
            } else if (change == "sheet") {
                box->setStyleSheet(QStringLiteral("QLabel { font-size: 17px; }"));
            }
        };
        if (change == "text") {
            changed_texts[0] = QStringLiteral("Warenwert brutto inklusive Versand und Verpackung");
            form.captions[0]->setText(changed_texts[0]);
        } else if (change == "shorter") {
            changed_texts[2] = QStringLiteral("Versand");
            form.captions[2]->setText(changed_texts[2]);
        } else {
            restyle(form.box.get());
        }
        QCoreApplication::processEvents();
        form.resize_by(20);

        CaptionForm fresh(changed_texts, further, restyle);
        fresh.resize_by(20);

        QCOMPARE(form.column->width(), fresh.column->width());
        if (change == "font" || change == "sheet" || change == "text") QVERIFY(form.column->width() > before);
    }

    // A wrapped label answers as a label that keeps nothing, after any
    // change of what its text's layout rests on.
    void wrapped_label_answers_as_qt_after_a_change_data() {
        QTest::addColumn<LabelChange>("change");
        QTest::newRow("text") << LabelChange([](QLabel* label) {
            label->setText(QStringLiteral("Kurz"));
        });
        QTest::newRow("font") << LabelChange([](QLabel* label) {
            QFont font = label->font();
            font.setPixelSize(21);
            label->setFont(font);
        });
        QTest::newRow("style sheet font and padding") << LabelChange([](QLabel* label) {
            label->parentWidget()->setStyleSheet(
                QStringLiteral("QLabel { font-size: 16px; padding: 8px 10px; }"));
            label->ensurePolished();
        });
        QTest::newRow("contents margins") << LabelChange([](QLabel* label) {
            label->setContentsMargins(30, 5, 30, 5);
        });
        QTest::newRow("margin and indent") << LabelChange([](QLabel* label) {
            label->setMargin(6);
            label->setIndent(12);
        });
        QTest::newRow("minimum width") << LabelChange([](QLabel* label) { label->setMinimumWidth(260); });
        QTest::newRow("no wrapping") << LabelChange([](QLabel* label) { label->setWordWrap(false); });
        QTest::newRow("rich text") << LabelChange([](QLabel* label) {
            label->setTextFormat(Qt::RichText);
            label->setText(QStringLiteral("<b>Fett</b> und ein langer Satz, der umbrechen muss, bis er passt."));
        });
    }

    void wrapped_label_answers_as_qt_after_a_change() {
        QFETCH(LabelChange, change);
        const QString text = QStringLiteral(
            "Bitte Verkaufspreis brutto eingeben, um die Berechnung zu starten. Die Felder "
            "darunter sind freiwillig.");
        QWidget window;
        auto* wrapped = new WrappedLabel(text, new QWidget(&window));
        auto* plain = new QLabel(text, new QWidget(&window));
        for (QLabel* label : {static_cast<QLabel*>(wrapped), plain}) label->setWordWrap(true);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        const std::vector<int> widths{120, 200, 333, 640, 200, 120};
        for (int width : widths) QCOMPARE(wrapped->heightForWidth(width), plain->heightForWidth(width));
        change(wrapped);
        change(plain);
        QCoreApplication::processEvents();
        for (int width : widths) QCOMPARE(wrapped->heightForWidth(width), plain->heightForWidth(width));
    }
};

QTEST_MAIN(LabelCachesTest)
#include "label_caches_test.moc"
