#include "shared/widgets/whole_character_cursor.h"

#include "core/utils/whole_characters.h"
#include "shared/widgets/lone_halves.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <optional>

namespace {

// The name of the object that keeps a box's cursor at the edges of characters; one a box.
const QString kEdgesName = QStringLiteral("wholeCharacterEdges");

// Where a box's cursor stands: the line it is on (a line edit's text, a text box's paragraph), where the
// line starts in the box, the cursor and the other end of its selection in the box, and which way the line
// runs.
struct CursorPlace
{
    QString line;
    qsizetype start = 0;
    qsizetype cursor = 0;
    qsizetype anchor = 0;
    Qt::LayoutDirection direction = Qt::LeftToRight;
};

// A line edit runs the way its text's first letter reads, whatever the widget's own direction, as Qt lays it
// out; a text box's paragraph the way Qt finds for it.
CursorPlace placeOf(const QLineEdit *box)
{
    const qsizetype cursor = box->cursorPosition();
    qsizetype anchor = cursor;
    if (box->hasSelectedText())
        anchor = cursor == box->selectionStart() ? box->selectionEnd() : box->selectionStart();
    const QString text = box->text();
    return {text, 0, cursor, anchor, text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight};
}

template <typename Box>
CursorPlace placeOf(const Box *box)
{
    const QTextCursor cursor = box->textCursor();
    const QTextBlock block = cursor.block();
    return {block.text(), block.position(), cursor.position(), cursor.anchor(), block.textDirection()};
}

Qt::CursorMoveStyle moveStyleOf(const QLineEdit *box)
{
    return box->cursorMoveStyle();
}

template <typename Box>
Qt::CursorMoveStyle moveStyleOf(const Box *box)
{
    return box->document()->defaultCursorMoveStyle();
}

void select(QLineEdit *box, qsizetype anchor, qsizetype cursor)
{
    if (anchor == cursor)
        box->setCursorPosition(int(cursor));
    else
        box->setSelection(int(anchor), int(cursor - anchor));
}

template <typename Box>
void select(Box *box, qsizetype anchor, qsizetype cursor)
{
    QTextCursor moved = box->textCursor();
    moved.setPosition(int(anchor));
    moved.setPosition(int(cursor), QTextCursor::KeepAnchor);
    box->setTextCursor(moved);
}

// Removed through the box's own editing, so that an undo brings the character back.
void remove(QLineEdit *box, qsizetype from, qsizetype to)
{
    box->setSelection(int(from), int(to - from));
    box->del();
}

template <typename Box>
void remove(Box *box, qsizetype from, qsizetype to)
{
    QTextCursor removed = box->textCursor();
    removed.setPosition(int(from));
    removed.setPosition(int(to), QTextCursor::KeepAnchor);
    removed.removeSelectedText();
    box->setTextCursor(removed);
}

// A key's step, as the key names it: → and Delete toward the next character, ← and Backspace toward the
// one before.
enum class Direction { Next, Previous };
enum class Action { Move, Select, Remove };

struct KeyStep
{
    Direction direction;
    Action action;
};

std::optional<KeyStep> stepOf(const QKeyEvent *key)
{
    if (key->matches(QKeySequence::MoveToNextChar))
        return KeyStep{Direction::Next, Action::Move};
    if (key->matches(QKeySequence::MoveToPreviousChar))
        return KeyStep{Direction::Previous, Action::Move};
    if (key->matches(QKeySequence::SelectNextChar))
        return KeyStep{Direction::Next, Action::Select};
    if (key->matches(QKeySequence::SelectPreviousChar))
        return KeyStep{Direction::Previous, Action::Select};
    if (key->matches(QKeySequence::Delete))
        return KeyStep{Direction::Next, Action::Remove};
    // As Qt's boxes take it: Backspace, with Shift or without.
    if (key->key() == Qt::Key_Backspace && !(key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)))
        return KeyStep{Direction::Previous, Action::Remove};
    return std::nullopt;
}

// Whether the step goes forward in the text. Delete and Backspace remove the character after and before the
// cursor in the text, whichever way the line runs. → and ← point the way they move: in a line that runs
// right to left (its first letter Arabic or Hebrew) → goes back in the text and ← forward, as Qt's own
// cursor moves them.
bool forwardInText(KeyStep step, const CursorPlace &place)
{
    const bool next = step.direction == Direction::Next;
    if (step.action == Action::Remove)
        return next;
    return next == (place.direction == Qt::LeftToRight);
}

