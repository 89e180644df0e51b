/*
 * Shows a surface's tooltips after a delay of its own, by watching the surface's events. A pointer
 * move asks m_tipAt for the text; a new text waits in m_pending until the timer moves it to
 * m_shown, and leaving, hiding, pressing or scrolling clears both.
 */
#include "features/dashboard/presentation/positions/position_tool_tips.h"
#include "shared/widgets/tool_tip_text.h"

#include <QMouseEvent>
#include <QToolTip>
#include <QWidget>

PositionToolTips::PositionToolTips(QWidget *surface, TipAt tipAt, QObject *parent)
    : QObject(parent), m_surface(surface), m_tipAt(std::move(tipAt))
{
    m_delay.setSingleShot(true);
    m_delay.setInterval(defaultDelay);
    connect(&m_delay, &QTimer::timeout, this, &PositionToolTips::show);
    // Without tracking, Qt delivers mouse moves only while a button is held.
    surface->setMouseTracking(true);
    surface->installEventFilter(this);
}

bool PositionToolTips::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_surface)
        return false;
    switch (event->type()) {
    case QEvent::MouseMove:
        pointerMoved(static_cast<QMouseEvent *>(event)->position().toPoint());
        // Returning false lets the surface handle the event as well.
        return false;
    case QEvent::Leave:
    case QEvent::Hide:
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
        hide();
        return false;
    case QEvent::ToolTip:
        // The platform's own, later tooltip would repeat or contradict this one.
        return true;
    default:
        return false;
    }
}

void PositionToolTips::pointerMoved(QPoint position)
{
    m_position = position;
    const QString tip = m_tipAt(position);
    // While a tip is visible, the same text leaves it alone; another text closes it and starts a
    // new wait.
    if (!m_shown.isEmpty()) {
        if (tip == m_shown)
            return;
        hide();
    }
    if (tip.isEmpty()) {
        m_delay.stop();
        m_pending.clear();
        return;
    }
    // The wait starts again only when the pointer reaches something else.
    if (tip != m_pending || !m_delay.isActive()) {
        m_pending = tip;
        m_delay.start();
    }
}

void PositionToolTips::show()
{
    if (!m_surface || m_pending.isEmpty())
        return;
    m_shown = m_pending;
    QToolTip::showText(m_surface->mapToGlobal(m_position), ToolTipText::plain(m_shown), m_surface);
}

void PositionToolTips::hide()
{
    m_delay.stop();
    m_pending.clear();
    // QToolTip is shared by the whole application, so it is closed only if this object has shown a
    // tip.
    if (m_shown.isEmpty())
        return;
    m_shown.clear();
    QToolTip::hideText();
}
