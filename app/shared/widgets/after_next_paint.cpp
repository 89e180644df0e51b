#include "shared/widgets/after_next_paint.h"

#include <QEvent>
#include <QWidget>

void AfterNextPaint::run(QWidget *widget, std::function<void()> action)
{
    if (widget)
        new AfterNextPaint(widget, std::move(action));
}

// A child of the widget, so that it goes with it, and the action with it.
AfterNextPaint::AfterNextPaint(QWidget *widget, std::function<void()> action)
    : QObject(widget), m_action(std::move(action))
{
    widget->installEventFilter(this);
}

// The paint is let through; the action waits until the picture has been handed to the window.
bool AfterNextPaint::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Paint)
        return false;
    watched->removeEventFilter(this);
    QMetaObject::invokeMethod(
        this,
        [this] {
            const std::function<void()> action = std::move(m_action);
            deleteLater();
            action();
        },
        Qt::QueuedConnection);
    return false;
}
