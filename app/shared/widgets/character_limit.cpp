#include "shared/widgets/character_limit.h"

#include "core/utils/whole_characters.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QValidator>

#include <algorithm>
#include <utility>

namespace {

// A line's text past the limit is invalid: Qt then puts back the text from before the edit, and its undo
// history with it, where a text mended in the validator would clear the history.
class WithinCharacters : public QValidator
{
public:
    WithinCharacters(qsizetype characters, QObject *parent)
        : QValidator(parent),
          m_characters(characters)
    {
    }

    // A lone half of a surrogate pair is mended here, as LoneHalves mends a line edit without a limit: this
    // validator takes the place of that one.
    State validate(QString &input, int &) const override
    {
        if (!input.isValidUtf16())
            input = WholeCharacters::withoutLoneHalves(input);
        // No character is shorter than a unit.
        if (input.size() <= m_characters)
            return Acceptable;
        return WholeCharacters::count(input) > m_characters ? Invalid : Acceptable;
    }

private:
    qsizetype m_characters;
};

// Where the part of `added` that fits between `before` and `after` within `characters` ends, between whole
// characters of its own.
qsizetype fittingEnd(QStringView before, QStringView added, QStringView after, qsizetype characters)
{
    const qsizetype room = characters - WholeCharacters::count(before) - WholeCharacters::count(after);
    qsizetype end = WholeCharacters::endOf(added, std::max<qsizetype>(room, 0));
    // What is added can join a character at an edge (an accent after a letter, a flag's second half), so the
    // text as it would be is counted.
    while (end > 0) {
        QString joined;
        joined.reserve(before.size() + end + after.size());
        joined.append(before).append(added.first(end)).append(after);
        if (WholeCharacters::count(joined) <= characters)
            break;
        end = WholeCharacters::previousBoundary(added, end);
    }
    return end;
}

// The text a key puts into a box of lines as Qt's boxes take keys (a letter, an input method's key, a line
// break, a tab that does not move the focus); none for a key that puts in none.
QString typedText(const QKeyEvent *key, const QPlainTextEdit *box)
{
    if (key->matches(QKeySequence::InsertParagraphSeparator))
        return QStringLiteral("\n");
    if (key->matches(QKeySequence::InsertLineSeparator))
        return QString(QChar::LineSeparator);
    if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier)
        return box->tabChangesFocus() ? QString() : QStringLiteral("\t");
    const QString text = key->text();
    if (text.isEmpty())
        return {};
    const QChar first = text.front();
    if (first.category() == QChar::Other_Format)
        return text;
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::ControlModifier || modifiers == (Qt::ControlModifier | Qt::ShiftModifier))
        return {};
    const bool pair = first.isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate();
    return first.isPrint() || first.category() == QChar::Other_PrivateUse || pair ? text : QString();
}

// What an edit put where: `kept` became the new text by putting `added` in place of the `replaced` units
// from `start`.
struct Change
{
    qsizetype start = 0;
    qsizetype replaced = 0;
    QString added;
};

// The change from `kept` to `now`. An edit that adds text (typing, a paste, a drop, an input method's commit)
// leaves the cursor after it, which tells where it ended when what it added is like the text beside it;
// otherwise the text the two share at their ends is taken as kept.
Change changeBetween(const QString &kept, const QString &now, qsizetype cursor)
{
    const QStringView tail = QStringView(now).sliced(std::clamp<qsizetype>(cursor, 0, now.size()));
    const bool cursorEnds = cursor >= 0 && kept.endsWith(tail);
    qsizetype end = cursorEnds ? tail.size() : 0;
    const qsizetype shorter = std::min(kept.size(), now.size());
    if (!cursorEnds) {
        while (end < shorter && kept.at(kept.size() - 1 - end) == now.at(now.size() - 1 - end))
            ++end;
    }
    const qsizetype most = std::min(kept.size(), now.size()) - end;
    qsizetype start = 0;
    while (start < most && kept.at(start) == now.at(start))
        ++start;
    // Two emoji can begin with the same half: the change starts with the character it began in.
    if (start < kept.size())
        start = WholeCharacters::previousBoundary(kept, start + 1);
    return Change{start, kept.size() - end - start, now.sliced(start, now.size() - end - start)};
}

} // namespace

CharacterLimit::CharacterLimit(QObject *box, qsizetype characters)
    : QObject(box),
      m_characters(characters)
{
}

