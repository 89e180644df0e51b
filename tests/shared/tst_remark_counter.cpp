#include "shared/widgets/remark_counter.h"
#include "support/posted_work.h"
#include "support/test_main.h"
#include "support/text_entry.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace {

// A remark box as the screens build one: the box, and its counter under it.
struct RemarkForm
{
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QLineEdit *line = nullptr;
    QPlainTextEdit *plain = nullptr;
    RemarkCounter *counter = nullptr;

    explicit RemarkForm(bool oneLine)
    {
        auto *layout = new QVBoxLayout(window.get());
        if (oneLine) {
            line = new QLineEdit;
            layout->addWidget(line);
            counter = new RemarkCounter(line);
        } else {
            plain = new QPlainTextEdit;
            layout->addWidget(plain);
            counter = new RemarkCounter(plain);
        }
        layout->addWidget(counter);
        window->show();
    }

    QWidget *box() const { return line ? static_cast<QWidget *>(line) : plain; }
    QString text() const { return line ? line->text() : plain->toPlainText(); }
    void setText(const QString &text) const { line ? line->setText(text) : plain->setPlainText(text); }
    QLabel *count() const { return counter->findChild<QLabel *>(QStringLiteral("remarkCounter")); }
    // "已达字数上限", shown once an edit was cut at the limit.
    QLabel *reached() const { return counter->findChild<QLabel *>(QStringLiteral("remarkLimitReached")); }
};


} // namespace

class RemarkCounterTest : public QObject
{
    Q_OBJECT

private slots:
    // A paste past the 200 characters of a remark keeps the first 200 as a person counts them, whole, in the
    // mixes a library split before: a flag after an emoji, Thai or Devanagari beside one, long families.
    void aPasteIsCutAtTheLimitBetweenWholeCharacters_data()
    {
        QTest::addColumn<bool>("oneLine");
        QTest::addColumn<QString>("pair");
        const QStringList pairs{QStringLiteral("😀🇨🇳"), QStringLiteral("ก😀"), QStringLiteral("😀क"),
                                QStringLiteral("复👨🏻\u200D👩🏼\u200D👧🏽\u200D👦🏾")};
        const QStringList names{"a flag after an emoji", "Thai beside an emoji", "Devanagari beside an emoji",
                                "families with skin tones"};
        for (qsizetype i = 0; i < pairs.size(); ++i) {
            QTest::addRow("%s, one line", qPrintable(names.at(i))) << true << pairs.at(i);
            QTest::addRow("%s, a box", qPrintable(names.at(i))) << false << pairs.at(i);
        }
    }

    void aPasteIsCutAtTheLimitBetweenWholeCharacters()
    {
        QFETCH(bool, oneLine);
        QFETCH(QString, pair);
        RemarkForm form(oneLine);
        QGuiApplication::clipboard()->setText(pair.repeated(150));
        form.box()->setFocus();
        QTest::keyClick(form.box(), Qt::Key_V, Qt::ControlModifier);
        QTRY_COMPARE(form.text(), pair.repeated(100));
        QVERIFY(form.text().isValidUtf16());
        QCOMPARE(form.count()->text(), QStringLiteral("200/200"));
        QVERIFY(form.reached()->isVisible());
    }

    // Typed one character at a time up to the limit, the counter follows; the next one is refused whole.
    void typingCountsEachCharacterOnce()
    {
        RemarkForm form(true);
        form.box()->setFocus();
        const QString flag = QStringLiteral("🇨🇳");
        for (int typed = 0; typed < 199; ++typed)
            QTest::sendKeyEvent(QTest::Click, form.box(), Qt::Key_unknown, typed % 2 ? flag : QStringLiteral("😀"),
                                Qt::NoModifier);
        QCOMPARE(form.count()->text(), QStringLiteral("199/200"));
        QTest::sendKeyEvent(QTest::Click, form.box(), Qt::Key_unknown, QStringLiteral("ก"), Qt::NoModifier);
        QCOMPARE(form.count()->text(), QStringLiteral("200/200"));
        QVERIFY(form.reached()->isHidden());
        QTest::sendKeyEvent(QTest::Click, form.box(), Qt::Key_unknown, flag, Qt::NoModifier);
        QTRY_VERIFY(form.reached()->isVisible());
        QCOMPARE(form.count()->text(), QStringLiteral("200/200"));
        QVERIFY(form.text().endsWith(QStringLiteral("ก")));
    }

