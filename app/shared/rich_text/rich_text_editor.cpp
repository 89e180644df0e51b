/*
 * Keeps a QTextEdit and its controller in step in both directions. Cursor moves in the view go to
 * the controller through reportCursor(), and the controller's signals come back through
 * followController() and takePendingStyle(). m_following is set while the view changes itself, so
 * that such a change is not reported back as the user's. Pasted text and list changes go through
 * the controller, while ordinary typing is left to QTextEdit on the shared document. Picture
 * clicks and quote bars are worked out from the document's layout, with the scroll offset
 * converting between viewport and document coordinates.
 */
#include "shared/rich_text/rich_text_editor.h"

#include "shared/theme/app_theme.h"
#include "shared/rich_text/diary_image_embed_builder.h"
#include "shared/rich_text/image_preview.h"
#include "shared/rich_text/rich_text_controller.h"
#include "shared/rich_text/rich_text_format.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>

namespace {

constexpr qreal kDocumentMargin = 12;
constexpr int kQuoteBarWidth = 3;

// Shift with Return or Enter does not count, so that key goes to Qt's own handling even in a list
// or heading.
bool isLineBreakKey(const QKeyEvent *event)
{
    return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && !(event->modifiers() & Qt::ShiftModifier);
}

} // namespace

RichTextEditor::RichTextEditor(QWidget *parent) : QTextEdit(parent)
{
    setAcceptRichText(false);
    setFrameShape(QFrame::NoFrame);
    setFont(AppTheme::font(AppTheme::TextStyle::BodyLarge));
    connect(this, &QTextEdit::cursorPositionChanged, this, &RichTextEditor::reportCursor);
    connect(this, &QTextEdit::selectionChanged, this, &RichTextEditor::reportCursor);
    setController(nullptr);
}

RichTextController *RichTextEditor::controller() const
{
    return m_controller;
}

void RichTextEditor::setController(RichTextController *controller)
{
    // Cuts every connection from the old controller to this view, the destroyed handler included,
    // so a controller no longer shown cannot empty the view when it dies.
    if (m_controller)
        disconnect(m_controller, nullptr, this, nullptr);
    m_controller = controller;
    // setDocument() resets the text cursor. Without the flag that reset could be reported as a
    // move to 0 and overwrite the selection the new controller holds.
    m_following = true;
    if (!controller) {
        // The document shown before stays with its controller; this one is the editor's own.
        setDocument(new QTextDocument(this));
        setReadOnly(true);
        setPlaceholderText(QString());
        m_following = false;
        return;
    }
    // Font and margin belong to the document, not to the widget, so they are set on each document
    // that comes in.
    controller->document()->setDefaultFont(font());
    controller->document()->setDocumentMargin(kDocumentMargin);
    setDocument(controller->document());
    setReadOnly(controller->isReadOnly());
    setPlaceholderText(controller->placeholder());
    connect(controller, &RichTextController::selectionChanged, this, &RichTextEditor::followController);
    connect(controller, &RichTextController::pendingStyleChanged, this, &RichTextEditor::takePendingStyle);
    // The view lets go of the document before the controller takes it with it.
    connect(controller, &QObject::destroyed, this, [this] { setController(nullptr); });
    m_following = false;
    // Runs after the flag is cleared, since followController() sets and clears it itself; it
    // brings the fresh cursor to the controller's selection.
    followController();
}

void RichTextEditor::reportCursor()
{
    if (m_following || !m_controller)
        return;
    const QTextCursor cursor = textCursor();
    // Text typed after a picture would take over its object type and address, so the typing format
    // is stripped of them first.
    if (RichTextFormat::isImage(cursor.charFormat()))
        setCurrentCharFormat(RichTextFormat::typingFormat(cursor.charFormat()));
    // Anchor and position are passed unsorted, which keeps the direction: dragging back from 8 to
    // 3 gives base 8 and extent 3.
    m_controller->updateSelection({cursor.anchor(), cursor.position()});
}

void RichTextEditor::followController()
{
    if (!m_controller)
        return;
    const RichTextSelection selection = m_controller->selection();
    const QTextCursor current = textCursor();
    // An unchanged selection ends here, so a cursor that came from this view is not set a second
    // time.
    if (!selection.isValid() || (current.anchor() == selection.base && current.position() == selection.extent))
        return;
    QTextCursor cursor(document());
    // The first call drops the anchor at base, the second moves only the position; the other order
    // would turn the selection round.
    cursor.setPosition(selection.base);
    cursor.setPosition(selection.extent, QTextCursor::KeepAnchor);
    m_following = true;
    setTextCursor(cursor);
    m_following = false;
}

void RichTextEditor::takePendingStyle()
{
    if (!m_controller || m_controller->pendingStyle().isEmpty())
        return;
    // The pending attributes are laid over the format at the cursor. A null value takes a style
    // off, so {"bold": null} inside bold text makes the next typed text normal.
    QTextCharFormat format = RichTextFormat::typingFormat(textCursor().charFormat());
    const QJsonObject pending = m_controller->pendingStyle();
    for (auto it = pending.begin(); it != pending.end(); ++it)
        format = RichTextFormat::withInline(format, it.key(), it.value());
    m_following = true;
    setCurrentCharFormat(format);
    m_following = false;
}