CharacterLimit *CharacterLimit::keep(QPlainTextEdit *box, qsizetype characters)
{
    auto *limit = new CharacterLimit(box, characters);
    limit->m_plain = box;
    QTextDocument *document = box->document();
    const QString text = document->toPlainText();
    if (WholeCharacters::count(text) > characters) {
        QTextCursor cut(document);
        cut.setPosition(int(WholeCharacters::endOf(text, characters)));
        cut.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cut.removeSelectedText();
    }
    limit->m_kept = document->toPlainText();
    limit->m_length = WholeCharacters::count(limit->m_kept);
    connect(document, &QTextDocument::contentsChange, limit, &CharacterLimit::documentEdited);
    connect(document, &QTextDocument::contentsChanged, limit, &CharacterLimit::documentSettled);
    box->installEventFilter(limit);
    return limit;
}

CharacterLimit *CharacterLimit::keep(QLineEdit *box, qsizetype characters)
{
    auto *limit = new CharacterLimit(box, characters);
    limit->m_line = box;
    box->setValidator(new WithinCharacters(characters, limit));
    connect(box, &QLineEdit::textChanged, limit, &CharacterLimit::lineEdited);
    connect(box, &QLineEdit::inputRejected, limit, &CharacterLimit::lineRefused);
    limit->lineEdited(box->text());
    return limit;
}

// A key's text goes into a box of lines as one step of the undo history that nothing can join: a cut after it
// would be an undo step of its own, whose undo brings back the text past the limit. So what a key would put
// past the limit is refused before the box takes it, and what fits of it goes in here.
bool CharacterLimit::eventFilter(QObject *, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || m_plain->isReadOnly())
        return false;
    const QString typed = typedText(static_cast<const QKeyEvent *>(event), m_plain);
    if (typed.isEmpty())
        return false;
    QTextCursor cursor = m_plain->textCursor();
    const QStringView kept(m_kept);
    const qsizetype fit = fittingEnd(kept.first(cursor.selectionStart()), typed,
                                     kept.sliced(cursor.selectionEnd()), m_characters);
    if (fit == typed.size())
        return false;
    if (fit > 0 || cursor.hasSelection()) {
        cursor.insertText(typed.first(fit));
        m_plain->setTextCursor(cursor);
    }
    emit refused();
    return true;
}

// Heard while the document still takes the edit in: what is cut here joins the edit, in one step of the undo
// history, and the box's listeners hear only the text within the limit.
void CharacterLimit::documentEdited()
{
    const QString text = m_plain->document()->toPlainText();
    if (text.size() <= m_characters || WholeCharacters::count(text) <= m_characters)
        return;
    const Change change = changeBetween(m_kept, text, m_plain->textCursor().position());
    const QStringView kept(m_kept);
    const qsizetype fit = fittingEnd(kept.first(change.start), change.added,
                                     kept.sliced(change.start + change.replaced), m_characters);
    if (fit == change.added.size())
        return;
    QTextCursor cut(m_plain->document());
    cut.joinPreviousEditBlock();
    cut.setPosition(int(change.start + fit));
    cut.setPosition(int(change.start + change.added.size()), QTextCursor::KeepAnchor);
    cut.removeSelectedText();
    cut.endEditBlock();
    m_cut = true;
}

void CharacterLimit::documentSettled()
{
    m_kept = m_plain->document()->toPlainText();
    setLength(WholeCharacters::count(m_kept));
    if (std::exchange(m_cut, false))
        emit refused();
}

void CharacterLimit::lineEdited(const QString &text)
{
    const qsizetype length = WholeCharacters::count(text);
    // Only the program sets a text past the limit: the validator refuses every edit past it.
    if (length > m_characters) {
        m_line->setText(WholeCharacters::first(text, m_characters));
        emit refused();
        return;
    }
    m_kept = text;
    setLength(length);
}

// Heard while the line still holds the refused text, which Qt then replaces with the text from before the
// edit; what fits of the edit is put in after that, as an edit of its own that an undo takes back.
void CharacterLimit::lineRefused()
{
    const QString proposed = m_line->text();
    if (WholeCharacters::count(proposed) <= m_characters)
        return;
    const Change change = changeBetween(m_kept, proposed, m_line->cursorPosition());
    const QStringView kept(m_kept);
    const qsizetype fit = fittingEnd(kept.first(change.start), change.added,
                                     kept.sliced(change.start + change.replaced), m_characters);
    const Change fitting{change.start, change.replaced, change.added.first(fit)};
    QMetaObject::invokeMethod(
        this,
        [this, kept = m_kept, fitting] {
            // A text the program set meanwhile (or one past the limit, which it cut) is not an edit to mend.
            if (m_line->text() != kept)
                return;
            if (!fitting.added.isEmpty() || fitting.replaced > 0) {
                m_line->setSelection(int(fitting.start), int(fitting.replaced));
                m_line->insert(fitting.added);
            }
            emit refused();
        },
        Qt::QueuedConnection);
}

void CharacterLimit::setLength(qsizetype length)
{
    if (length == m_length)
        return;
    m_length = length;
    emit lengthChanged(length);
}