    // A text the program sets past the limit (a remark stored before there was one) keeps its first characters,
    // and the box says that it was cut.
    void aTextSetPastTheLimitIsCutAndSaysSo_data()
    {
        QTest::addColumn<bool>("oneLine");
        QTest::newRow("one line") << true;
        QTest::newRow("a box") << false;
    }

    void aTextSetPastTheLimitIsCutAndSaysSo()
    {
        QFETCH(bool, oneLine);
        RemarkForm form(oneLine);
        form.setText(QStringLiteral("😀🇨🇳").repeated(150));
        QCOMPARE(form.text(), QStringLiteral("😀🇨🇳").repeated(100));
        QVERIFY(form.reached()->isVisible());
        QCOMPARE(form.count()->text(), QStringLiteral("200/200"));
    }

    // Text that goes into a full box, typed, pasted or committed by an input method, at its start, in its
    // middle or before its last character, is refused whole: the user's own text stays as it was, to its
    // last character, and the box says that the limit is reached.
    void aFullBoxKeepsItsTextWhereverMoreGoesIn_data()
    {
        QTest::addColumn<bool>("oneLine");
        QTest::addColumn<TextEntry::Way>("way");
        QTest::addColumn<int>("at");
        for (const bool oneLine : {true, false}) {
            for (const TextEntry::Way way : TextEntry::kAllWays) {
                for (const int at : {0, 100, 199})
                    QTest::addRow("%s, %s at %d", oneLine ? "one line" : "a box", TextEntry::name(way), at)
                        << oneLine << way << at;
            }
        }
    }

    void aFullBoxKeepsItsTextWhereverMoreGoesIn()
    {
        QFETCH(bool, oneLine);
        QFETCH(TextEntry::Way, way);
        QFETCH(int, at);
        RemarkForm form(oneLine);
        const QString full = TextEntry::fullRemark();
        form.setText(full);
        TextEntry::placeCursor(form.box(), at);
        TextEntry::enter(form.box(), QStringLiteral("新"), way);
        QTRY_VERIFY2(form.reached()->isVisible() || form.text() != full, "the edit refused or taken");
        QCOMPARE(form.text(), full);
        QVERIFY(form.reached()->isVisible());
        QCOMPARE(form.count()->text(), QStringLiteral("200/200"));
    }

    // A remark box mends a lone half of an emoji that a paste brings as a box without a limit does: the half
    // becomes the mark the box draws for it, within the limit, which counts it as one character.
    void aPastedLoneHalfComesInAsTheMarkShown_data()
    {
        QTest::addColumn<bool>("oneLine");
        QTest::newRow("one line") << true;
        QTest::newRow("a box") << false;
    }

    void aPastedLoneHalfComesInAsTheMarkShown()
    {
        QFETCH(bool, oneLine);
        RemarkForm form(oneLine);
        TextEntry::enter(form.box(), QStringLiteral("试仓") + QStringLiteral("😀").first(1), TextEntry::Way::Pasted);
        QVERIFY(PostedWork::run());
        QCOMPARE(form.text(), QStringLiteral("试仓") + QChar(QChar::ReplacementCharacter));
        QCOMPARE(form.count()->text(), QStringLiteral("3/200"));
    }

