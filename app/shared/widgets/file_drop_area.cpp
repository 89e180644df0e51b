/*
 * Turns drag, mouse and key events into the signals clicked, hoverChanged and dropped, without
 * judging the files. Hovering starts with an accepted drag and ends when it leaves or drops;
 * setHovering signals only real changes.
 */
#include "shared/widgets/file_drop_area.h"

#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>

FileDropArea::FileDropArea(QWidget *parent) : QFrame(parent)
{
    setAcceptDrops(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

void FileDropArea::dragEnterEvent(QDragEnterEvent *event)
{
    if (!event->mimeData()->hasUrls()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    setHovering(true);
}

void FileDropArea::dragLeaveEvent(QDragLeaveEvent *event)
{
    setHovering(false);
    QFrame::dragLeaveEvent(event);
}

void FileDropArea::dropEvent(QDropEvent *event)
{
    // A drop is not followed by a leave event, so the hover has to end here.
    setHovering(false);
    QStringList paths;
    for (const QUrl &url : event->mimeData()->urls())
        paths.append(url.isLocalFile() ? url.toLocalFile() : QString());
    event->acceptProposedAction();
    emit dropped(paths);
}

void FileDropArea::mouseReleaseEvent(QMouseEvent *event)
{
    // A press that is released outside the area does not count as a click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QFrame::mouseReleaseEvent(event);
}

void FileDropArea::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // Keypad Enter carries the keypad modifier, which is therefore masked out; Ctrl+Enter still
    // goes to the base class.
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier
        || (key != Qt::Key_Space && key != Qt::Key_Return && key != Qt::Key_Enter)) {
        QFrame::keyPressEvent(event);
        return;
    }
    event->accept();
    emit clicked();
}

void FileDropArea::setHovering(bool hovering)
{
    if (hovering == m_hovering)
        return;
    m_hovering = hovering;
    emit hoverChanged(hovering);
}
