/*
 * Turns parsed lines into text blocks, with m_next as the shared position: the constructor sets it
 * and places the cursor at the document's end, and fill() moves it on as putLine() writes there.
 * fill() may be called until isDone(); the cursor, the current list and the format caches carry
 * over between calls. The document must outlive the filler, whose destructor may still use it.
 */
#include "shared/rich_text/delta_filler.h"

#include "shared/rich_text/rich_text_format.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

DeltaFiller::DeltaFiller(QTextDocument *document, DeltaDocument delta, qsizetype linesIn)
    : m_document(document),
      m_delta(std::move(delta)),
      m_next(std::clamp<qsizetype>(linesIn, 0, m_delta.lines.size())),
      m_charFormats(&RichTextFormat::charFormat),
      m_blockFormats(&RichTextFormat::blockFormat),
      m_undoEnabled(document->isUndoRedoEnabled())
{
    m_document->setUndoRedoEnabled(false);
    if (m_next == 0)
        m_document->clear();
    m_cursor = QTextCursor(m_document);
    m_cursor.movePosition(QTextCursor::End);
    // The lines put in go on the list the last line in is on, as they would have in one filling.
    const QTextBlock last = m_cursor.block();
    m_list = m_next ? last.textList() : nullptr;
    m_listKind = m_list ? RichTextFormat::listKindOf(last) : QString();
    if (isDone())
        restoreUndo();
}

DeltaFiller::~DeltaFiller()
{
    restoreUndo();
}

bool DeltaFiller::fill(qsizetype count)
{
    if (isDone())
        return true;
    // A count of 0 or less still puts in one line, so repeated calls come to an end: with 3 of 10
    // lines in, fill(0) stops at 4.
    const qsizetype end = std::min(m_delta.lines.size(), m_next + std::max<qsizetype>(1, count));
    m_cursor.beginEditBlock();
    for (; m_next < end; ++m_next)
        putLine(m_delta.lines.at(m_next));
    m_cursor.endEditBlock();
    if (isDone())
        restoreUndo();
    return isDone();
}

void DeltaFiller::putLine(const DeltaLine &line)
{
    const QTextBlockFormat blockFormat = m_blockFormats.formatOf(line.attributes);
    // An emptied document keeps one block, which the first line takes over; inserting another
    // would leave a blank line on top.
    if (m_next == 0)
        m_cursor.setBlockFormat(blockFormat);
    else
        m_cursor.insertBlock(blockFormat, QTextCharFormat());
    for (const DeltaRun &run : line.runs) {
        if (run.isImage)
            m_cursor.insertText(QString(QChar::ObjectReplacementCharacter),
                                RichTextFormat::imageFormat(run.image, run.attributes));
        else
            m_cursor.insertText(run.text, m_charFormats.formatOf(run.attributes));
    }
    const QString kind = RichTextFormat::listKind(line.attributes);
    if (kind.isEmpty()) {
        // A line outside lists ends the current one, so items after it start a list of their own.
        m_list = nullptr;
    } else if (m_list && kind == m_listKind) {
        m_list->add(m_cursor.block());
    } else {
        m_list = m_cursor.createList(RichTextFormat::listFormat(kind));
        m_listKind = kind;
    }
}

void DeltaFiller::restoreUndo()
{
    // The destructor comes here again after a finished filling; by then the switch may have been
    // changed elsewhere and must stay.
    if (m_undoRestored)
        return;
    m_undoRestored = true;
    m_document->setUndoRedoEnabled(m_undoEnabled);
}
