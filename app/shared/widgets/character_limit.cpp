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

qsizetype joinedCount(QStringView before, QStringView added, QStringView after)
{
    QString joined;
    joined.reserve(before.size() + added.size() + after.size());
    joined.append(before).append(added).append(after);
    return WholeCharacters::count(joined);
}

// Where the part of `added` that fits between `before` and `after` within `characters` ends, between whole
// characters of its own.
qsizetype fittingEnd(QStringView before, QStringView added, QStringView after, qsizetype characters)
{
    const qsizetype room = characters - WholeCharacters::count(before) - WholeCharacters::count(after);
    qsizetype end = WholeCharacters::endOf(added, std::max<qsizetype>(room, 0));
    // What is added can join a character at an edge (an accent or a Thai vowel after a letter, a skin tone
    // after an emoji, a flag's second half), so the text as it would be is counted: what joins the character
    // before it takes no room of its own, and what would join a cut is left out.
    while (end < added.size()) {
        const qsizetype next = WholeCharacters::nextBoundary(added, end);
        if (joinedCount(before, added.first(next), after) > characters)
            break;
        end = next;
    }
    while (end > 0 && joinedCount(before, added.first(end), after) > characters)
        end = WholeCharacters::previousBoundary(added, end);
    return end;
}

// Whether `typed` put after `before` joins the last character of `before` (a mark after its letter, a joiner
// or a skin tone after an emoji) rather than beginning one of its own.
bool joinsTheCharacterBefore(QStringView before, QStringView typed)
{
    if (before.isEmpty() || typed.isEmpty())
        return false;
    const QStringView last = before.sliced(WholeCharacters::previousBoundary(before, before.size()));
    QString joined;
    joined.reserve(last.size() + typed.size());
    joined.append(last).append(typed);
    return WholeCharacters::nextBoundary(joined, 0) > last.size();
}

// The text a key puts into a box as Qt's boxes take keys (a letter, an input method's key, and in a box of
// lines a line break and a tab that does not move the focus); none for a key that puts in none.
QString typedText(const QKeyEvent *key, const QPlainTextEdit *lines)
{
    if (lines && key->matches(QKeySequence::InsertParagraphSeparator))
        return QStringLiteral("\n");
    if (lines && key->matches(QKeySequence::InsertLineSeparator))
        return QString(QChar::LineSeparator);
    if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier)
        return !lines || lines->tabChangesFocus() ? QString() : QStringLiteral("\t");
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
    box->installEventFilter(limit);
    return limit;
}

// A key's text is looked at before the box takes it, in both kinds of box, so that one rule holds in both: a
// key's text that would pass the limit is refused, and what fits of it goes in here (in a box of lines a key's
// text goes in as a step of the undo history that nothing can join, so a cut after it would be an undo step of
// its own, whose undo brought back the text past the limit). A mark that joins the character typed before it
// (a Thai vowel or tone, an accent, a joiner, a skin tone) takes no room of its own and goes in, into the last
// free place too; but right after that character's own key was refused, the mark was meant for the letter
// left out and is refused with it, where it would have changed the user's own last character.
bool CharacterLimit::eventFilter(QObject *, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || (m_plain ? m_plain->isReadOnly() : m_line->isReadOnly()))
        return false;
    const QString typed = typedText(static_cast<const QKeyEvent *>(event), m_plain);
    if (typed.isEmpty())
        return false;
    const Selection selected = selection();
    const QStringView kept(m_kept);
    const QStringView before = kept.first(selected.start);
    const bool baseRefused = m_refusedKey && m_refusedKey->text == m_kept && m_refusedKey->cursor == selected.end
                             && selected.start == selected.end && joinsTheCharacterBefore(before, typed);
    const qsizetype fit
        = baseRefused ? 0 : fittingEnd(before, typed, kept.sliced(selected.end), m_characters);
    if (fit == typed.size()) {
        m_refusedKey.reset();
        return false;
    }
    if (fit > 0 || selected.start != selected.end)
        insert(typed.first(fit));
    m_refusedKey = RefusedKey{m_kept, selection().end};
    emit refused();
    return true;
}

// Within the text as kept, which is the box's own between edits.
CharacterLimit::Selection CharacterLimit::selection() const
{
    qsizetype start = 0;
    qsizetype end = 0;
    if (m_plain) {
        const QTextCursor cursor = m_plain->textCursor();
        start = cursor.selectionStart();
        end = cursor.selectionEnd();
    } else if (m_line->hasSelectedText()) {
        start = m_line->selectionStart();
        end = m_line->selectionEnd();
    } else {
        start = end = m_line->cursorPosition();
    }
    return {std::clamp<qsizetype>(start, 0, m_kept.size()), std::clamp<qsizetype>(end, 0, m_kept.size())};
}

// In place of the selection, as the box's own typing puts it.
void CharacterLimit::insert(const QString &text)
{
    if (m_line) {
        m_line->insert(text);
        return;
    }
    QTextCursor cursor = m_plain->textCursor();
    cursor.insertText(text);
    m_plain->setTextCursor(cursor);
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
