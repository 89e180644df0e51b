#pragma once

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QString>
#include <QTest>
#include <QTextEdit>
#include <QWidget>

// The ways a user puts text into a box, each as the box receives it: typed (a key that carries the text,
// as a keyboard's compose or a quick typist's keys do), pasted with Ctrl+V from the clipboard, or committed
// by an input method (the way Chinese is typed). And the keys that move the cursor to where the text goes.
namespace TextEntry {

enum class Way { Typed, Pasted, Committed };

inline const char *name(Way way)
{
    switch (way) {
    case Way::Typed:
        return "typed";
    case Way::Pasted:
        return "pasted";
    case Way::Committed:
        return "committed";
    }
    return "";
}

inline constexpr Way kAllWays[] = {Way::Typed, Way::Pasted, Way::Committed};

// A test's data: a column "way" and a row for each way.
inline void addWayRows()
{
    QTest::addColumn<Way>("way");
    for (const Way way : kAllWays)
        QTest::addRow("%s", name(way)) << way;
}

// A remark at the program's one limit of 200 characters, ending in two others so that a cut shows.
inline QString fullRemark()
{
    return QString(198, QChar(u'备')) + QStringLiteral("尾完");
}

inline void enter(QWidget *box, const QString &text, Way way)
{
    box->setFocus();
    switch (way) {
    case Way::Typed:
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, text, Qt::NoModifier);
        return;
    case Way::Pasted:
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        return;
    case Way::Committed: {
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QCoreApplication::sendEvent(box, &commit);
        return;
    }
    }
}

// Home (Control+Home in a box of lines), then → as many times as `characters`: the cursor after that many
// characters.
inline void placeCursor(QWidget *box, int characters)
{
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Home, qobject_cast<QLineEdit *>(box) ? Qt::NoModifier : Qt::ControlModifier);
    for (int step = 0; step < characters; ++step)
        QTest::keyClick(box, Qt::Key_Right);
}

// The text of a line edit or a text box, as the program reads it to send it.
inline QString textOf(const QWidget *box)
{
    if (auto *line = qobject_cast<const QLineEdit *>(box))
        return line->text();
    if (auto *plain = qobject_cast<const QPlainTextEdit *>(box))
        return plain->toPlainText();
    if (auto *rich = qobject_cast<const QTextEdit *>(box))
        return rich->toPlainText();
    return {};
}

// "新新" put the given way after the first 100 characters of a box.
inline void enterInTheMiddle(QWidget *box, Way way)
{
    placeCursor(box, 100);
    enter(box, QStringLiteral("新新"), way);
}

} // namespace TextEntry

Q_DECLARE_METATYPE(TextEntry::Way)
