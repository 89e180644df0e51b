#pragma once

#include <QWindow>

// Qt's entry point for what the window system reports, exported by Qt Gui for its platform plugins.
// Debian ships its header only with Qt's private development files; the one function used here is
// declared as Qt declares it.
class QWindowSystemInterface
{
public:
    class SynchronousDelivery;
    template<typename Delivery>
    static bool handleCloseEvent(QWindow *window);
};

// The close a window manager sends when the user clicks a window's close button, delivered as the
// platform plugin delivers it. Qt drops it for a window that a modal dialog blocks; QWidget::close()
// and QWindow::close(), which a program calls itself, always get through and would hide that.
struct WindowManagerClose
{
    static bool click(QWindow *window)
    {
        return QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(window);
    }
};
