#include "shared/rich_text/rich_text_controller.h"
#include "shared/rich_text/rich_text_editor.h"
#include "support/test_main.h"
#include "support/text_entry.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

#include <memory>

namespace {

const QString kEmoji = QStringLiteral("😀");
// An Arabic word and a blank: a line that begins with it runs right to left.
const QString kArabic = QStringLiteral("حساب ");

enum class BoxKind { Line, Plain, Note };

const char *nameOf(BoxKind kind)
{
    switch (kind) {
    case BoxKind::Line:
        return "a line edit";
    case BoxKind::Plain:
        return "a plain text box";
    case BoxKind::Note:
        return "the note editor";
    }
    return "";
}

// A box of each kind the program takes text in, shown in a window of its own, the note editor with the
// controller whose content a note sends.
struct Box
{
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QWidget *edit = nullptr;
    RichTextController *controller = nullptr;

    Box(BoxKind kind, const QString &text)
    {
        auto *layout = new QVBoxLayout(window.get());
        switch (kind) {
        case BoxKind::Line:
            edit = new QLineEdit(text);
            break;
        case BoxKind::Plain:
            edit = new QPlainTextEdit(text);
            break;
        case BoxKind::Note: {
            controller = new RichTextController(window.get());
            controller->setPlainContent(text);
            auto *editor = new RichTextEditor;
            editor->setController(controller);
            edit = editor;
            break;
        }
        }
        layout->addWidget(edit);
        window->resize(400, 200);
        window->show();
        edit->setFocus();
    }

    // What the box holds as the program reads it to store or send it.
    QString text() const
    {
        if (controller)
            return controller->plainText().chopped(1);
        return TextEntry::textOf(edit);
    }
};

// Presses the keys a script names, one after the other: "home" and "end" (with Control in a box of lines),
// "right", "left", "shift-right", "shift-left", "delete", "backspace", or types "a".
void press(QWidget *box, const QString &script)
{
    const Qt::KeyboardModifiers toTheEdge
        = qobject_cast<QLineEdit *>(box) ? Qt::NoModifier : Qt::ControlModifier;
    for (const QString &key : script.split(u' ', Qt::SkipEmptyParts)) {
        if (key == QStringLiteral("home"))
            QTest::keyClick(box, Qt::Key_Home, toTheEdge);
        else if (key == QStringLiteral("end"))
            QTest::keyClick(box, Qt::Key_End, toTheEdge);
        else if (key == QStringLiteral("right"))
            QTest::keyClick(box, Qt::Key_Right);
        else if (key == QStringLiteral("left"))
            QTest::keyClick(box, Qt::Key_Left);
        else if (key == QStringLiteral("shift-right"))
            QTest::keyClick(box, Qt::Key_Right, Qt::ShiftModifier);
        else if (key == QStringLiteral("shift-left"))
            QTest::keyClick(box, Qt::Key_Left, Qt::ShiftModifier);
        else if (key == QStringLiteral("delete"))
            QTest::keyClick(box, Qt::Key_Delete);
        else if (key == QStringLiteral("backspace"))
            QTest::keyClick(box, Qt::Key_Backspace);
        else if (key == QStringLiteral("undo"))
            QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
        else
            QTest::keyClicks(box, key);
    }
}

} // namespace

Q_DECLARE_METATYPE(BoxKind)

