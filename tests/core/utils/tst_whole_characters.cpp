#include "core/utils/peer_text.h"
#include "core/utils/whole_characters.h"
#include "support/test_main.h"

#include <QFile>
#include <QTest>

#include <unicode/ubrk.h>

#include <algorithm>
#include <utility>

namespace {

const QString kEmoji = QStringLiteral("😀");
const QString kFlag = QStringLiteral("🇨🇳");
const QString kAccented = QStringLiteral("e\u0301");
// A family: four people joined by three zero-width joiners, eleven units.
const QString kFamily = QStringLiteral("👨\u200D👩\u200D👧\u200D👦");
const QString kThumbWithTone = QStringLiteral("👍🏽");
// The same family, each with a skin tone: nineteen units, longer than any common emoji.
const QString kTonedFamily = QStringLiteral("👨🏻\u200D👩🏼\u200D👧🏽\u200D👦🏾");
// Unicode's own cases of character boundaries, as Debian's unicode-data ships them.
const QString kGraphemeBreakTest = QStringLiteral("/usr/share/unicode/auxiliary/GraphemeBreakTest.txt");

// One case of the file: its text, and the characters it is made of in order.
struct BoundaryCase
{
    QString line;
    QStringList characters;
};

// A line reads "÷ 0020 × 0308 ÷ 000D ÷	# comment": code points, with a boundary (÷) or none (×) between them.
BoundaryCase readBoundaryLine(const QString &line)
{
    BoundaryCase read{line, {}};
    QString character;
    for (const QString &token : line.section(u'#', 0, 0).simplified().split(u' ', Qt::SkipEmptyParts)) {
        if (token == QStringLiteral("÷")) {
            if (!character.isEmpty())
                read.characters.append(std::exchange(character, QString()));
        } else if (token != QStringLiteral("×")) {
            const char32_t code = token.toUInt(nullptr, 16);
            character += QString::fromUcs4(&code, 1);
        }
    }
    return read;
}

// The boundaries ICU gives for `text`, found from its start to its end with nothing skipped.
QList<qsizetype> boundariesByICU(const QString &text)
{
    UErrorCode status = U_ZERO_ERROR;
    UBreakIterator *breaks = ubrk_open(UBRK_CHARACTER, "", QStringView(text).utf16(), int32_t(text.size()), &status);
    QList<qsizetype> found{0};
    for (int32_t next = ubrk_next(breaks); next != UBRK_DONE; next = ubrk_next(breaks))
        found.append(next);
    ubrk_close(breaks);
    return found;
}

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

    // A character of many units is one, however long: a family with four skin tones, a letter under a heap
    // of accents.
    void aLongCharacterCountsAsOne_data()
    {
        QTest::addColumn<QString>("character");
        QTest::newRow("a family with skin tones") << kTonedFamily;
        QTest::newRow("a heap of accents") << QStringLiteral("a") + QString(QChar(0x0301)).repeated(200);
    }

    void aLongCharacterCountsAsOne()
    {
        QFETCH(QString, character);
        const QString text = QStringLiteral("xy") + character.repeated(100);
        QCOMPARE(WholeCharacters::count(text), 102);
        QCOMPARE(WholeCharacters::first(text, 3), QStringLiteral("xy") + character);
        QCOMPARE(WholeCharacters::first(text, 52), QStringLiteral("xy") + character.repeated(50));
        QCOMPARE(WholeCharacters::last(text, 2), character.repeated(2));
        QCOMPARE(PeerText::bounded(text, 4), QStringLiteral("xy") + character + QStringLiteral("…"));
    }

    // Mixes that a library's boundaries got wrong: an emoji before a flag (the flag counted as two), and Thai or
    // Devanagari beside an emoji (a boundary between the emoji's two halves). Cut at every length, each keeps
    // its first characters whole.
    void mixesAreCutAtEveryLength_data()
    {
        QTest::addColumn<QStringList>("characters");
        const QStringList emojiThenFlag{kEmoji, kFlag};
        QTest::newRow("an emoji then a flag") << emojiThenFlag + emojiThenFlag + emojiThenFlag;
        QTest::newRow("Thai beside emoji") << QStringList{QStringLiteral("ส"), QStringLiteral("วั"), QStringLiteral("ส"),
                                                           QStringLiteral("ดี"), kEmoji, QStringLiteral("ก"), kEmoji,
                                                           kEmoji, QStringLiteral("ก")};
        QTest::newRow("Devanagari beside emoji")
            << QStringList{QStringLiteral("न"), QStringLiteral("म"), QStringLiteral("ते"), kEmoji, QStringLiteral("क"),
                           kEmoji, kEmoji, QStringLiteral("कि")};
        QTest::newRow("flags, families and Chinese")
            << QStringList{QStringLiteral("复"), kFlag, kTonedFamily, kFlag, kFlag, QStringLiteral("盘"), kFamily,
                           kThumbWithTone, kFlag};
    }

