// Stored texts as labels and cells show them: short texts whole, long ones
// cut at a whole character and ended with "…", whether they come as UTF-8
// bytes or as a QString.

#include <QTest>
#include <string>

#include "ui/common/display_text.h"

using namespace gewinnrechner;

class DisplayTextTest : public QObject {
    Q_OBJECT

private slots:
    void texts_are_cut_at_a_whole_character_data();
    void texts_are_cut_at_a_whole_character();
    void a_text_of_millions_of_characters_is_shortened_from_its_first_bytes();
};

void DisplayTextTest::texts_are_cut_at_a_whole_character_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("shown");

    const QString dog = QStringLiteral("\U0001F415");  // a pair of surrogates
    const QString e_acute = QStringLiteral("e\u0301");   // a letter and its accent
    QTest::newRow("empty") << QString() << 5 << QString();
    QTest::newRow("shorter") << QStringLiteral("Napf") << 5 << QStringLiteral("Napf");
    QTest::newRow("exactly the limit") << QStringLiteral("Leine") << 5 << QStringLiteral("Leine");
    QTest::newRow("one more") << QStringLiteral("Leinen") << 5 << QStringLiteral("Lein…");
    QTest::newRow("umlauts") << QStringLiteral("Größenänderung") << 6 << QStringLiteral("Größe…");
    QTest::newRow("surrogate pair at the cut")
        << (QStringLiteral("abc") + dog + QStringLiteral("def")) << 5 << QStringLiteral("abc…");
    QTest::newRow("surrogate pair before the cut")
        << (QStringLiteral("ab") + dog + QStringLiteral("def")) << 5 << (QStringLiteral("ab") + dog + u'…');
    QTest::newRow("accent at the cut")
        << (QStringLiteral("caf") + e_acute + QStringLiteral(" au lait")) << 5 << QStringLiteral("caf…");
    QTest::newRow("line break kept") << QStringLiteral("a\nbcdefg") << 4 << QStringLiteral("a\nb…");
}

void DisplayTextTest::texts_are_cut_at_a_whole_character() {
    QFETCH(QString, text);
    QFETCH(int, limit);
    QFETCH(QString, shown);
    QCOMPARE(display_text(text, limit), shown);
    const QByteArray utf8 = text.toUtf8();
    QCOMPARE(display_text(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())), limit), shown);
    QVERIFY(display_text(text, limit).size() <= limit);
}

// Built from a few million characters only; a text of 150 million is shown
// the same way, since only its first bytes are read.
void DisplayTextTest::a_text_of_millions_of_characters_is_shortened_from_its_first_bytes() {
    std::string name = "Kratzbaum ";
    while (name.size() < 4'000'000) name += "Größe XXL für Maine-Coon-Katzen ";
    const QString shown = display_text(name);
    QCOMPARE(shown.size(), DISPLAY_TEXT_LIMIT);
    QVERIFY(shown.startsWith(QStringLiteral("Kratzbaum Größe XXL für Maine-Coon-Katzen Größe")));
    QVERIFY(shown.endsWith(u'…'));
    QVERIFY(!shown.contains(QChar::ReplacementCharacter));
    // The bytes read end inside a two-byte letter, which lies beyond the
    // part shown.
    std::string umlauts = "y";
    while (umlauts.size() < 1'000'000) umlauts += "ä";
    QCOMPARE(display_text(umlauts, 7), QStringLiteral("yäääää…"));
}

QTEST_MAIN(DisplayTextTest)
#include "display_text_test.moc"
