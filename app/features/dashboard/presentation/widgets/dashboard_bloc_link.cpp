/*
 * Waits, as an event filter on the page, until a BlocRegistry can be found from it, then hands
 * over its DashboardBloc.
 */
#include "features/dashboard/presentation/widgets/dashboard_bloc_link.h"

#include "core/bloc/bloc_registry.h"
#include "features/dashboard/bloc/dashboard_bloc.h"

#include <QEvent>
#include <QWidget>

DashboardBlocLink::DashboardBlocLink(QWidget *page, std::function<void(DashboardBloc &)> ready)
    : QObject(page), m_page(page), m_ready(std::move(ready))
{
    page->installEventFilter(this);
}

bool DashboardBlocLink::eventFilter(QObject *watched, QEvent *event)
{
    // Show is needed too: when an ancestor is moved under the root, the page itself gets no
    // ParentChange.
    if (watched == m_page && (event->type() == QEvent::ParentChange || event->type() == QEvent::Show))
        tryLink();
    return QObject::eventFilter(watched, event);
}

void DashboardBlocLink::tryLink()
{
    if (m_bloc)
        return;
    BlocRegistry *registry = BlocRegistry::find(m_page);
    if (!registry)
        return;
    m_bloc = &registry->get<DashboardBloc>();
    // The filter goes only after success, so a failed search is repeated at the next event.
    m_page->removeEventFilter(this);
    m_ready(*m_bloc);
}
