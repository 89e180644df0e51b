/*
 * Calls the function it was given when the left button is released inside the frame, and does
 * nothing if that function is empty.
 */
#include "features/notebook/presentation/widgets/note_click_frame.h"

#include <QMouseEvent>

NoteClickFrame::NoteClickFrame(std::function<void()> onClick, QWidget *parent)
    : QFrame(parent), m_onClick(std::move(onClick))
{
    setCursor(Qt::PointingHandCursor);
}

void NoteClickFrame::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onClick)
        m_onClick();
}
