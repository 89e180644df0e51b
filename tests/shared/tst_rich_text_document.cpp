/*
 * Checks that a Delta survives being read into a QTextDocument and written back, that malformed
 * content is refused with a reason and shown as its own text, and that controller, editor and
 * toolbar change a note by the Delta's rules. Helpers build operations and turn results into
 * compact JSON strings, which the tests compare. Seeded generators supply random and damaged
 * Deltas for the bulk tests. The interactive tests build a controller, attach a toolbar or an
 * editor, place the cursor or selection, press a button or key, and compare the controller's
 * Delta; toolbar.refresh() comes before a button's lit state is read.
 */
#include "shared/rich_text/delta_reader.h"
#include "shared/rich_text/delta_writer.h"
#include "shared/rich_text/diary_toolbar.h"
#include "shared/rich_text/diary_toolbar_button.h"
#include "shared/rich_text/header_menu_button.h"
#include "shared/rich_text/rich_text_controller.h"
#include "shared/rich_text/rich_text_editor.h"
#include "core/utils/whole_characters.h"
#include "features/notebook/presentation/note_content.h"
#include "support/test_main.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QTest>

namespace {

// An empty attribute set leaves the member out altogether: whole JSON texts are compared, and the
// written form of an operation without attributes has no "attributes" member.
QJsonObject text(const QString &insert, const QJsonObject &attributes = {})
{
    QJsonObject operation{{"insert", insert}};
    if (!attributes.isEmpty())
        operation.insert("attributes", attributes);
    return operation;
}

// A picture's insert is an object with the single member "image", where text has a string; that
// difference in type is how push() below tells the two apart.
QJsonObject image(const QString &address, const QJsonObject &attributes = {})
{
    QJsonObject operation{{"insert", QJsonObject{{"image", address}}}};
    if (!attributes.isEmpty())
        operation.insert("attributes", attributes);
    return operation;
}

// Delta → document → Delta.
QJsonArray roundTrip(const QJsonArray &delta)
{
    // A refused Delta comes back as a one-string array holding the reason, so the caller's
    // comparison fails and prints why, and the error case is not dereferenced.
    const auto read = DeltaReader::parse(delta);
    if (!read)
        return QJsonArray{QJsonValue(QStringLiteral("rejected: ") + read.error().message())};
    QTextDocument document;
    DeltaReader::fill(&document, *read);
    return DeltaWriter::write(&document);
}

// QJsonObject keeps its keys sorted, so the order in which members were added does not show: bold
// text "x" gives {"attributes":{"bold":true},"insert":"x"}. Tests that search this text for "},"
// rely on that fixed layout.
QString compact(const QJsonArray &delta)
{
    return QString::fromUtf8(QJsonDocument(delta).toJson(QJsonDocument::Compact));
}

// Random canonical Deltas: text runs with any inline attributes, pictures, and lines with any line
// attributes, neighbouring text runs of equal attributes joined as a Delta joins them.
class DeltaGenerator
{
public:
    // The seed alone decides the series of Deltas, and each draw moves the shared generator on, so
    // adding or removing a draw anywhere in the class changes all that follow.
    explicit DeltaGenerator(quint32 seed) : m_random(seed) {}

    // Builds one to six lines of zero to three runs each. A line always closes with a "\n"
    // operation, so the result meets the reader's rule that a document ends in a line break, and a
    // line without runs is an empty line.
    QJsonArray next()
    {
        QJsonArray delta;
        const int lines = 1 + bounded(6);
        for (int line = 0; line < lines; ++line) {
            const int runs = bounded(4);
            for (int run = 0; run < runs; ++run) {
                // About one run in six is a picture. Addresses come from a pool of three numbers,
                // so equal pictures also land side by side, and one picture in four has an address
                // that is no URL.
                if (bounded(6) == 0)
                    push(delta, image(bounded(4) ? QStringLiteral("https://img.example.com/%1.png").arg(bounded(3))
                                                 : QStringLiteral("data-%1").arg(bounded(3)),
                                      inlineAttributes()));
                else
                    push(delta, text(word(), inlineAttributes()));
            }
            // The line's attributes go on its break. With none drawn and plain text before it,
            // push() joins the two: "abc" and "\n" become "abc\n".
            push(delta, text(QStringLiteral("\n"), lineAttributes()));
        }
        return delta;
    }

private:
    // Zero is included and the limit is not, so bounded(4) == 0 holds one time in four and 1 +
    // bounded(3) gives 1 to 3.
    int bounded(int limit) { return int(m_random.bounded(limit)); }

    QString word()
    {
        // Pieces a document could easily damage: a surrogate pair, a tab, a space, and U+2028,
        // which QTextDocument treats as a soft break inside a block. None holds "\n", so lines end
        // only where next() ends them.
        static const QStringList words{"止损", "abc", "😀", "买入 理由", "x\ty", "，", "Ω", "行\u2028内"};
        QString result;
        // The count is drawn once, in the loop's initializer; drawn in the condition it would
        // change on each pass.
        for (int i = 0, n = 1 + bounded(3); i < n; ++i)
            result += words.at(bounded(int(words.size())));
        return result;
    }

    // The four flags are drawn independently, so they combine freely. A run stays plain with a
    // chance of (3/4)^4 × 11/12, about 29 in 100, which leaves plenty of plain neighbours for
    // push() to join.
    QJsonObject inlineAttributes()
    {
        QJsonObject attributes;
        for (const char *key : {"bold", "italic", "underline", "strike"}) {
            if (bounded(4) == 0)
                attributes.insert(key, true);
        }
        // Colour stands for the attributes that the fixed rows call unknown: it has to come back
        // although it is none of the four flags.
        if (bounded(12) == 0)
            attributes.insert("color", "#e53935");
        return attributes;
    }

    // Header, list, quote and alignment are drawn separately, so one line can carry several at
    // once, such as a level 2 header that is also a bullet item in a quote.
    QJsonObject lineAttributes()
    {
        QJsonObject attributes;
        if (bounded(4) == 0)
            attributes.insert("header", 1 + bounded(3));
        if (bounded(4) == 0)
            attributes.insert("list", bounded(2) ? "ordered" : "bullet");
        if (bounded(5) == 0)
            attributes.insert("blockquote", true);
        if (bounded(12) == 0)
            attributes.insert("align", "center");
        return attributes;
    }

