/*
 * Keeps a note as a QTextDocument with a selection and a pending inline style, and carries out
 * edits as cursor operations on it. Content comes in at once or in slices that BatchesPerTurn runs
 * through fillSlice(); edits, history steps and reads of the whole content call fillRest() first,
 * so that they work on the complete text. formatText() sends line attributes to formatLines() and
 * inline ones to formatRuns() or, for an empty range, to m_pending, which the next insertion at
 * the cursor uses up. selectionStyles() reports all of this back.
 */
#include "shared/rich_text/rich_text_controller.h"

#include "core/utils/batches_per_turn.h"
#include "shared/rich_text/delta_document.h"
#include "shared/rich_text/delta_filler.h"
#include "shared/rich_text/delta_reader.h"
#include "shared/rich_text/delta_writer.h"
#include "shared/rich_text/rich_text_format.h"
#include "shared/rich_text/rich_text_styler.h"

#include <QElapsedTimer>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <chrono>
#include <utility>

namespace {

// A slice of a filling in steps: about a frame, Qt's layout of the lines and the drawing of their
// styles included, which take several times as long as putting the lines in and vary with the text.
constexpr std::chrono::nanoseconds kFillSliceTime = std::chrono::milliseconds(12);
// The first slice is a guess, as nothing has been timed yet. The two limits keep one unusually
// slow or fast measurement from making the next slice tiny or huge.
constexpr qsizetype kFirstSliceLines = 200;
constexpr qsizetype kFewestSliceLines = 20;
constexpr qsizetype kMostSliceLines = 20000;

// The format of the character the cursor at `position` types with: the one before it on its line,
// else the one after it.
QTextCharFormat formatAt(QTextDocument *document, int position)
{
    QTextCursor cursor(document);
    cursor.setPosition(position);
    return RichTextFormat::typingFormat(cursor.charFormat());
}

// Both ends are included. The blocks are collected before the callers change formats or lists, so
// their loops do not depend on the document while it changes.
QList<QTextBlock> blocksBetween(const QTextBlock &first, const QTextBlock &last)
{
    QList<QTextBlock> blocks;
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        blocks.append(block);
        if (block == last)
            break;
    }
    return blocks;
}

// A block format taken out of its list, without the indent Qt gives a block it removes from a list.
QTextBlockFormat outOfList(QTextBlockFormat format)
{
    format.setObjectIndex(-1);
    format.clearProperty(QTextFormat::BlockIndent);
    return format;
}

} // namespace

RichTextController::RichTextController(QObject *parent)
    : QObject(parent),
      m_document(new QTextDocument(this)),
      m_styler(new RichTextStyler(m_document)),
      m_slices(new BatchesPerTurn(kFirstSliceLines, [this](qsizetype lines) { return fillSlice(lines); }, this))
{
    connect(m_document, &QTextDocument::contentsChanged, this, &RichTextController::documentChanged);
    connect(m_slices, &BatchesPerTurn::ended, this, &RichTextController::endFilling);
}

RichTextController::~RichTextController() = default;

void RichTextController::setContent(const DeltaDocument &delta)
{
    // First of all, so that no slice of an earlier filling adds its lines to the new content.
    stopFilling();
    DeltaReader::fill(m_document, delta);
    // Otherwise undo could bring back what the document held before.
    m_document->clearUndoRedoStacks();
    m_pending = {};
    m_selection = RichTextSelection::collapsed(0);
    emit selectionChanged();
}

void RichTextController::setContentInSteps(DeltaDocument delta)
{
    m_pending = {};
    m_selection = RichTextSelection::collapsed(0);
    startFilling(std::move(delta), 0);
    emit selectionChanged();
}

void RichTextController::extendContentInSteps(DeltaDocument whole)
{
    const qsizetype linesIn = m_filler ? m_filler->linesIn() : m_linesIn;
    startFilling(std::move(whole), linesIn);
}

bool RichTextController::isFilling() const
{
    // After fillRest() the filler is still there until its end is told, though it has nothing left
    // to do, hence the second test.
    return m_filler && !m_filler->isDone();
}

void RichTextController::startFilling(DeltaDocument delta, qsizetype linesIn)
{
    stopFilling();
    m_filler = std::make_unique<DeltaFiller>(m_document, std::move(delta), linesIn);
    // The size learnt in an earlier filling says little about this text, so the timing starts
    // over.
    m_slices->setSize(kFirstSliceLines);
    m_slices->start();
}

