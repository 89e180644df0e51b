#include "core/utils/peer_text.h"
#include "core/utils/whole_characters.h"
#include "support/test_main.h"

#include <QTest>

namespace {

const QString kEmoji = QStringLiteral("😀");
const QString kFlag = QStringLiteral("🇨🇳");
const QString kAccented = QStringLiteral("e\u0301");
// A family: four people joined by three zero-width joiners, eleven units.
const QString kFamily = QStringLiteral("👨\u200D👩\u200D👧\u200D👦");
const QString kThumbWithTone = QStringLiteral("👍🏽");

} // namespace

class WholeCharactersTest : public QObject
{
    Q_OBJECT

private slots:
    // Each kind of character at the limit: the cut keeps it whole or leaves it out whole.
    void firstCharacters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<int>("characters");
        QTest::newRow("latin") << QStringLiteral("abcdef") << 3 << QStringLiteral("abc") << 6;
        QTest::newRow("chinese") << QStringLiteral("复盘描述") << 3 << QStringLiteral("复盘描") << 4;
        QTest::newRow("an emoji at the limit") << (QStringLiteral("复") + kEmoji).repeated(3) << 4
                                               << (QStringLiteral("复") + kEmoji).repeated(2) << 6;
        QTest::newRow("an emoji past the limit")
            << (QStringLiteral("复") + kEmoji).repeated(3) << 3 << (QStringLiteral("复") + kEmoji + QStringLiteral("复"))
            << 6;
        QTest::newRow("a letter and its accent") << QStringLiteral("caf") + kAccented + QStringLiteral("s") << 4
                                                 << QStringLiteral("caf") + kAccented << 5;
        QTest::newRow("a flag") << kFlag.repeated(3) << 2 << kFlag.repeated(2) << 3;
        QTest::newRow("a family") << QStringLiteral("a") + kFamily + QStringLiteral("b") << 2
                                  << QStringLiteral("a") + kFamily << 3;
        QTest::newRow("quotes and an ellipsis") << QStringLiteral("“复”…•x") << 3 << QStringLiteral("“复”") << 6;
        QTest::newRow("an accent on an ellipsis at the limit")
            << QStringLiteral("ab…\u0301c") << 3 << QStringLiteral("ab…\u0301") << 4;
        QTest::newRow("a skin tone") << kThumbWithTone.repeated(2) << 1 << kThumbWithTone << 2;
        QTest::newRow("a name behind an icon") << kEmoji + QStringLiteral(" ") + QStringLiteral("复").repeated(10) << 5
                                               << kEmoji + QStringLiteral(" 复复复") << 12;
        QTest::newRow("an accent past the cut behind an icon")
            << kEmoji + QStringLiteral("abc\u0301d") << 4 << kEmoji + QStringLiteral("abc\u0301") << 5;
        QTest::newRow("a sign that joins the digit after it")
            << QStringLiteral("a\u0600123") << 2 << QStringLiteral("a\u06001") << 4;
        QTest::newRow("fewer than asked behind an icon") << kEmoji + QStringLiteral("abc") << 4
                                                         << kEmoji + QStringLiteral("abc") << 4;
        QTest::newRow("fewer than asked") << kEmoji << 5 << kEmoji << 1;
        QTest::newRow("none asked") << kEmoji << 0 << QString() << 1;
        QTest::newRow("empty") << QString() << 3 << QString() << 0;
    }

    void firstCharacters()
    {
        QFETCH(QString, text);
        QFETCH(int, count);
        QFETCH(QString, kept);
        QFETCH(int, characters);
        QCOMPARE(WholeCharacters::first(text, count), kept);
        QCOMPARE(WholeCharacters::endOf(text, count), kept.size());
        QCOMPARE(WholeCharacters::count(text), characters);
        QVERIFY(WholeCharacters::first(text, count).isValidUtf16());
    }

    void lastCharacters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("kept");
        QTest::newRow("digits") << QStringLiteral("13800138000") << 4 << QStringLiteral("8000");
        QTest::newRow("an emoji") << QStringLiteral("138") + kEmoji + QStringLiteral("123") << 4
                                  << kEmoji + QStringLiteral("123");
        QTest::newRow("a flag") << QStringLiteral("ab") + kFlag << 1 << kFlag;
        QTest::newRow("an accent") << QStringLiteral("ab") + kAccented << 1 << kAccented;
        QTest::newRow("fewer than asked") << QStringLiteral("ab") << 4 << QStringLiteral("ab");
    }

    void lastCharacters()
    {
        QFETCH(QString, text);
        QFETCH(int, count);
        QFETCH(QString, kept);
        QCOMPARE(WholeCharacters::last(text, count), kept);
    }

    // A long text is cut from a head of it, which decides the same characters as the whole text would.
    void aLongTextIsCutFromItsHead_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("character");
        QTest::newRow("chinese") << QStringLiteral("复") << QStringLiteral("复");
        QTest::newRow("emoji") << kEmoji << kEmoji;
        QTest::newRow("flags") << kFlag << kFlag;
        QTest::newRow("accents") << kAccented << kAccented;
        QTest::newRow("families") << kFamily << kFamily;
        QTest::newRow("skin tones") << kThumbWithTone << kThumbWithTone;
    }

    void aLongTextIsCutFromItsHead()
    {
        QFETCH(QString, unit);
        QFETCH(QString, character);
        const QString text = unit.repeated(5000);
        QCOMPARE(WholeCharacters::first(text, 7), character.repeated(7));
        QCOMPARE(PeerText::bounded(text, 7), character.repeated(6) + QStringLiteral("…"));
    }

    // A character longer than a head allows for each is left out whole, never split.
    void aCharacterLongerThanTheHeadIsLeftOut()
    {
        const QString heap = QStringLiteral("a") + QString(QChar(0x0301)).repeated(200);
        const QString text = QStringLiteral("xy") + heap.repeated(100);
        QCOMPARE(WholeCharacters::first(text, 3), QStringLiteral("xy"));
    }

    // The start of a longer text cut anywhere: its last character may be split, so it is left out.
    void theHeadOfALongerText_data()
    {
        QTest::addColumn<QString>("head");
        QTest::addColumn<int>("whole");
        QTest::newRow("half of what may join the letter before") << QStringLiteral("ab") + kEmoji.first(1) << 1;
        QTest::newRow("an emoji a skin tone may follow") << QStringLiteral("ab") + kEmoji << 2;
        QTest::newRow("a letter an accent may follow") << QStringLiteral("abc") << 2;
        QTest::newRow("half a flag") << QStringLiteral("a") + kFlag.first(2) << 1;
        QTest::newRow("one character") << QStringLiteral("a") << 0;
        QTest::newRow("empty") << QString() << 0;
    }

    void theHeadOfALongerText()
    {
        QFETCH(QString, head);
        QFETCH(int, whole);
        QCOMPARE(WholeCharacters::wholeEndOfHead(head), whole);
    }

    // A peer's text ends in "…" where it was cut, the length counted in whole characters.
    void peerTextIsCutBetweenWholeCharacters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("shown");
        QTest::newRow("within the length") << QStringLiteral("abc") << 3 << QStringLiteral("abc");
        QTest::newRow("latin") << QStringLiteral("abcd") << 3 << QStringLiteral("ab…");
        QTest::newRow("chinese") << QStringLiteral("复盘描述") << 3 << QStringLiteral("复盘…");
        QTest::newRow("emoji within the length, longer in units") << kEmoji.repeated(3) << 3 << kEmoji.repeated(3);
        QTest::newRow("emoji") << (QStringLiteral("复") + kEmoji).repeated(2) << 3
                               << QStringLiteral("复") + kEmoji + QStringLiteral("…");
        QTest::newRow("an accent") << kAccented.repeated(4) << 3 << kAccented.repeated(2) + QStringLiteral("…");
        QTest::newRow("flags") << kFlag.repeated(4) << 3 << kFlag.repeated(2) + QStringLiteral("…");
        QTest::newRow("families") << kFamily.repeated(2) << 2 << kFamily.repeated(2);
        QTest::newRow("a folder's name behind its icon") << QStringLiteral("📁 ") + QStringLiteral("买").repeated(300)
                                                         << 200
                                                         << QStringLiteral("📁 ") + QStringLiteral("买").repeated(197)
                                                                + QStringLiteral("…");
    }

    void peerTextIsCutBetweenWholeCharacters()
    {
        QFETCH(QString, text);
        QFETCH(int, length);
        QFETCH(QString, shown);
        QCOMPARE(PeerText::bounded(text, length), shown);
    }
};

VORNIC_TEST_GUILESS_MAIN(WholeCharactersTest)
#include "tst_whole_characters.moc"
