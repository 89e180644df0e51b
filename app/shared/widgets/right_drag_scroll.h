#pragma once

#include <QObject>
#include <QPointer>
#include <QScrollBar>

class QWidget;

// Pans a scroll area horizontally while the right mouse button drags over it, as if the content were
// grabbed: dragging to the left moves the content to the left. Other buttons and the wheel reach the
// content unchanged; a drag that moved does not also open a context menu.
//
//     auto *area = new QScrollArea;
//     new RightDragScroll(area->horizontalScrollBar(), area->viewport());
//
// The controller is the scroll bar whose value is the horizontal offset; more surfaces (a table's
// header) can be added with addSurface(). The object lives as long as its first surface.
class RightDragScroll : public QObject
{
    Q_OBJECT
public:
    RightDragScroll(QScrollBar *controller, QWidget *child);

    void addSurface(QWidget *surface);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void dragTo(qreal globalX);

    QPointer<QScrollBar> m_controller;
    bool m_dragging = false;
    bool m_moved = false;
    qreal m_startX = 0;
    qreal m_lastX = 0;
};