// The next `lines` lines in, and the size of the slice after it; whether any line is left.
bool RichTextController::fillSlice(qsizetype lines)
{
    QElapsedTimer took;
    took.start();
    if (m_filler->fill(lines))
        return false;
    // At least 1, because the next statement divides by it.
    const qint64 spent = std::max<qint64>(1, took.nsecsElapsed());
    // Scales the slice to the time it took: 200 lines in 24 ms give 200 * 12 / 24 = 100 for the
    // next one, 200 lines in 3 ms give 800.
    m_slices->setSize(std::clamp<qsizetype>(lines * kFillSliceTime.count() / spent, kFewestSliceLines,
                                            kMostSliceLines));
    return true;
}

// A read or a change of the whole content while lines are still to come puts them in first; the end of the
// filling is told at the next turn.
void RichTextController::fillRest() const
{
    if (m_filler)
        m_slices->finish();
}

void RichTextController::endFilling()
{
    // Before the signal, so that a receiver finds isFilling() false and can start another filling.
    stopFilling();
    emit contentFilled();
}

void RichTextController::stopFilling()
{
    // The slices stop before the filler goes, since fillSlice() uses m_filler without a test. Its
    // line count is saved in between for extendContentInSteps().
    m_slices->stop();
    if (m_filler)
        m_linesIn = m_filler->linesIn();
    m_filler.reset();
}

void RichTextController::setPlainContent(const QString &text)
{
    stopFilling();
    const bool undoEnabled = m_document->isUndoRedoEnabled();
    // Switching the history off drops the old steps and keeps the insertion from becoming one; the
    // former setting is put back afterwards.
    m_document->setUndoRedoEnabled(false);
    m_document->clear();
    QTextCursor(m_document).insertText(text);
    m_document->setUndoRedoEnabled(undoEnabled);
    m_pending = {};
    m_selection = RichTextSelection::collapsed(0);
    emit selectionChanged();
}

QJsonArray RichTextController::delta() const
{
    fillRest();
    return DeltaWriter::write(m_document);
}

QString RichTextController::content() const
{
    fillRest();
    return DeltaWriter::toJson(m_document);
}

QString RichTextController::plainText() const
{
    fillRest();
    QString text;
    for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next()) {
        text.append(block.text());
        // The last line gets its newline too, so lines "a" and "b" give "a\nb\n", as long as
        // length() says.
        text.append(u'\n');
    }
    return text;
}

int RichTextController::length() const
{
    // Counts the separator that ends the last line, so an empty document has length 1 and the last
    // cursor position is length() - 1. During a filling it covers only the lines already in.
    return m_document->characterCount();
}

RichTextSelection RichTextController::clamped(RichTextSelection selection) const
{
    if (!selection.isValid())
        return RichTextSelection::none();
    // With five characters the length is 6 and the last position 5, so a selection from 3 to 9
    // becomes 3 to 5. Base and extent are clamped apart, which keeps the direction.
    const int last = length() - 1;
    return {std::clamp(selection.base, 0, last), std::clamp(selection.extent, 0, last)};
}

void RichTextController::updateSelection(RichTextSelection selection)
{
    // Clamped before the comparison, so a position beyond the end that comes down to the current
    // selection neither signals nor drops the pending style.
    selection = clamped(selection);
    if (selection == m_selection)
        return;
    m_selection = selection;
    // The pending style belongs to the cursor where it was chosen; moving away gives it up.
    if (!m_pending.isEmpty()) {
        m_pending = {};
        emit pendingStyleChanged();
    }
    emit selectionChanged();
}

int RichTextController::replaceText(int index, int length, const QString &text,
                                    std::optional<RichTextSelection> after)
{
    return replaceRange(index, length, text, false, {}, after);
}

int RichTextController::replaceWithImage(int index, int length, const QString &address,
                                         std::optional<RichTextSelection> after)
{
    // A picture takes one position in the text, an object replacement character whose format
    // carries the address.
    return replaceRange(index, length, QString(QChar::ObjectReplacementCharacter), true, address, after);
}