    void mixesAreCutAtEveryLength()
    {
        QFETCH(QStringList, characters);
        const QString text = characters.join(QString());
        QCOMPARE(WholeCharacters::count(text), characters.size());
        for (qsizetype count = 0; count <= characters.size() + 1; ++count) {
            const QString kept = characters.first(std::min(count, characters.size())).join(QString());
            QCOMPARE(WholeCharacters::first(text, count), kept);
            QCOMPARE(WholeCharacters::last(text, count), characters.last(std::min(count, characters.size())).join(QString()));
        }
        for (qsizetype length = 1; length <= characters.size() + 1; ++length) {
            const QString shown = PeerText::bounded(text, length);
            QVERIFY2(shown.isValidUtf16(), qPrintable(QString::number(length)));
            QVERIFY(WholeCharacters::count(shown) <= length);
        }
    }

    // Every case of Unicode's own test of character boundaries: the count, every cut from the start and from
    // the end, and the head of the text cut at any unit. A machine without the file fails: it is a part of
    // the test command's packages.
    void unicodeBoundaryCases()
    {
        QFile file(kGraphemeBreakTest);
        QVERIFY2(file.open(QIODevice::ReadOnly | QIODevice::Text),
                 qPrintable(kGraphemeBreakTest + QStringLiteral(" is missing (Debian's unicode-data)")));
        int cases = 0;
        while (!file.atEnd()) {
            const BoundaryCase read = readBoundaryLine(QString::fromUtf8(file.readLine()).trimmed());
            if (read.characters.isEmpty())
                continue;
            ++cases;
            const QString text = read.characters.join(QString());
            const QByteArray where = read.line.toUtf8();
            QVERIFY2(WholeCharacters::count(text) == read.characters.size(), where);
            QList<qsizetype> boundaries{0};
            for (const QString &character : read.characters)
                boundaries.append(boundaries.last() + character.size());
            for (qsizetype count = 0; count <= read.characters.size(); ++count) {
                QVERIFY2(WholeCharacters::endOf(text, count) == boundaries.at(count), where);
                QVERIFY2(WholeCharacters::last(text, count) == text.sliced(boundaries.at(read.characters.size() - count)),
                         where);
            }
            // A head ends at a boundary of the whole text, the last one whose next code point lies in the head.
            for (qsizetype cut = 0; cut <= text.size(); ++cut) {
                const QStringView head = QStringView(text).first(cut);
                qsizetype expected = 0;
                for (const qsizetype boundary : boundaries) {
                    const bool nextInHead = boundary < cut && !(boundary + 1 == cut && head.at(boundary).isHighSurrogate());
                    if (nextInHead)
                        expected = boundary;
                }
                QVERIFY2(WholeCharacters::wholeEndOfHead(head) == expected, where);
            }
        }
        QVERIFY2(cases > 500, qPrintable(QString::number(cases)));
    }

    // From every position of every case of Unicode's own test, and of the mixes a library splits, a step
    // forward or back ends at the next or the last boundary between whole characters: a box's cursor moved
    // by a character, or by Delete or Backspace, never stops inside one.
    void aStepEndsAtTheNextWholeCharacter()
    {
        QFile file(kGraphemeBreakTest);
        QVERIFY2(file.open(QIODevice::ReadOnly | QIODevice::Text),
                 qPrintable(kGraphemeBreakTest + QStringLiteral(" is missing (Debian's unicode-data)")));
        QList<BoundaryCase> cases{{QStringLiteral("Thai after an emoji"), {kEmoji, QStringLiteral("ที่")}},
                                  {QStringLiteral("a flag after an emoji"), {kEmoji, kFlag}},
                                  {QStringLiteral("Devanagari after an emoji"), {kEmoji, QStringLiteral("कि")}},
                                  {QStringLiteral("families"), {QStringLiteral("复"), kTonedFamily, kFamily, kFlag}}};
        while (!file.atEnd()) {
            const BoundaryCase read = readBoundaryLine(QString::fromUtf8(file.readLine()).trimmed());
            if (!read.characters.isEmpty())
                cases.append(read);
        }
        for (const BoundaryCase &read : std::as_const(cases)) {
            const QString text = read.characters.join(QString());
            const QByteArray where = read.line.toUtf8();
            QList<qsizetype> boundaries{0};
            for (const QString &character : read.characters)
                boundaries.append(boundaries.last() + character.size());
            for (qsizetype position = 0; position <= text.size(); ++position) {
                const auto next = std::upper_bound(boundaries.cbegin(), boundaries.cend(), position);
                const auto previous = std::lower_bound(boundaries.cbegin(), boundaries.cend(), position);
                const qsizetype expectedNext = next == boundaries.cend() ? text.size() : *next;
                const qsizetype expectedPrevious = previous == boundaries.cbegin() ? 0 : *std::prev(previous);
                QVERIFY2(WholeCharacters::nextBoundary(text, position) == expectedNext,
                         where + " forward from " + QByteArray::number(position));
                QVERIFY2(WholeCharacters::previousBoundary(text, position) == expectedPrevious,
                         where + " back from " + QByteArray::number(position));
            }
        }
        QVERIFY2(cases.size() > 500, qPrintable(QString::number(cases.size())));
    }