    // A mark typed after its letter (a Thai vowel and tone, a combining accent, a joiner or a skin tone after an
    // emoji) joins the character typed before it and takes no room of its own: typed into the last free place,
    // letter and marks go in as the one character they make. Typed at a full box, where the letter's own key
    // was refused, the marks are refused with it, and the user's own last character stays as it was. The same
    // in a line edit and in a box of lines.
    void aMarkGoesWhereItsLetterWent_data()
    {
        QTest::addColumn<bool>("oneLine");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<bool>("letterFits");
        const QList<std::pair<const char *, QStringList>> letters{
            {"a Thai vowel and tone", {QStringLiteral("ท"), QStringLiteral("ี"), QStringLiteral("่")}},
            {"a Thai tone", {QStringLiteral("ก"), QStringLiteral("่")}},
            {"a combining accent", {QStringLiteral("e"), QStringLiteral("\u0301")}},
            {"a joiner", {QStringLiteral("👨"), QStringLiteral("\u200D")}},
            {"a skin tone", {QStringLiteral("👍"), QStringLiteral("🏽")}},
        };
        for (const bool oneLine : {true, false}) {
            for (const auto &[name, keys] : letters) {
                for (const bool letterFits : {true, false}) {
                    QTest::addRow("%s, %s, the letter %s", oneLine ? "one line" : "a box", name,
                                  letterFits ? "in the last place" : "refused")
                        << oneLine << keys << letterFits;
                }
            }
        }
    }

    void aMarkGoesWhereItsLetterWent()
    {
        QFETCH(bool, oneLine);
        QFETCH(QStringList, keys);
        QFETCH(bool, letterFits);
        RemarkForm form(oneLine);
        const QString before = letterFits ? TextEntry::fullRemark().chopped(1) : TextEntry::fullRemark();
        form.setText(before);
        form.box()->setFocus();
        QTest::keyClick(form.box(), Qt::Key_End, oneLine ? Qt::NoModifier : Qt::ControlModifier);
        for (const QString &key : keys)
            QTest::sendKeyEvent(QTest::Click, form.box(), Qt::Key_unknown, key, Qt::NoModifier);
        QVERIFY(PostedWork::run());
        QCOMPARE(form.text(), letterFits ? before + keys.join(QString()) : before);
        QCOMPARE(form.count()->text(), QStringLiteral("200/200"));
        QCOMPARE(form.reached()->isVisible(), !letterFits);
    }

    // An edit that passes the limit takes of what it adds only what fits, cut between whole characters (a
    // flag after an emoji, which a library counts as two, stays whole), in place of a selection too; the
    // text around it stays. Undo brings back the text from before the edit.
    void anEditTakesWhatFitsAndUndoGoesBack_data()
    {
        QTest::addColumn<bool>("oneLine");
        QTest::addColumn<TextEntry::Way>("way");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        const QString room2 = QStringLiteral("甲") + QString(195, QChar(u'备')) + QStringLiteral("尾完");
        const QString full = QStringLiteral("甲乙") + QString(196, QChar(u'备')) + QStringLiteral("尾完");
        for (const bool oneLine : {true, false}) {
            const char *box = oneLine ? "one line" : "a box";
            for (const TextEntry::Way way : TextEntry::kAllWays) {
                QTest::addRow("%s, %s with room for two", box, TextEntry::name(way))
                    << oneLine << way << 0 << room2
                    << QStringLiteral("甲😀🇨🇳") + QString(195, QChar(u'备')) + QStringLiteral("尾完");
            }
            QTest::addRow("%s, pasted over two selected", box)
                << oneLine << TextEntry::Way::Pasted << 2 << full
                << QStringLiteral("😀🇨🇳") + QString(196, QChar(u'备')) + QStringLiteral("尾完");
        }
    }

    void anEditTakesWhatFitsAndUndoGoesBack()
    {
        QFETCH(bool, oneLine);
        QFETCH(TextEntry::Way, way);
        QFETCH(int, selected);
        QFETCH(QString, before);
        QFETCH(QString, after);
        RemarkForm form(oneLine);
        form.setText(before);
        TextEntry::placeCursor(form.box(), selected ? 0 : 1);
        for (int step = 0; step < selected; ++step)
            QTest::keyClick(form.box(), Qt::Key_Right, Qt::ShiftModifier);
        TextEntry::enter(form.box(), QStringLiteral("😀🇨🇳ก😀"), way);
        QTRY_COMPARE(form.text(), after);
        QVERIFY(form.reached()->isVisible());
        QCOMPARE(form.count()->text(), QStringLiteral("200/200"));

        QTest::keyClick(form.box(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(form.text(), before);
        // A box full again still says so.
        QCOMPARE(form.reached()->isVisible(), selected > 0);
    }
};

VORNIC_TEST_MAIN(RemarkCounterTest)
#include "tst_remark_counter.moc"
