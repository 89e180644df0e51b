/*
 * Waits through RootLink until the page is placed or shown, then takes the DashboardBloc from the
 * registry it is given and passes it on.
 */
#include "features/dashboard/presentation/common/dashboard_bloc_link.h"

#include "shared/bloc/bloc_registry.h"
#include "shared/bloc/root_link.h"
#include "features/dashboard/bloc/dashboard_bloc.h"

#include <QWidget>

DashboardBlocLink::DashboardBlocLink(QWidget *page, std::function<void(DashboardBloc &)> ready) : QObject(page)
{
    RootLink::onPlacedOrShown(page, [this, ready = std::move(ready)](BlocRegistry &blocs) {
        // Stored before `ready` runs, so bloc() already answers inside that callback.
        m_bloc = &blocs.get<DashboardBloc>();
        ready(*m_bloc);
    });
}
