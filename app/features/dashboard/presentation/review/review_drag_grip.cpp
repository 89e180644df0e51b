/*
 * Draws two slanting lines as a handle and turns pointer movement during a press into vertical
 * steps, each measured from the y stored by the press or the previous move.
 */
#include "features/dashboard/presentation/review/review_drag_grip.h"

#include "shared/theme/app_theme.h"

#include <QMouseEvent>
#include <QPainter>

ReviewDragGrip::ReviewDragGrip(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("remarkGrip"));
    setFixedSize(12, 12);
    setCursor(Qt::SizeVerCursor);
}

void ReviewDragGrip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(AppTheme::inactive(), 1.2));
    painter.drawLine(QPointF(width() - 2, 4), QPointF(4, height() - 2));
    painter.drawLine(QPointF(width() - 2, 8), QPointF(8, height() - 2));
}

void ReviewDragGrip::mousePressEvent(QMouseEvent *event)
{
    // Taken in screen coordinates, since a grip that moves with the box it resizes would distort a
    // y relative to itself.
    m_lastY = event->globalPosition().toPoint().y();
    event->accept();
}

void ReviewDragGrip::mouseMoveEvent(QMouseEvent *event)
{
    const int y = event->globalPosition().toPoint().y();
    const int dy = y - m_lastY;
    // Stored on each move, so after a press at 300, moves to 304 and 309 report 4 and 5, not 4 and
    // 9.
    m_lastY = y;
    if (dy != 0)
        emit dragged(dy);
}