int RichTextController::replaceRange(int index, int length, const QString &text, bool image,
                                     const QString &address, std::optional<RichTextSelection> after)
{
    fillRest();
    const int last = this->length() - 1;
    index = std::clamp(index, 0, last);
    // The range ends at the last cursor position at most, so the separator of the last line is not
    // part of what is removed.
    length = std::clamp(length, 0, last - index);
    QTextCharFormat format;
    if (image) {
        format = RichTextFormat::imageFormat(address);
    } else {
        // Read before the removal, as the text about to go may be what gives the new text its
        // format.
        format = formatAt(m_document, index);
        // The pending style applies only to an insertion at the plain cursor it was chosen for,
        // not to a change elsewhere or over a selection.
        const bool atCursor = m_selection.isValid() && m_selection.isCollapsed() && m_selection.base == index;
        if (atCursor) {
            for (auto it = m_pending.begin(); it != m_pending.end(); ++it)
                format = RichTextFormat::withInline(format, it.key(), it.value());
        }
    }
    // One step of the undo history, which a mend of what came in (LoneHalves) joins.
    QTextCursor cursor(m_document);
    cursor.beginEditBlock();
    cursor.setPosition(index);
    cursor.setPosition(index + length, QTextCursor::KeepAnchor);
    cursor.insertText(text, format);
    cursor.endEditBlock();
    // Measured by where the cursor ended up, so it tells what the document took in rather than the
    // size of `text`.
    const int added = cursor.position() - index;
    // Without a selection from the caller, the old one is moved along; this needs m_selection
    // before it is overwritten below.
    const RichTextSelection next = after.value_or(shifted(index, length, added));
    // The style is used up: later characters take it over from the one just inserted, through
    // formatAt().
    if (!m_pending.isEmpty()) {
        m_pending = {};
        emit pendingStyleChanged();
    }
    m_selection = clamped(next);
    emit selectionChanged();
    return added;
}

// Where the selection goes when `removed` characters at `index` were replaced by `added` ones: a cursor
// at the change, or inside it, ends up after what was put in.
RichTextSelection RichTextController::shifted(int index, int removed, int added) const
{
    if (!m_selection.isValid())
        return m_selection;
    // Replacing 3 characters at 5 by 1 leaves offset 4 alone, moves 10 to 8 and puts 6, inside the
    // change, at 6. Inserting 3 at a cursor on 5 moves it to 8.
    const auto move = [index, removed, added](int offset) {
        if (offset < index)
            return offset;
        if (offset >= index + removed)
            return offset + added - removed;
        return index + added;
    };
    return {move(m_selection.base), move(m_selection.extent)};
}

void RichTextController::formatText(int index, int length, const RichTextAttribute &attribute)
{
    fillRest();
    const int last = this->length() - 1;
    index = std::clamp(index, 0, last);
    length = std::clamp(length, 0, last - index);
    if (attribute.isLine()) {
        formatLines(index, length, attribute);
        return;
    }
    if (length == 0) {
        // A null value is stored as well, so that a format the cursor would inherit can be taken
        // off for the next text.
        m_pending.insert(attribute.key, attribute.value);
        emit pendingStyleChanged();
        return;
    }
    formatRuns(index, length, attribute);
}

void RichTextController::formatLines(int index, int length, const RichTextAttribute &attribute)
{
    const QTextBlock first = m_document->findBlock(index);
    // The line holding the end position counts too. A plain cursor thus formats its own line, and
    // a range that ends at the start of a line includes that line.
    const QTextBlock last = m_document->findBlock(index + length);
    QTextCursor edit(m_document);
    // Groups the changes made through the other cursors below into one undo step.
    edit.beginEditBlock();
    if (attribute.key == QLatin1String("list")) {
        setListKind(first, last, RichTextFormat::listKind({{attribute.key, attribute.value}}));
    } else {
        for (const QTextBlock &block : blocksBetween(first, last)) {
            QTextCursor cursor(block);
            cursor.setBlockFormat(RichTextFormat::withLine(block.blockFormat(), attribute.key, attribute.value));
        }
    }
    edit.endEditBlock();
    m_styler->restyle(first, last);
}

void RichTextController::formatRuns(int index, int length, const RichTextAttribute &attribute)
{
    struct Piece
    {
        int from;
        int to;
        QTextCharFormat format;
    };
    // The pieces are collected before anything is changed, because setting a format can split or
    // merge the fragments being walked. Each keeps its own format as the base: italic over the end
    // of a bold run and the start of a plain one gives a bold italic piece and an italic piece.
    QList<Piece> pieces;
    const int end = index + length;
    for (QTextBlock block = m_document->findBlock(index); block.isValid() && block.position() < end;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Cuts the fragment to the range: a fragment from 2 to 6 and a range from 4 to 10 give
            // the piece from 4 to 6.
            const int from = std::max(index, fragment.position());
            const int to = std::min(end, fragment.position() + fragment.length());
            if (from < to)
                pieces.append({from, to, RichTextFormat::withInline(fragment.charFormat(), attribute.key,
                                                                   attribute.value)});
        }
    }
    QTextCursor cursor(m_document);
    cursor.beginEditBlock();
    for (const Piece &piece : std::as_const(pieces)) {
        cursor.setPosition(piece.from);
        cursor.setPosition(piece.to, QTextCursor::KeepAnchor);
        cursor.setCharFormat(piece.format);
    }
    cursor.endEditBlock();
}

