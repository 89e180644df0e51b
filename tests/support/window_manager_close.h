#pragma once

#include <QWindow>

#include <qpa/qwindowsysteminterface.h>

// The close a window manager sends when the user clicks a window's close button, delivered as the
// platform plugin delivers it (a test that includes this links Qt6::GuiPrivate). Qt drops it for a window
// that a modal dialog blocks; QWidget::close() and QWindow::close(), which a program calls itself, always
// get through and would hide that.
struct WindowManagerClose
{
    static bool click(QWindow *window)
    {
        return QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(window);
    }
};