// Takes the step itself where it goes over a character longer than a unit; true when it did. A step over
// a unit, out of a paragraph, and a move or a removal of a selection are Qt's own, which the same. A box
// whose arrows move by what is seen (Qt's visual move style, which no box of the program uses) moves by
// Qt's own step, and CursorEdges then takes the cursor to a character's edge.
template <typename Box>
bool takeStep(Box *box, KeyStep step)
{
    const CursorPlace place = placeOf(box);
    if (place.anchor != place.cursor && step.action != Action::Select)
        return false;
    if (step.action != Action::Remove && moveStyleOf(box) == Qt::VisualMoveStyle)
        return false;
    const qsizetype at = place.cursor - place.start;
    if (at < 0 || at > place.line.size())
        return false;
    const qsizetype to = forwardInText(step, place) ? WholeCharacters::nextBoundary(place.line, at)
                                                    : WholeCharacters::previousBoundary(place.line, at);
    if (std::abs(to - at) <= 1)
        return false;
    const qsizetype target = place.start + to;
    switch (step.action) {
    case Action::Move:
        select(box, target, target);
        break;
    case Action::Select:
        select(box, place.anchor, target);
        break;
    case Action::Remove:
        remove(box, std::min(place.cursor, target), std::max(place.cursor, target));
        break;
    }
    return true;
}

// Moves a box's cursor that landed inside a character to the character's edge: the end when it moved
// forward, the start when it moved back. The other end of a selection stays; without one, none is made.
class CursorEdges : public QObject
{
public:
    explicit CursorEdges(QLineEdit *box)
        : QObject(box)
    {
        setObjectName(kEdgesName);
        connect(box, &QLineEdit::cursorPositionChanged, this,
                [this, box](int before, int now) { settle(box, before <= now); });
    }

    template <typename Box>
    explicit CursorEdges(Box *box)
        : QObject(box),
          m_last(box->textCursor().position())
    {
        setObjectName(kEdgesName);
        connect(box, &Box::cursorPositionChanged, this, [this, box] {
            const qsizetype now = box->textCursor().position();
            const bool forward = m_last <= now;
            m_last = now;
            settle(box, forward);
        });
    }

private:
    template <typename Box>
    void settle(Box *box, bool forward)
    {
        if (m_settling)
            return;
        const CursorPlace place = placeOf(box);
        const qsizetype at = place.cursor - place.start;
        if (at <= 0 || at >= place.line.size())
            return;
        const qsizetype start = WholeCharacters::previousBoundary(place.line, at);
        const qsizetype end = WholeCharacters::nextBoundary(place.line, start);
        if (end == at)
            return;
        const qsizetype target = place.start + (forward ? end : start);
        m_settling = true;
        select(box, place.anchor == place.cursor ? target : place.anchor, target);
        m_settling = false;
    }

    qsizetype m_last = 0;
    bool m_settling = false;
};

template <typename Box>
void watchEdges(Box *box)
{
    const QObject *object = box;
    if (!object->findChild<QObject *>(kEdgesName, Qt::FindDirectChildrenOnly))
        new CursorEdges(box);
}

// A box shown for the first time gets its cursor kept at the edges of characters, and its text free of lone
// halves of surrogate pairs.
void watch(QObject *watched)
{
    if (auto *line = qobject_cast<QLineEdit *>(watched)) {
        watchEdges(line);
        LoneHalves::keepOut(line);
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(watched)) {
        watchEdges(plain);
        LoneHalves::keepOut(plain);
    } else if (auto *rich = qobject_cast<QTextEdit *>(watched)) {
        watchEdges(rich);
        LoneHalves::keepOut(rich);
    }
}

// The box a key is for. While a completer's list is open, the keys go to the list, and the completer hands
// them on to its box by calling the box's event() itself, past every event filter: the key is taken here, as
// the list gets it. The completer makes its box the list's focus proxy.
QObject *boxOf(QObject *watched)
{
    auto *list = qobject_cast<QAbstractItemView *>(watched);
    if (!list || list->windowType() != Qt::Popup)
        return watched;
    return list->focusProxy();
}

bool takeKey(QObject *watched, const QKeyEvent *key)
{
    const std::optional<KeyStep> step = stepOf(key);
    if (!step)
        return false;
    watched = boxOf(watched);
    if (auto *line = qobject_cast<QLineEdit *>(watched); line && !line->isReadOnly())
        return takeStep(line, *step);
    if (auto *plain = qobject_cast<QPlainTextEdit *>(watched); plain && !plain->isReadOnly())
        return takeStep(plain, *step);
    if (auto *rich = qobject_cast<QTextEdit *>(watched); rich && !rich->isReadOnly())
        return takeStep(rich, *step);
    return false;
}

void installWholeCharacterCursor()
{
    WholeCharacterCursor::install();
}

} // namespace

// Every process that loads the library, the program and the test programs alike: the application calls it
// as it is made, or at once when it already is.
Q_COREAPP_STARTUP_FUNCTION(installWholeCharacterCursor)

WholeCharacterCursor::WholeCharacterCursor(QObject *application)
    : QObject(application)
{
}

void WholeCharacterCursor::install()
{
    static QPointer<WholeCharacterCursor> watcher;
    QCoreApplication *application = QCoreApplication::instance();
    if (watcher || !application)
        return;
    watcher = new WholeCharacterCursor(application);
    application->installEventFilter(watcher);
}

bool WholeCharacterCursor::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress)
        return takeKey(watched, static_cast<const QKeyEvent *>(event));
    if (event->type() == QEvent::Polish)
        watch(watched);
    return false;
}