bool RichTextEditor::canInsertFromMimeData(const QMimeData *source) const
{
    return source->hasText();
}

void RichTextEditor::insertFromMimeData(const QMimeData *source)
{
    const QString text = source->text();
    if (!m_controller || m_controller->isReadOnly() || text.isEmpty())
        return;
    const QTextCursor cursor = textCursor();
    // selectionStart() and selectionEnd() are in order whichever way the user dragged. With anchor
    // 9 and position 4, five characters from 4 are replaced; if 3 go in, the cursor ends at 7.
    const int start = cursor.selectionStart();
    const int added = m_controller->replaceText(start, cursor.selectionEnd() - start, text);
    m_controller->updateSelection(RichTextSelection::collapsed(start + added));
    ensureCursorVisible();
}

void RichTextEditor::keyPressEvent(QKeyEvent *event)
{
    if (m_controller && !isReadOnly() && takeListOrHeadingKey(event))
        return;
    QTextEdit::keyPressEvent(event);
}

// The Delta's rules for line breaks in lists and headings, where Qt's own differ.
bool RichTextEditor::takeListOrHeadingKey(QKeyEvent *event)
{
    // Returning true means the key is used up, false leaves it to QTextEdit. A selection goes to
    // Qt, which replaces it.
    QTextCursor cursor = textCursor();
    if (cursor.hasSelection())
        return false;
    const QTextBlock block = cursor.block();
    const bool inList = block.textList() != nullptr;
    if (event->key() == Qt::Key_Backspace && inList && cursor.atBlockStart()) {
        // Length 0 still formats the line the cursor is on, and the empty kind ends its list. The
        // text stays on its own line instead of joining the one above.
        m_controller->formatText(cursor.position(), 0, RichTextAttribute::list(QString()));
        return true;
    }
    if (!isLineBreakKey(event))
        return false;
    // A block's length counts its separator, so 1 means an empty line.
    if (inList && block.length() == 1) {
        m_controller->formatText(cursor.position(), 0, RichTextAttribute::list(QString()));
        return true;
    }
    // Only a break at the very end of a heading is handled here; one in the middle leaves both
    // halves headings.
    if (!RichTextFormat::headingLevel(block.blockFormat()) || !cursor.atBlockEnd())
        return false;
    QTextEdit::keyPressEvent(event);
    QTextCursor next = textCursor();
    // Qt gives the new block the heading's format, so the level is taken off afterwards. Joining
    // the previous edit block makes the break and this change one undo step.
    next.joinPreviousEditBlock();
    next.setBlockFormat(RichTextFormat::withLine(next.blockFormat(), QStringLiteral("header"), QJsonValue::Null));
    next.endEditBlock();
    return true;
}

void RichTextEditor::mouseReleaseEvent(QMouseEvent *event)
{
    // The base class goes first so that the selection is final: a drag that selected text must not
    // open a preview.
    QTextEdit::mouseReleaseEvent(event);
    const DiaryImageEmbedBuilder *builder = DiaryImageEmbedBuilder::of(document());
    if (!builder || !builder->previewOnTap() || textCursor().hasSelection())
        return;
    const QPointF point = event->position() + QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const int position = document()->documentLayout()->hitTest(point, Qt::ExactHit);
    // hitTest() gives a cursor position, which may be on either side of the picture. For a picture
    // at character 5, a click on its right half can give 6, so 5 is tried too. A miss gives -1,
    // and both tries are skipped.
    for (const int at : {position, position - 1}) {
        if (at < 0)
            continue;
        QTextCursor cursor(document());
        cursor.setPosition(at);
        // charFormat() describes the character before the cursor, so the cursor has to stand at at
        // + 1 to read the one at at.
        cursor.setPosition(at + 1, QTextCursor::KeepAnchor);
        const QString address = RichTextFormat::imageAddress(cursor.charFormat());
        if (RichTextFormat::isImage(cursor.charFormat()) && address.startsWith(QLatin1String("http"))) {
            ImagePreview::showImagePreview(this, address, builder->loader());
            return;
        }
    }
}

void RichTextEditor::paintEvent(QPaintEvent *event)
{
    QTextEdit::paintEvent(event);
    paintQuoteBars();
}

// A quote line has a grey bar down its left side.
void RichTextEditor::paintQuoteBars()
{
    QPainter painter(viewport());
    const QPointF scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const QAbstractTextDocumentLayout *layout = document()->documentLayout();
    // Starts at the block at the top of the viewport and stops below its bottom edge, so the work
    // depends on the visible lines, not on the document's length.
    for (QTextBlock block = cursorForPosition(QPoint(0, 0)).block(); block.isValid(); block = block.next()) {
        const QRectF area = layout->blockBoundingRect(block).translated(-scroll);
        if (area.top() > viewport()->height())
            break;
        if (!RichTextFormat::isQuote(block.blockFormat()))
            continue;
        painter.fillRect(QRectF(area.left(), area.top(), kQuoteBarWidth, area.height()), AppTheme::divider());
    }
}