class WholeCharacterCursorTest : public QObject
{
    Q_OBJECT

private slots:
    // An emoji that Thai follows, and one before a flag, where Qt's own cursor stops between the emoji's two
    // halves or the flag's: every step of the cursor, Delete, Backspace and Shift+arrows goes over a whole
    // character, in every kind of box, and what the box holds is never split.
    void theCursorStepsOverWholeCharacters_data()
    {
        QTest::addColumn<BoxKind>("kind");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("expected");
        const QList<std::pair<const char *, QString>> afters{{"Thai", QStringLiteral("ที่")},
                                                             {"a flag", QStringLiteral("🇨🇳")}};
        // Each script with what it leaves, the emoji written E and what follows it T.
        const QList<std::pair<QString, QString>> scripts{
            {QStringLiteral("home right a"), QStringLiteral("EaT")},
            {QStringLiteral("home right right a"), QStringLiteral("ETa")},
            {QStringLiteral("end left a"), QStringLiteral("EaT")},
            {QStringLiteral("end left left a"), QStringLiteral("aET")},
            {QStringLiteral("home delete"), QStringLiteral("T")},
            {QStringLiteral("home right delete"), QStringLiteral("E")},
            {QStringLiteral("end backspace"), QStringLiteral("E")},
            {QStringLiteral("end backspace backspace"), QString()},
            {QStringLiteral("home shift-right a"), QStringLiteral("aT")},
            {QStringLiteral("home shift-right shift-right a"), QStringLiteral("a")},
            {QStringLiteral("end shift-left a"), QStringLiteral("Ea")},
            {QStringLiteral("home right shift-right a"), QStringLiteral("Ea")},
        };
        for (const BoxKind kind : {BoxKind::Line, BoxKind::Plain, BoxKind::Note}) {
            for (const auto &[afterName, after] : afters) {
                for (const auto &[keys, shape] : scripts) {
                    QString expected = shape;
                    expected.replace(u'E', kEmoji).replace(u'T', after);
                    QTest::addRow("%s, %s after the emoji: %s", nameOf(kind), afterName, qPrintable(keys))
                        << kind << after << keys << expected;
                }
            }
        }
    }

    void theCursorStepsOverWholeCharacters()
    {
        QFETCH(BoxKind, kind);
        QFETCH(QString, after);
        QFETCH(QString, keys);
        QFETCH(QString, expected);
        Box box(kind, kEmoji + after);
        press(box.edit, keys);
        QCOMPARE(box.text(), expected);
        QVERIFY(box.text().isValidUtf16());
    }

    // A line that begins with an Arabic word runs right to left, where → moves back in the text and ← forward,
    // as Qt's own cursor moves them: each still steps over a whole character, and Delete and Backspace remove
    // one, in every kind of box.
    void aRightToLeftLineStepsOverWholeCharacters_data()
    {
        QTest::addColumn<BoxKind>("kind");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("expected");
        const QList<std::pair<const char *, QString>> afters{{"Thai", QStringLiteral("ที่")},
                                                             {"a flag", QStringLiteral("🇨🇳")}};
        // Each script with what it leaves, the Arabic word and a blank written A, the emoji E and what stands on
        // either side of it T.
        const QList<std::pair<QString, QString>> scripts{
            {QStringLiteral("end right a"), QStringLiteral("ATEaT")},
            {QStringLiteral("end right right a"), QStringLiteral("ATaET")},
            {QStringLiteral("end right right left a"), QStringLiteral("ATEaT")},
            {QStringLiteral("end right right delete"), QStringLiteral("ATT")},
            {QStringLiteral("end right backspace"), QStringLiteral("ATT")},
            {QStringLiteral("end backspace"), QStringLiteral("ATE")},
            {QStringLiteral("end shift-right a"), QStringLiteral("ATEa")},
            {QStringLiteral("end right right shift-left a"), QStringLiteral("ATaT")},
        };
        for (const BoxKind kind : {BoxKind::Line, BoxKind::Plain, BoxKind::Note}) {
            for (const auto &[afterName, after] : afters) {
                for (const auto &[keys, shape] : scripts) {
                    QString expected = shape;
                    expected.replace(u'E', kEmoji).replace(u'T', after).replace(u'A', kArabic);
                    QTest::addRow("%s, %s beside the emoji: %s", nameOf(kind), afterName, qPrintable(keys))
                        << kind << after << keys << expected;
                }
            }
        }
    }

