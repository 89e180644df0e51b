/*
 * Waits, as an event filter on a widget, until BlocRegistry::find() succeeds, then hands the
 * registry to the stored start. The three entry points differ in whether a change of parent also
 * causes a try and whether one is made at once; a failed try leaves the filter in place.
 */
#include "shared/bloc/root_link.h"

#include "shared/bloc/bloc_registry.h"

#include <QEvent>
#include <QWidget>

void RootLink::onShow(QWidget *widget, Start start)
{
    new RootLink(widget, false, std::move(start));
}

void RootLink::onPlacedOrShown(QWidget *widget, Start start)
{
    new RootLink(widget, true, std::move(start));
}

void RootLink::nowOrOnPlacedOrShown(QWidget *widget, Start start)
{
    (new RootLink(widget, true, std::move(start)))->tryStart();
}

RootLink::RootLink(QWidget *widget, bool whenPlaced, Start start)
    : QObject(widget), m_widget(widget), m_whenPlaced(whenPlaced), m_start(std::move(start))
{
    widget->installEventFilter(this);
}

bool RootLink::eventFilter(QObject *watched, QEvent *event)
{
    const bool placed = m_whenPlaced && event->type() == QEvent::ParentChange;
    if (watched == m_widget && m_start && (event->type() == QEvent::Show || placed))
        tryStart();
    return QObject::eventFilter(watched, event);
}

void RootLink::tryStart()
{
    BlocRegistry *registry = BlocRegistry::find(m_widget);
    if (!registry)
        return;
    // The start may do anything to the widget, this link included: nothing of it is touched afterwards.
    const Start start = std::move(m_start);
    // A moved-from std::function has an unspecified state, so it is emptied explicitly:
    // eventFilter() tests it to ignore events until the deferred deletion.
    m_start = nullptr;
    m_widget->removeEventFilter(this);
    deleteLater();
    start(*registry);
}