// Puts the lines into one list of the kind (or out of every list), then joins it with lists of the
// same kind right before and after it and splits what it cut off from other lists.
void RichTextController::setListKind(const QTextBlock &first, const QTextBlock &last, const QString &kind)
{
    const QList<QTextBlock> blocks = blocksBetween(first, last);
    for (const QTextBlock &block : blocks)
        QTextCursor(block).setBlockFormat(outOfList(block.blockFormat()));
    if (!kind.isEmpty()) {
        QTextList *list = QTextCursor(first).createList(RichTextFormat::listFormat(kind));
        for (qsizetype i = 1; i < blocks.size(); ++i)
            list->add(blocks.at(i));
    }
    normaliseLists(first.previous().isValid() ? first.previous() : first,
                   last.next().isValid() ? last.next() : last);
}

// Neighbouring lines of one list kind share one list; a list never goes on after a line of another
// kind or of none.
void RichTextController::normaliseLists(QTextBlock from, QTextBlock to)
{
    // Widens the range to the ends of the adjoining list lines, since a change in the middle of a
    // list also affects its lines further down.
    while (from.previous().isValid() && from.previous().textList())
        from = from.previous();
    while (to.next().isValid() && to.next().textList())
        to = to.next();
    QSet<QTextList *> taken;
    QTextList *current = nullptr;
    QString currentKind;
    for (const QTextBlock &block : blocksBetween(from, to)) {
        const QString kind = RichTextFormat::listKindOf(block);
        if (kind.isEmpty()) {
            // A line outside lists ends the group, so the next list line does not join the list
            // above it.
            current = nullptr;
            continue;
        }
        if (current && kind == currentKind) {
            if (block.textList() != current)
                current->add(block);
            continue;
        }
        QTextList *own = block.textList();
        current = taken.contains(own) ? QTextCursor(block).createList(RichTextFormat::listFormat(kind)) : own;
        currentKind = kind;
        taken.insert(current);
    }
}

QList<QJsonObject> RichTextController::selectionStyles() const
{
    QList<QJsonObject> styles;
    if (m_selection.isValid()) {
        const int start = m_selection.start();
        const int end = m_selection.end();
        // A plain cursor covers no fragment, so the format it would type with stands in for the
        // runs.
        if (start == end) {
            styles.append(RichTextFormat::inlineAttributes(formatAt(m_document, start)));
        } else {
            for (QTextBlock block = m_document->findBlock(start); block.isValid() && block.position() < end;
                 block = block.next()) {
                for (auto it = block.begin(); !it.atEnd(); ++it) {
                    const QTextFragment fragment = it.fragment();
                    // Touching is not overlapping: a fragment from 2 to 5 does not count for a
                    // selection from 5 to 8.
                    if (fragment.position() < end && fragment.position() + fragment.length() > start)
                        styles.append(RichTextFormat::inlineAttributes(fragment.charFormat()));
                }
            }
        }
        const QTextBlock first = m_document->findBlock(start);
        // Takes in the line where the selection ends, the same lines that formatLines() changes.
        for (const QTextBlock &block : blocksBetween(first, m_document->findBlock(end)))
            styles.append(RichTextFormat::lineAttributes(block));
    }
    // Nulls are left out because DiaryToolbar::isAttr() looks only for the key and would take a
    // removed format for a present one.
    styles.append(RichTextFormat::withoutNulls(m_pending));
    return styles;
}

void RichTextController::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
}

void RichTextController::setPlaceholder(const QString &placeholder)
{
    m_placeholder = placeholder;
}

void RichTextController::undo()
{
    fillRest();
    if (!m_document->isUndoAvailable())
        return;
    QTextCursor cursor(m_document);
    // Moves the cursor to the place of the undone change, from which the new selection is taken.
    m_document->undo(&cursor);
    afterHistoryStep(cursor.position(), cursor.anchor());
}

void RichTextController::redo()
{
    fillRest();
    if (!m_document->isRedoAvailable())
        return;
    QTextCursor cursor(m_document);
    m_document->redo(&cursor);
    afterHistoryStep(cursor.position(), cursor.anchor());
}

void RichTextController::afterHistoryStep(int position, int anchor)
{
    // The anchor becomes the base and the position the extent. Going through updateSelection()
    // also drops a pending style if the selection moves.
    updateSelection({anchor, position});
    // A history step can change lines away from the cursor, so the styles are not limited to a
    // range as in formatLines().
    m_styler->rehighlight();
}
