/*
 * Pans a scroll bar from mouse events caught by a filter on one or more surfaces. A right press
 * stores the start and last x, each move goes to dragTo(), which shifts the bar by the step since
 * the last move, and the release ends the drag. m_moved outlives the release so that a context
 * menu event after it can still be swallowed.
 */
#include "shared/widgets/right_drag_scroll.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <algorithm>
#include <cmath>

RightDragScroll::RightDragScroll(QScrollBar *controller, QWidget *child)
    : QObject(child), m_controller(controller)
{
    addSurface(child);
}

void RightDragScroll::addSurface(QWidget *surface)
{
    surface->installEventFilter(this);
}

bool RightDragScroll::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::RightButton) {
            m_dragging = true;
            m_moved = false;
            m_startX = m_lastX = mouse->globalPosition().x();
        }
        break;
    }
    case QEvent::MouseMove: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // The held buttons are asked as well: after a release that never reached the filter,
        // m_dragging is still set, yet moves pan nothing.
        if (!m_dragging || !(mouse->buttons() & Qt::RightButton))
            break;
        dragTo(mouse->globalPosition().x());
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::RightButton)
            m_dragging = false;
        break;
    case QEvent::ContextMenu:
        // Where the menu comes on release, a finished drag must not open it.
        if (m_moved) {
            m_moved = false;
            return true;
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void RightDragScroll::dragTo(qreal globalX)
{
    const qreal dx = globalX - m_lastX;
    m_lastX = globalX;
    if (std::abs(globalX - m_startX) >= QApplication::startDragDistance())
        m_moved = true;
    if (!m_controller)
        return;
    const int current = m_controller->value();
    // With the bar at 100, a move from x 300 to 280 gives dx -20 and target 120.
    const int target = std::clamp(static_cast<int>(std::lround(current - dx)), 0, m_controller->maximum());
    if (target != current)
        m_controller->setValue(target);
}