    // Every pictograph of the emoji blocks beside letters, Chinese and spaces, which a cut steps over without
    // asking ICU, is cut where ICU's own walk over the whole text finds the boundaries.
    void emojiBesideUnitsStandingAloneAsICUFindsThem()
    {
        for (char32_t code = 0x1F000; code <= 0x1FBFF; ++code) {
            const QString emoji = QString::fromUcs4(&code, 1);
            for (const QString &beside : {QStringLiteral("a"), QStringLiteral("复"), QStringLiteral(" ")}) {
                const QString text = beside + emoji + beside + emoji + emoji + beside;
                const QList<qsizetype> expected = boundariesByICU(text);
                const QByteArray where = QByteArray::number(quint32(code), 16);
                QVERIFY2(WholeCharacters::count(text) == expected.size() - 1, where);
                for (qsizetype count = 0; count < expected.size(); ++count)
                    QVERIFY2(WholeCharacters::endOf(text, count) == expected.at(count), where);
            }
        }
    }

    // Whatever stands around them, the two halves of an emoji are never parted, and a lone half is a character.
    void halvesOfAPairStayTogether_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("characters");
        QTest::newRow("after a prefixed sign") << QStringLiteral("\u0600") + kEmoji << 1;
        QTest::newRow("after a joiner") << QStringLiteral("a\u200D") + kEmoji << 2;
        QTest::newRow("a lone high half") << QStringLiteral("a") + kEmoji.first(1) + QStringLiteral("b") << 3;
        QTest::newRow("a lone low half") << QStringLiteral("a") + kEmoji.last(1) + QStringLiteral("b") << 3;
    }

    void halvesOfAPairStayTogether()
    {
        QFETCH(QString, text);
        QFETCH(int, characters);
        QCOMPARE(WholeCharacters::count(text), characters);
        for (qsizetype count = 0; count <= characters; ++count) {
            const qsizetype end = WholeCharacters::endOf(text, count);
            QVERIFY(end == 0 || end == text.size() || !(text.at(end - 1).isHighSurrogate() && text.at(end).isLowSurrogate()));
        }
    }

    // A lone half of a surrogate pair, at either end, between pairs or beside another lone half, becomes U+FFFD
    // in its place; whole pairs stay as they are.
    void loneHalvesBecomeTheReplacementMark_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("mended");
        const QString high = kEmoji.first(1);
        const QString low = kEmoji.last(1);
        const QString mark(QChar::ReplacementCharacter);
        QTest::newRow("whole pairs") << kEmoji + QStringLiteral("🇨🇳a") << kEmoji + QStringLiteral("🇨🇳a");
        QTest::newRow("a high half at the end") << QStringLiteral("a") + high << QStringLiteral("a") + mark;
        QTest::newRow("a low half at the start") << low + QStringLiteral("a") << mark + QStringLiteral("a");
        QTest::newRow("a high half before a pair") << high + kEmoji << mark + kEmoji;
        QTest::newRow("a low half after a pair") << kEmoji + low << kEmoji + mark;
        QTest::newRow("a low half, then a high half") << low + high << mark + mark;
    }

    void loneHalvesBecomeTheReplacementMark()
    {
        QFETCH(QString, text);
        QFETCH(QString, mended);
        QCOMPARE(WholeCharacters::withoutLoneHalves(text), mended);
        QCOMPARE(WholeCharacters::loneHalfFrom(text) < 0, text == mended);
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