    // Keeps the Delta canonical: neighbouring text of equal attributes becomes one operation,
    // which is the form the writer gives. Without it a correct round trip would still differ from
    // its input.
    static void push(QJsonArray &delta, const QJsonObject &operation)
    {
        if (!delta.isEmpty()) {
            const QJsonObject last = delta.last().toObject();
            // Pictures are left apart even when equal, since two pictures are two characters of
            // the document and their inserts are objects that cannot be concatenated.
            const bool bothText = last.value("insert").isString() && operation.value("insert").isString();
            // A missing member reads as an undefined value, and two undefined values are equal, so
            // two runs without attributes count as alike and are joined.
            if (bothText && last.value("attributes") == operation.value("attributes")) {
                QJsonObject joined = last;
                joined.insert("insert", last.value("insert").toString() + operation.value("insert").toString());
                // last is a copy taken out of the array, so the joined operation has to be put
                // back in its place.
                delta.replace(delta.size() - 1, joined);
                return;
            }
        }
        delta.append(operation);
    }

    QRandomGenerator m_random;
};

// One random change to a Delta's text or structure.
QString mutated(const QString &json, QRandomGenerator &random)
{
    // Some pieces break the JSON itself, such as a lone quote or bracket. Others are well-formed
    // but no valid operation, such as a retain, a null header or an extra member, so both the JSON
    // parsing and the operation checks get exercised.
    static const QStringList junk{"{", "}", "[", "]", ",", "\"", ":", "\\", "0", "null", "true", "\n", "\u2029",
                                  "{\"retain\":3}", "{\"insert\":5}", "{\"insert\":\"\"}", "{\"delete\":1}",
                                  "{\"insert\":{\"video\":\"x\"}}", "{\"insert\":{\"image\":7}}",
                                  "{\"insert\":\"a\",\"attributes\":[]}", "\"attributes\":{\"header\":null}",
                                  "[[[[[[[[[[", "\"\\ud800\"", "{\"insert\":\"x\",\"extra\":1}"};
    QString result = json;
    // The position is that of an existing character. Empty text has none to draw from, so position
    // 0 is used.
    const int at = result.isEmpty() ? 0 : int(random.bounded(int(result.size())));
    switch (random.bounded(5)) {
    case 0:
        // Takes out one to eight characters, fewer when the text ends sooner.
        result.remove(at, 1 + int(random.bounded(8)));
        break;
    case 1:
        result.insert(at, junk.at(int(random.bounded(int(junk.size())))));
        break;
    case 2:
        // Copies up to 19 characters from elsewhere in the same text. Drawing the start up to and
        // including size() means the piece can be empty, which leaves the text as it was.
        result.insert(at, result.mid(int(random.bounded(int(result.size()) + 1)), int(random.bounded(20))));
        break;
    case 3:
        result.replace(at, 1, junk.at(int(random.bounded(int(junk.size())))));
        break;
    default:
        // Cuts one to four characters off the end. An undamaged Delta loses its closing bracket
        // this way, like content that was stored only in part.
        result.chop(1 + int(random.bounded(4)));
        break;
    }
    return result;
}

// delta must be valid, as the parse result is dereferenced unchecked. The parent owns the
// controller; with a null parent the caller has to delete it. The tests declare their owner object
// before the toolbar and editor, so it is destroyed after them and the controller outlives both.
RichTextController *controllerWith(const QJsonArray &delta, QObject *parent)
{
    auto *controller = new RichTextController(parent);
    controller->setContent(*DeltaReader::parse(delta));
    return controller;
}

// Finds a button by its exact tooltip, or gives nullptr. Callers use the result directly, so a
// changed tooltip has to be changed in the tests too. The heading menu is not among the buttons
// searched.
DiaryToolbarButton *toolbarButton(DiaryToolbar *toolbar, const QString &tip)
{
    for (DiaryToolbarButton *button : toolbar->findChildren<DiaryToolbarButton *>()) {
        if (button->toolTip() == tip)
            return button;
    }
    return nullptr;
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills a table first, and the
// slot of the same name then runs once for each row, fetching the columns by name; a column's name
// and type must therefore agree in both.
class RichTextDocumentTest : public QObject
{
    Q_OBJECT

private slots:
    // Each row is already in the joined form, because the test expects exactly the same operations
    // back and not merely an equivalent Delta.
    void deltaComesBackUnchanged_data()
    {
        QTest::addColumn<QJsonArray>("delta");
        QTest::newRow("plain line") << QJsonArray{text("Hello 世界\n")};
        QTest::newRow("empty document") << QJsonArray{text("\n")};
        // A break ends a line instead of separating two, so the five breaks here are five lines:
        // a, two empty ones, b, and a last empty one.
        QTest::newRow("empty lines") << QJsonArray{text("a\n\n\nb\n\n")};
        for (const char *key : {"bold", "italic", "underline", "strike"})
            QTest::newRow(key) << QJsonArray{text("x"), text("粗", {{key, true}}), text("y\n")};
        QTest::newRow("all four inline")
            << QJsonArray{text("all", {{"bold", true}, {"italic", true}, {"underline", true}, {"strike", true}}),
                          text("\n")};
        // A line's attributes sit on its break and not on its text: "Title" is a heading only
        // through the "\n" that follows it, and "body\n" keeps its own plain break.
        for (int level = 1; level <= 3; ++level)
            QTest::newRow(qPrintable(QStringLiteral("header %1").arg(level)))
                << QJsonArray{text("Title"), text("\n", {{"header", level}}), text("body\n")};
        QTest::newRow("ordered list")
            << QJsonArray{text("one"), text("\n", {{"list", "ordered"}}), text("two"),
                          text("\n", {{"list", "ordered"}})};
        QTest::newRow("bullet list")
            << QJsonArray{text("one"), text("\n", {{"list", "bullet"}}), text("two"), text("\n", {{"list", "bullet"}})};
        // The plain run "gap\nb" spans two lines: it holds the whole line between the lists and
        // also the text of the next item, whose list attribute comes with the break after it.
        QTest::newRow("two lists of one kind with a line between")
            << QJsonArray{text("a"), text("\n", {{"list", "ordered"}}), text("gap\nb"),
                          text("\n", {{"list", "ordered"}})};
        QTest::newRow("ordered then bullet")
            << QJsonArray{text("a"), text("\n", {{"list", "ordered"}}), text("b"), text("\n", {{"list", "bullet"}})};
        // Two breaks of equal attributes share one operation, so "\n\n" is two empty items.
        QTest::newRow("empty list lines") << QJsonArray{text("\n\n", {{"list", "bullet"}})};
        QTest::newRow("blockquote") << QJsonArray{text("quoted"), text("\n", {{"blockquote", true}})};
        QTest::newRow("header in a quote")
            << QJsonArray{text("H"), text("\n", {{"header", 2}, {"blockquote", true}})};
        QTest::newRow("list in a quote")
            << QJsonArray{text("i"), text("\n", {{"list", "bullet"}, {"blockquote", true}})};
        QTest::newRow("empty header line") << QJsonArray{text("\n", {{"header", 1}}), text("x\n")};
        QTest::newRow("picture inside text")
            << QJsonArray{text("before "), image("https://img.example.com/a.png"), text(" after\n")};
        // Neighbouring characters of equal format can share one fragment in a QTextDocument, so
        // the writer has to give an operation for each picture and not for each fragment.
        QTest::newRow("two equal pictures side by side")
            << QJsonArray{image("https://img.example.com/a.png"), image("https://img.example.com/a.png"), text("\n")};
        QTest::newRow("formatted picture")
            << QJsonArray{image("https://img.example.com/a.png", {{"bold", true}}), text("\n")};
        // The address only has to be text; it is kept as it stands and not checked for being a
        // URL.
        QTest::newRow("picture that is no address") << QJsonArray{image("not an address"), text("\n")};
        QTest::newRow("picture on a list line")
            << QJsonArray{image("https://img.example.com/b.jpg"), text("\n", {{"list", "ordered"}})};
        // Attributes without a meaning here must survive, or opening and saving a note would drop
        // them.
        QTest::newRow("unknown attributes kept")
            << QJsonArray{text("red", {{"color", "#ff0000"}, {"bold", true}}), text("\n", {{"align", "center"}})};
        // The keys are known but the values are not: bold that is no boolean, a fourth header
        // level, a third kind of list. They too come back as they were instead of being dropped or
        // corrected.
        QTest::newRow("values the editor does not draw")
            << QJsonArray{text("x", {{"bold", "yes"}}), text("\n", {{"header", 4}}), text("y"),
                          text("\n", {{"list", "checked"}})};
        // An attribute on the wrong kind of character stays where it stood: the header is not
        // moved to the break, nor the bold to the text.
        QTest::newRow("line attribute on text, inline on a line break")
            << QJsonArray{text("t", {{"header", 1}}), text("\n", {{"bold", true}})};
        QTest::newRow("emoji and a line separator") << QJsonArray{text("😀 a\u2028b\tc\n")};
        // U+FFFC is also the character with which a QTextDocument marks an embedded object, so the
        // character alone cannot decide that something is a picture.
        QTest::newRow("object replacement character as text") << QJsonArray{text("a\uFFFCb\n")};
    }

    void deltaComesBackUnchanged()
    {
        QFETCH(QJsonArray, delta);
        QCOMPARE(compact(roundTrip(delta)), compact(delta));
    }

    // The same for random Deltas of every supported attribute, pictures and empty lines.
    void randomDeltasComeBackUnchanged()
    {
        // A fixed seed gives the same 1500 Deltas on each run, so a failure can be repeated.
        DeltaGenerator generator(20261214);
        for (int i = 0; i < 1500; ++i) {
            const QJsonArray delta = generator.next();
            QCOMPARE(compact(roundTrip(delta)), compact(delta));
        }
    }

    // Both columns are JSON source in raw strings, where \n is the two-character JSON escape and
    // not a line break. The expected side is parsed and compacted as well, so its member order
    // does not matter.
    void equivalentFormsSettleOnTheJoinedForm_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("neighbours with equal attributes")
            << QByteArray(R"([{"insert":"ab"},{"insert":"c\n"}])") << QByteArray(R"([{"insert":"abc\n"}])");
        QTest::newRow("null attribute") << QByteArray(R"([{"insert":"a\n","attributes":{"bold":null}}])")
                                         << QByteArray(R"([{"insert":"a\n"}])");
        QTest::newRow("empty attributes") << QByteArray(R"([{"insert":"a\n","attributes":{}}])")
                                           << QByteArray(R"([{"insert":"a\n"}])");
        // A "\r\n" pair is one break: the text has two lines, not four.
        QTest::newRow("Windows line breaks") << QByteArray(R"([{"insert":"a\r\nb\r\n"}])")
                                              << QByteArray(R"([{"insert":"a\nb\n"}])");
        // Inline formatting on a break is kept, so the run stays one operation instead of being
        // split into bold text and a plain break.
        QTest::newRow("bold over a line break")
            << QByteArray(R"([{"insert":"ab\n","attributes":{"bold":true}}])")
            << QByteArray(R"([{"attributes":{"bold":true},"insert":"ab\n"}])");
    }

    void equivalentFormsSettleOnTheJoinedForm()
    {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, written);
        const QJsonArray once = roundTrip(QJsonDocument::fromJson(input).array());
        QCOMPARE(compact(once), compact(QJsonDocument::fromJson(written).array()));
        // The written form must be a fixed point: reading and writing it again changes nothing, so
        // a note settles after one save.
        QCOMPARE(compact(roundTrip(once)), compact(once));
    }