    void aRightToLeftLineStepsOverWholeCharacters()
    {
        QFETCH(BoxKind, kind);
        QFETCH(QString, after);
        QFETCH(QString, keys);
        QFETCH(QString, expected);
        Box box(kind, kArabic + after + kEmoji + after);
        press(box.edit, keys);
        QCOMPARE(box.text(), expected);
        QVERIFY(box.text().isValidUtf16());
    }

    // Text that holds a lone half of an emoji (put on the clipboard by a program, or by this one from a text
    // that held one) goes into every kind of box with the half as the mark the box draws for it, U+FFFD:
    // what the box holds, and sends, is what it shows. Undo takes the paste back whole.
    void aLoneHalfComesInAsTheMarkShown_data()
    {
        QTest::addColumn<BoxKind>("kind");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("expected");
        const QString high = kEmoji.first(1);
        const QString low = kEmoji.sliced(1);
        const QString mark(QChar::ReplacementCharacter);
        for (const BoxKind kind : {BoxKind::Line, BoxKind::Plain, BoxKind::Note}) {
            QTest::addRow("%s, a first half at the end", nameOf(kind))
                << kind << QStringLiteral("备注") + high << QStringLiteral("备注") + mark;
            QTest::addRow("%s, a second half between Thai letters", nameOf(kind))
                << kind << QStringLiteral("ท") + low + QStringLiteral("ที่") << QStringLiteral("ท") + mark + QStringLiteral("ที่");
            QTest::addRow("%s, a whole emoji after a lone first half", nameOf(kind))
                << kind << high + kEmoji << mark + kEmoji;
        }
    }

    void aLoneHalfComesInAsTheMarkShown()
    {
        QFETCH(BoxKind, kind);
        QFETCH(QString, pasted);
        QFETCH(QString, expected);
        Box box(kind, QStringLiteral("甲"));
        press(box.edit, QStringLiteral("end"));
        TextEntry::enter(box.edit, pasted, TextEntry::Way::Pasted);
        QCOMPARE(box.text(), QStringLiteral("甲") + expected);
        if (kind != BoxKind::Line) {
            // A line edit sets the mended text anew, which its undo history does not keep.
            press(box.edit, QStringLiteral("undo"));
            QCOMPARE(box.text(), QStringLiteral("甲"));
        }
    }

    // A click between the two halves of a flag after an emoji, where Qt's own cursor stops, puts the cursor
    // at the flag's edge, the way it moved: a letter typed then goes beside the flag, not into it.
    void aClickInsideACharacterLandsAtItsEdge_data()
    {
        QTest::addColumn<BoxKind>("kind");
        QTest::newRow("a plain text box") << BoxKind::Plain;
        QTest::newRow("the note editor") << BoxKind::Note;
    }

    void aClickInsideACharacterLandsAtItsEdge()
    {
        QFETCH(BoxKind, kind);
        Box box(kind, kEmoji + QStringLiteral("🇨🇳"));
        auto *area = qobject_cast<QAbstractScrollArea *>(box.edit);
        QVERIFY(QTest::qWaitForWindowExposed(box.window.get()));
        press(box.edit, QStringLiteral("end"));
        QTextCursor inside(kind == BoxKind::Plain ? qobject_cast<QPlainTextEdit *>(area)->document()
                                                  : qobject_cast<QTextEdit *>(area)->document());
        inside.setPosition(4);
        const QRect halfway = kind == BoxKind::Plain
                                  ? qobject_cast<QPlainTextEdit *>(area)->cursorRect(inside)
                                  : qobject_cast<QTextEdit *>(area)->cursorRect(inside);
        // Just right of the place, which Qt's hit test gives to the place itself.
        QTest::mouseClick(area->viewport(), Qt::LeftButton, {},
                          QPoint(halfway.left() + 2, halfway.center().y()));
        QTest::keyClicks(box.edit, QStringLiteral("a"));
        QCOMPARE(box.text(), kEmoji + QStringLiteral("a🇨🇳"));
    }
};

VORNIC_TEST_MAIN(WholeCharacterCursorTest)
#include "tst_whole_character_cursor.moc"
