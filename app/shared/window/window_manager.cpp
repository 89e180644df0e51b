/*
 * Watches one attached window through an event filter: its activation changes become
 * focusChanged(), and while close prevention is on, its close event becomes closeRequested().
 */
#include "shared/window/window_manager.h"

#include <QCloseEvent>

WindowManager &WindowManager::instance()
{
    static WindowManager *manager = new WindowManager;
    return *manager;
}

void WindowManager::attach(QWidget *window)
{
    // The window left behind must lose the filter.
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    if (m_window)
        m_window->installEventFilter(this);
}

void WindowManager::setPreventClose(bool prevent)
{
    m_preventClose = prevent;
}

bool WindowManager::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Close:
        if (!m_preventClose)
            break;
        event->ignore();
        emit closeRequested();
        // Returning true ends the event here, so the window itself never handles the close.
        return true;
    case QEvent::WindowActivate:
        emit focusChanged(true);
        break;
    case QEvent::WindowDeactivate:
        emit focusChanged(false);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