    // The number in a message counts operations from 1: in the retain row the first operation is
    // fine and the second is refused, hence "第2个操作".
    void rejectsWhatIsNotAWellFormedDelta_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("message");
        QTest::newRow("not JSON") << "买入理由" << "不是 JSON 文本";
        QTest::newRow("an object") << R"({"insert":"a\n"})" << "不是操作列表";
        QTest::newRow("empty array") << "[]" << "没有任何操作";
        QTest::newRow("numbers") << "[1,2]" << "第1个操作：不是对象";
        QTest::newRow("retain") << R"([{"insert":"a\n"},{"retain":1}])" << "第2个操作：只接受插入操作，这里是 retain";
        QTest::newRow("delete") << R"([{"delete":1}])" << "第1个操作：只接受插入操作，这里是 delete";
        QTest::newRow("no insert") << R"([{"attributes":{}}])" << "第1个操作：缺少 insert";
        QTest::newRow("unknown member") << R"([{"insert":"a\n","x":1}])" << "第1个操作：含有未知成员“x”";
        QTest::newRow("empty text") << R"([{"insert":""},{"insert":"\n"}])" << "第1个操作：插入的文字为空";
        // The text has no final line break either, but the fault of the single operation is the
        // one expected, so operations are judged before the document's end.
        QTest::newRow("number insert") << R"([{"insert":5}])" << "第1个操作：insert 必须是文字或嵌入对象";
        QTest::newRow("other embed") << R"([{"insert":{"video":"v"}},{"insert":"\n"}])"
                                      << "第1个操作：不支持的嵌入类型“video”";
        QTest::newRow("embed with two members") << R"([{"insert":{"image":"a","x":1}},{"insert":"\n"}])"
                                                 << "第1个操作：嵌入对象必须只有一个成员";
        QTest::newRow("address not text") << R"([{"insert":{"image":3}},{"insert":"\n"}])"
                                           << "第1个操作：图片地址必须是文字";
        QTest::newRow("attributes not object") << R"([{"insert":"a\n","attributes":[]}])"
                                                << "第1个操作：attributes 必须是对象";
        QTest::newRow("paragraph separator") << "[{\"insert\":\"a\u2029b\\n\"}]"
                                              << "第1个操作：文字中含有段落分隔符或框架标记";
        // A missing final break is charged to the last operation, here the second. The next row
        // shows that a picture cannot end a document either.
        QTest::newRow("no final line break") << R"([{"insert":"a\n"},{"insert":"b"}])"
                                              << "第2个操作：文档必须以换行结尾";
        QTest::newRow("picture last") << R"([{"insert":"a\n"},{"insert":{"image":"http://x"}}])"
                                       << "第2个操作：文档必须以换行结尾";
    }

    // Rejected content reads as its own text, unchanged.
    void rejectsWhatIsNotAWellFormedDelta()
    {
        QFETCH(QString, content);
        QFETCH(QString, message);
        const auto read = DeltaReader::parse(content);
        QVERIFY(!read);
        // Only the beginning is compared, so a message may go on with further detail after the
        // expected words.
        QVERIFY2(read.error().message().startsWith(message), qPrintable(read.error().message()));
        RichTextController controller;
        NoteContent::load(&controller, content);
        // A paragraph separator can only be a line break in a document.
        QCOMPARE(controller.plainText(), QString(content).replace(QChar(0x2029), u'\n') + QLatin1Char('\n'));
        // The two plain texts differ on purpose: the controller keeps outer blanks and ends with a
        // line break, while NoteContent::plainText trims both ends.
        QCOMPARE(NoteContent::plainText(content), content.trimmed());
    }

    void contentReadsAsTheNoteShowsIt_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("plainText");
        QTest::addColumn<bool>("formatted");
        // Even an empty note has one line, so its plain text is a single break. Content of nothing
        // but blanks gives the same, whereas blanks around words are kept.
        QTest::newRow("empty") << "" << "\n" << false;
        QTest::newRow("blanks") << "  \n\t " << "\n" << false;
        QTest::newRow("plain words kept untrimmed") << " 买入理由 " << " 买入理由 \n" << false;
        // Blanks around a Delta do not turn it into plain words. The literal is not raw, so \\n
        // reaches the parser as a JSON escape.
        QTest::newRow("Delta with blanks around") << "  [{\"insert\":\"a\"},{\"insert\":\"\\n\",\"attributes\":"
                                                     "{\"header\":1}}] "
                                                  << "a\n" << true;
    }

    void contentReadsAsTheNoteShowsIt()
    {
        QFETCH(QString, content);
        QFETCH(QString, plainText);
        QFETCH(bool, formatted);
        RichTextController controller;
        NoteContent::load(&controller, content);
        QCOMPARE(controller.plainText(), plainText);
        // The heading level shows which way the content was read: taken as plain words, the JSON
        // would appear as text in a block without a heading level.
        QCOMPARE(controller.document()->begin().blockFormat().headingLevel() == 1, formatted);
    }

    // Mutated and malformed Deltas never crash or hang the reader: each one is either read (and then
    // written back stably) or rejected with a reason and shown as its own text.
    void mutatedDeltasAreReadOrShownAsText()
    {
        DeltaGenerator generator(7);
        QRandomGenerator random(20261215);
        int rejected = 0;
        for (int i = 0; i < 3000; ++i) {
            QString content = compact(generator.next());
            // One to three changes are laid on top of each other, so a later one can hit text that
            // is already damaged.
            for (int changes = 1 + int(random.bounded(3)); changes > 0; --changes)
                content = mutated(content, random);
            // NoteContent accepts a Delta with blanks around it, so the direct parse gets trimmed
            // text and both should reach the same verdict.
            const auto read = DeltaReader::parse(content.trimmed());
            RichTextController controller;
            NoteContent::load(&controller, content);
            if (!read) {
                ++rejected;
                QVERIFY(!read.error().reason.isEmpty());
                // Blank content shows as an empty note and U+2029 as a line break, so neither can
                // be compared character for character; text with a carriage return is left out as
                // well.
                if (!content.trimmed().isEmpty() && !content.contains(u'\r') && !content.contains(QChar(0x2029)))
                    QCOMPARE(controller.plainText(), content + QLatin1Char('\n'));
                continue;
            }
            // Accepted content may not be in the joined form, so it is not compared with what is
            // written; the written Delta itself must come back unchanged.
            const QJsonArray written = controller.delta();
            QCOMPARE(compact(roundTrip(written)), compact(written));
        }
        // Guards the test itself: if fewer than 1001 of the 3000 were refused, the changes would
        // be too mild to exercise the rejection path.
        QVERIFY2(rejected > 1000, qPrintable(QString::number(rejected)));
    }

    // The character count refers to the JSON text and not to the note's words, so rows find their
    // cut by searching the compact text.
    void aNotesStartIsItsFirstWholeLines_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<int>("characters");
        QTest::addColumn<QString>("start");
        const QString two = compact({text("甲\n"), text("乙\n")});
        // The cut falls just before the second line's character, inside an open string, so only
        // the first operation is complete and counts.
        QTest::newRow("cut inside the second operation") << two << int(two.indexOf("乙")) << "甲\n";
        QTest::newRow("all of it") << two << int(two.size()) << "甲\n乙\n";
        const QString open = compact({text("甲\n乙"), text("丙\n")});
        // Adding 1 takes in the closing brace, so the first operation is complete. Its second line
        // still has no break and goes on in the next operation, so it is held back.
        QTest::newRow("a line not ended yet") << open << int(open.indexOf("},") + 1) << "甲\n";
        const QString marks = compact({text("{[\"}]\\\n"), text("x\n")});
        // The text holds the characters that structure JSON. Whatever looks for an operation's end
        // has to skip strings and their escapes, or the brace in the text would seem to close the
        // operation.
        QTest::newRow("brackets, quotes and a backslash in text")
            << marks << int(marks.indexOf("x")) << "{[\"}]\\\n";
        const QString heading = compact({text("题"), text("\n", {{"header", 1}}), text("正文\n")});
        // The break that makes the line a heading lies beyond the cut. Showing the line now would
        // show it without its format, so the start is empty.
        QTest::newRow("a heading ended in the next operation")
            << heading << int(heading.indexOf("},") + 1) << "";
    }

    // A long note's start, shown while the whole is read: the lines that end within the characters read,
    // as the whole's reading gives them.
    void aNotesStartIsItsFirstWholeLines()
    {
        QFETCH(QString, content);
        QFETCH(int, characters);
        QFETCH(QString, start);
        const std::optional<DeltaDocument> read = DeltaReader::parseStart(content, characters);
        // An empty start is still a start: it says that the content looks like a Delta but no line
        // has ended yet, as in the heading row.
        QVERIFY(read);
        QCOMPARE(read->plainText(), start);
    }

    // The limit of 100 lies beyond the end of the first three contents, so a count larger than the
    // text has to be accepted.
    void aStartThatIsNoDeltaIsNone_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<int>("characters");
        // The valid Delta after the words must not be picked out; the content has to begin as one.
        QTest::newRow("plain words") << QStringLiteral("这是一段纯文字") + compact({text("a\n")}) << 100;
        QTest::newRow("numbers") << "[1,2,3]" << 100;
        QTest::newRow("a retain first") << compact({QJsonObject{{"retain", 1}}, text("a\n")}) << 100;
        // Ten characters reach just past the key, [{"insert", so no operation is complete. The
        // content is a valid Delta, yet nothing can be said about it so far.
        QTest::newRow("no operation ends in time") << compact({text("很长的一行\n")}) << 10;
    }

    void aStartThatIsNoDeltaIsNone()
    {
        QFETCH(QString, content);
        QFETCH(int, characters);
        QCOMPARE(DeltaReader::parseStart(content, characters).has_value(), false);
    }

    // A long note is read on a worker and put in in steps, its start first: the document it ends with is
    // the one a reading at once makes, for formatted notes, plain words, and content that starts as a
    // Delta but is none as a whole.
    void aNoteReadInStepsEndsAsOneReadAtOnce()
    {
        DeltaGenerator generator(31);
        QRandomGenerator random(20261216);
        for (int i = 0; i < 45; ++i) {
            QJsonArray delta;
            // A hundred generated Deltas in a row make 100 to 600 lines. Equal neighbours at the
            // seams are not joined, so the two controllers are compared with each other and not
            // with the content.
            for (int part = 0; part < 100; ++part) {
                for (const QJsonValue &operation : generator.next())
                    delta.append(operation);
            }
            QString content = compact(delta);
            // The rounds alternate: one intact, one with a random change that may spoil the Delta
            // as a whole, one with blanks around it.
            if (i % 3 == 1)
                content = mutated(content, random);
            else if (i % 3 == 2)
                content = QStringLiteral("  ") + content + QStringLiteral("\n");
            RichTextController atOnce;
            NoteContent::load(&atOnce, content);

            RichTextController inSteps;
            QSignalSpy filled(&inSteps, &RichTextController::contentFilled);
            // The cut is drawn from 0 to the full size, both included, so the start can be empty,
            // partial or the whole note.
            inSteps.setContentInSteps(
                NoteContent::readStart(content, random.bounded(int(content.size()) + 1)));
            const NoteText whole = NoteContent::read(content);
            // For a Delta the start already shown is part of the whole, and only the rest has to
            // be added. Otherwise the content is plain words and the start may have been read as a
            // Delta, so everything is set anew.
            if (whole.formatted)
                inSteps.extendContentInSteps(whole.lines);
            else
                inSteps.setContentInSteps(whole.lines);
            // wait() waits for a new emission, so it would time out if the filling were already
            // over.
            if (inSteps.isFilling())
                QVERIFY(filled.wait(TestWait::limitMs));

            QCOMPARE(compact(inSteps.delta()), compact(atOnce.delta()));
            QCOMPARE(inSteps.plainText(), atOnce.plainText());
            // In characters as a person counts them, as the reader counts a short note's.
            QCOMPARE(whole.length, WholeCharacters::count(NoteContent::plainText(content)));
        }
    }

    // What needs the whole document (a read of its content, a change, the history) finds every line in,
    // and the change is the first step of the history.
    void aChangeWhileFillingPutsTheRestInFirst()
    {
        // 3000 lines are enough that the first step cannot hold them all, which the checks on
        // isFilling() and length() confirm before the change is made.
        QJsonArray delta;
        QString whole;
        for (int i = 0; i < 3000; ++i) {
            delta.append(text(QStringLiteral("第%1行\n").arg(i)));
            whole += QStringLiteral("第%1行\n").arg(i);
        }
        RichTextController controller;
        QSignalSpy filled(&controller, &RichTextController::contentFilled);
        controller.setContentInSteps(*DeltaReader::parse(delta));
        QVERIFY(controller.isFilling());
        QVERIFY(controller.length() < whole.size());

        // An insertion at 0 touches only text that is already there, yet the remaining lines must
        // be put in before it; otherwise the plain text below would lack them.
        controller.replaceText(0, 0, QStringLiteral("改"));

        QCOMPARE(controller.plainText(), QStringLiteral("改") + whole);
        // One undo takes back the inserted character and nothing else: the lines put in by the
        // filling are no step of the history.
        controller.undo();
        QCOMPARE(controller.plainText(), whole);
        // The signal has to come from the event loop after the change, since wait() does not count
        // earlier emissions, and it must come once although the change itself completed the
        // content.
        QVERIFY(filled.wait(TestWait::limitMs));
        QCOMPARE(filled.count(), 1);
        QCOMPARE(controller.plainText(), whole);
    }

    void plainTextCountsAPictureAsOneCharacter()
    {
        const QJsonArray delta{text("ab"), image("https://img.example.com/a.png"), text("c\n")};
        QCOMPARE(NoteContent::plainText(compact(delta)), QStringLiteral("ab\uFFFCc"));
        RichTextController controller;
        controller.setContent(*DeltaReader::parse(delta));
        QCOMPARE(controller.plainText(), QStringLiteral("ab\uFFFCc\n"));
        // Two letters, the picture as U+FFFC, one letter and the final break make five.
        // NoteContent::plainText above leaves the break out.
        QCOMPARE(controller.length(), 5);
    }

    void listsOfOneKindNumberOnAcrossTheirLines()
    {
        QObject owner;
        RichTextController *controller = controllerWith(
            {text("a"), text("\n", {{"list", "ordered"}}), text("b"), text("\n", {{"list", "ordered"}}), text("c\n")},
            &owner);
        const QTextBlock first = controller->document()->begin();
        QVERIFY(first.textList());
        // Consecutive lines must share the same QTextList object, because a list numbers only its
        // own blocks; with a list for each line both would be number one.
        QCOMPARE(first.next().textList(), first.textList());
        QVERIFY(!first.next().next().textList());
    }

    void typingAtTheCursorMovesItAndTakesThePendingStyle()
    {
        QObject owner;
        RichTextController *controller = controllerWith({text("abcdef\n")}, &owner);
        controller->updateSelection(RichTextSelection::collapsed(3));
        // A length of zero changes no text. The attribute is kept as the pending style for what is
        // inserted at the cursor next.
        controller->formatText(3, 0, RichTextAttribute::bold());
        QCOMPARE(controller->pendingStyle(), (QJsonObject{{"bold", true}}));
        // The return value is the number of characters put in, and the cursor moves by it: 3 + 2 =
        // 5.
        const int added = controller->replaceText(3, 0, QStringLiteral("XY"));
        QCOMPARE(added, 2);
        QCOMPARE(controller->selection(), RichTextSelection::collapsed(5));
        QCOMPARE(compact(controller->delta()),
                 compact({text("abc"), text("XY", {{"bold", true}}), text("def\n")}));
        // The insertion uses the pending style up, so it does not reach text inserted elsewhere
        // later.
        QVERIFY(controller->pendingStyle().isEmpty());
    }

    void aNewSelectionDropsThePendingStyle()
    {
        QObject owner;
        RichTextController *controller = controllerWith({text("abc\n")}, &owner);
        controller->updateSelection(RichTextSelection::collapsed(1));
        controller->formatText(1, 0, RichTextAttribute::italic());
        // Moving the cursor from 1 to 2 is enough to drop the italic, so the "z" inserted there
        // comes out plain.
        controller->updateSelection(RichTextSelection::collapsed(2));
        QVERIFY(controller->pendingStyle().isEmpty());
        controller->replaceText(2, 0, QStringLiteral("z"));
        QCOMPARE(compact(controller->delta()), compact({text("abzc\n")}));
    }

    void undoAndRedoWalkTheHistory()
    {
        QObject owner;
        RichTextController *controller = controllerWith({text("abc\n")}, &owner);
        const QString original = compact(controller->delta());
        // Loading content is no step of the history, so an undo right after it has nothing to take
        // back and must not empty the note.
        controller->undo();
        QCOMPARE(compact(controller->delta()), original);
        controller->formatText(0, 3, RichTextAttribute::bold());
        const QString bold = compact(controller->delta());
        // Formatting and insertion are separate steps: the first undo removes the "!" and keeps
        // the bold, the second removes the bold, and one redo brings back just the bold.
        controller->replaceText(3, 0, QStringLiteral("!"));
        controller->undo();
        QCOMPARE(compact(controller->delta()), bold);
        controller->undo();
        QCOMPARE(compact(controller->delta()), original);
        controller->redo();
        QCOMPARE(compact(controller->delta()), bold);
    }

    // The toolbar's buttons in their order, with the heading menu after "删除线".
    void toolbarShowsItsButtonsInOrder()
    {
        QObject owner;
        RichTextController *controller = controllerWith({text("abc\n")}, &owner);
        // The second argument is what the picture button calls; tests that do not press it pass an
        // empty function.
        DiaryToolbar toolbar(controller, [] {});
        QStringList tips;
        for (DiaryToolbarButton *button : toolbar.findChildren<DiaryToolbarButton *>())
            tips.append(button->toolTip());
        QCOMPARE(tips, (QStringList{"粗体", "斜体", "插入图片", "下划线", "删除线", "有序列表", "无序列表", "引用",
                                    "撤销", "重做"}));
        // The heading menu is a type of its own and so is not in the list of tips above. Its label
        // is a bare H while the cursor's line has no heading.
        auto *header = toolbar.findChild<HeaderMenuButton *>();
        QVERIFY(header);
        QCOMPARE(header->toolTip(), QStringLiteral("标题"));
        QCOMPARE(header->label(), QStringLiteral("H ▾"));
        QStringList entries;
        for (QAction *action : header->menu()->actions())
            entries.append(action->text());
        QCOMPARE(entries, (QStringList{"正文", "标题 H1", "标题 H2", "标题 H3"}));
    }

    void boldStaysOnWhenPressedInsideBoldText()
    {
        QObject owner;
        RichTextController *controller = controllerWith({text("ab"), text("cd", {{"bold", true}}), text("\n")}, &owner);
        DiaryToolbar toolbar(controller, [] {});
        // The text is "abcd" with c and d bold, so position 3 lies between two bold characters.
        controller->updateSelection(RichTextSelection::collapsed(3));
        toolbar.refresh();
        DiaryToolbarButton *bold = toolbarButton(&toolbar, "粗体");
        QVERIFY(bold->isActive());
        // At a cursor in bold text the press does not switch bold off: the button stays lit, and
        // the "x" typed there joins the bold run as "cxd".
        bold->click();
        toolbar.refresh();
        QVERIFY(bold->isActive());
        controller->replaceText(3, 0, QStringLiteral("x"));
        QCOMPARE(compact(controller->delta()), compact({text("ab"), text("cxd", {{"bold", true}}), text("\n")}));
    }

    void aRangeWithOneItalicWordBecomesItalicAsAWhole()
    {
        QObject owner;
        RichTextController *controller =
            controllerWith({text("one "), text("two", {{"italic", true}}), text(" three\n")}, &owner);
        DiaryToolbar toolbar(controller, [] {});
        // The selection runs backwards, from the end of the 13 characters to 0, so formatting has
        // to put its two ends in order.
        controller->updateSelection({13, 0});
        toolbar.refresh();
        DiaryToolbarButton *italic = toolbarButton(&toolbar, "斜体");
        QVERIFY(italic->isActive());
        QVERIFY(!toolbarButton(&toolbar, "粗体")->isActive());
        // The button is lit because one word in the range is italic, yet the press sets italic on
        // the whole range instead of removing it.
        italic->click();
        QCOMPARE(compact(controller->delta()), compact({text("one two three", {{"italic", true}}), text("\n")}));
    }

    void listButtonsLightTogetherAndSwitchTheKind()
    {
        QObject owner;
        RichTextController *controller =
            controllerWith({text("a"), text("\n", {{"list", "ordered"}}), text("b"), text("\n", {{"list", "ordered"}})},
                           &owner);
        DiaryToolbar toolbar(controller, [] {});
        controller->updateSelection(RichTextSelection::collapsed(0));
        toolbar.refresh();
        // Both list buttons are lit on a line of either kind; they show that the line is in a
        // list, not which one.
        QVERIFY(toolbarButton(&toolbar, "有序列表")->isActive());
        QVERIFY(toolbarButton(&toolbar, "无序列表")->isActive());
        const QString before = compact(controller->delta());
        // Pressing the kind the line already has changes nothing. Pressing the other kind switches
        // the cursor's line alone and leaves the second item ordered.
        toolbarButton(&toolbar, "有序列表")->click();
        QCOMPARE(compact(controller->delta()), before);
        toolbarButton(&toolbar, "无序列表")->click();
        QCOMPARE(compact(controller->delta()),
                 compact({text("a"), text("\n", {{"list", "bullet"}}), text("b"), text("\n", {{"list", "ordered"}})}));
        // A cut list goes on as a list of its own, numbered from one again.
        const QTextBlock second = controller->document()->begin().next();
        QCOMPARE(second.textList()->itemNumber(second), 0);
    }

    void aLineJoinsTheListsAroundIt()
    {
        QObject owner;
        RichTextController *controller = controllerWith({text("a"), text("\n", {{"list", "ordered"}}), text("gap\nc"),
                                                          text("\n", {{"list", "ordered"}})},
                                                         &owner);
        // Position 3 lies in "gap", which starts at 2 after "a" and its break.
        controller->updateSelection(RichTextSelection::collapsed(3));
        DiaryToolbar::toggleAttr(controller, RichTextAttribute::list("ordered"));
        const QTextBlock first = controller->document()->begin();
        QCOMPARE(first.next().textList(), first.textList());
        QCOMPARE(first.next().next().textList(), first.textList());
        // Item numbers count from 0, so the line after the gap is the third of one joined list
        // instead of the first of its own.
        QCOMPARE(first.textList()->itemNumber(first.next().next()), 2);
    }

    void headingMenuSetsAndRemovesTheLevel()
    {
        QObject owner;
        RichTextController *controller = controllerWith({text("T"), text("\n", {{"header", 1}}), text("b\n")}, &owner);
        DiaryToolbar toolbar(controller, [] {});
        controller->updateSelection(RichTextSelection::collapsed(1));
        toolbar.refresh();
        auto *header = toolbar.findChild<HeaderMenuButton *>();
        QCOMPARE(header->label(), QStringLiteral("H1 ▾"));
        QVERIFY(header->isActive());
        // The entries are the body text at 0 and the heading levels at 1 to 3, so an entry's index
        // is also its level.
        header->menu()->actions().at(3)->trigger();
        toolbar.refresh();
        QCOMPARE(header->label(), QStringLiteral("H3 ▾"));
        QCOMPARE(compact(controller->delta()), compact({text("T"), text("\n", {{"header", 3}}), text("b\n")}));
        // Choosing body text removes the attribute instead of storing a level of 0, so the first
        // line becomes plain and all the text joins into one operation.
        header->menu()->actions().at(0)->trigger();
        toolbar.refresh();
        QCOMPARE(header->label(), QStringLiteral("H ▾"));
        QCOMPARE(compact(controller->delta()), compact({text("T\nb\n")}));
    }

    void quoteFormatsTheLinesOfTheSelection()
    {
        QObject owner;
        RichTextController *controller = controllerWith({text("a\nb\nc\n")}, &owner);
        DiaryToolbar toolbar(controller, [] {});
        // The selection ends at 2, the start of the line "b", without covering any of its
        // characters. That line still counts as selected and is quoted; "c" is not.
        controller->updateSelection({0, 2});
        toolbarButton(&toolbar, "引用")->click();
        QCOMPARE(compact(controller->delta()),
                 compact({text("a"), text("\n", {{"blockquote", true}}), text("b"), text("\n", {{"blockquote", true}}),
                          text("c\n")}));
        toolbar.refresh();
        QVERIFY(toolbarButton(&toolbar, "引用")->isActive());
    }

    void undoRedoAndPictureAreNeverHighlighted()
    {
        QObject owner;
        RichTextController *controller = controllerWith({text("abc\n")}, &owner);
        int pictures = 0;
        // The picture button does nothing but call this function, so the count shows that one
        // press is one call.
        DiaryToolbar toolbar(controller, [&pictures] { ++pictures; });
        const QString before = compact(controller->delta());
        toolbarButton(&toolbar, "撤销")->click();
        toolbarButton(&toolbar, "重做")->click();
        QCOMPARE(compact(controller->delta()), before);
        controller->updateSelection({0, 3});
        toolbarButton(&toolbar, "粗体")->click();
        toolbarButton(&toolbar, "插入图片")->click();
        toolbar.refresh();
        QCOMPARE(pictures, 1);
        for (const char *tip : {"撤销", "重做", "插入图片"})
            QVERIFY(!toolbarButton(&toolbar, tip)->isActive());
        // The picture press changed no content and left no step behind, so this one undo takes
        // back the bold.
        toolbarButton(&toolbar, "撤销")->click();
        QCOMPARE(compact(controller->delta()), before);
        toolbarButton(&toolbar, "重做")->click();
        QCOMPARE(compact(controller->delta()), compact({text("abc", {{"bold", true}}), text("\n")}));
    }

    void aPressAtTheCursorStylesTheTextTypedNext()
    {
        QObject owner;
        RichTextController *controller = controllerWith({text("ab\n")}, &owner);
        RichTextEditor editor;
        editor.setController(controller);
        DiaryToolbar toolbar(controller, [] {});
        editor.show();
        editor.setFocus();
        QTextCursor cursor = editor.textCursor();
        cursor.setPosition(2);
        // textCursor() gives a copy, so moving it has no effect until it is set on the editor;
        // that in turn passes the new position on to the controller's selection.
        editor.setTextCursor(cursor);
        QCOMPARE(controller->selection(), RichTextSelection::collapsed(2));
        toolbarButton(&toolbar, "下划线")->click();
        toolbar.refresh();
        QVERIFY(toolbarButton(&toolbar, "下划线")->isActive());
        // The letters arrive as separate key events, so the underline chosen at the cursor has to
        // last beyond the first one.
        QTest::keyClicks(&editor, "cd");
        QCOMPARE(compact(controller->delta()), compact({text("ab"), text("cd", {{"underline", true}}), text("\n")}));
    }

    void editorFollowsTheDeltaRulesForLineBreaks()
    {
        QObject owner;
        RichTextController *controller = controllerWith(
            {text("Title"), text("\n", {{"header", 1}}), text("item"), text("\n", {{"list", "bullet"}})}, &owner);
        RichTextEditor editor;
        editor.setController(controller);
        editor.show();
        QTextCursor cursor = editor.textCursor();
        // Position 5 is the end of "Title". Return there leaves the header on the title's line and
        // starts a plain one, so "body" is no heading.
        cursor.setPosition(5);
        editor.setTextCursor(cursor);
        QTest::keyClick(&editor, Qt::Key_Return);
        QTest::keyClicks(&editor, "body");
        // With "body" added, the title's break is at 5, "body" takes 6 to 9, its break 10 and
        // "item" 11 to 14, so 15 is the end of the item.
        cursor.setPosition(15);
        editor.setTextCursor(cursor);
        // The first Return opens an empty bullet item; the second, pressed on that empty item,
        // takes its bullet away instead of adding another line.
        QTest::keyClick(&editor, Qt::Key_Return);
        QTest::keyClick(&editor, Qt::Key_Return);
        QCOMPARE(compact(controller->delta()), compact({text("Title"), text("\n", {{"header", 1}}), text("body\nitem"),
                                                        text("\n", {{"list", "bullet"}}), text("\n")}));
        // Position 11 is the start of "item". Backspace there removes the bullet first and does
        // not yet join the line to "body".
        cursor.setPosition(11);
        editor.setTextCursor(cursor);
        QTest::keyClick(&editor, Qt::Key_Backspace);
        QCOMPARE(compact(controller->delta()), compact({text("Title"), text("\n", {{"header", 1}}), text("body\nitem\n\n")}));
    }

    void pastedRichTextArrivesAsPlainText()
    {
        QObject owner;
        RichTextController *controller = controllerWith({text("ab\n")}, &owner);
        RichTextEditor editor;
        editor.setController(controller);
        QTextCursor cursor = editor.textCursor();
        cursor.setPosition(1);
        editor.setTextCursor(cursor);
        auto *data = new QMimeData;
        // The HTML and the plain text are both on offer, and the editor has to take the plain
        // text: neither the bold, the colour nor the table may reach the Delta.
        data->setHtml(QStringLiteral("<b style=\"color:red\">粗</b><table><tr><td>x</td></tr></table>"));
        data->setText(QStringLiteral("粗 x"));
        // The clipboard takes ownership of the data, so it is not deleted here.
        QGuiApplication::clipboard()->setMimeData(data);
        editor.paste();
        QCOMPARE(compact(controller->delta()), compact({text("a粗 xb\n")}));
        // Three characters were pasted at position 1, so the cursor ends at 4, behind them.
        QCOMPARE(controller->selection(), RichTextSelection::collapsed(4));
    }

    void readOnlyEditorTakesNoInput()
    {
        QObject owner;
        RichTextController *controller = controllerWith({text("ab\n")}, &owner);
        // Set before the editor is attached, so the editor has to take the state over when it gets
        // its controller.
        controller->setReadOnly(true);
        RichTextEditor editor;
        editor.setController(controller);
        editor.show();
        QTest::keyClicks(&editor, "zz");
        QCOMPARE(controller->plainText(), QStringLiteral("ab\n"));
    }

    void editorLetsGoOfAControllerThatGoes()
    {
        // Made without a parent, because the test deletes the controller itself while the editor
        // still uses it.
        auto *controller = controllerWith({text("ab\n")}, nullptr);
        RichTextEditor editor;
        editor.setController(controller);
        delete controller;
        QVERIFY(!editor.controller());
        QCOMPARE(editor.toPlainText(), QString());
        // Typing without a controller must do no harm: the editor may not reach for the deleted
        // one. Getting past this line is the whole check.
        QTest::keyClicks(&editor, "z");
    }
};

VORNIC_TEST_MAIN(RichTextDocumentTest)
#include "tst_rich_text_document.moc"
