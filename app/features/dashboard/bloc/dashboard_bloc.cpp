#include "features/dashboard/bloc/dashboard_bloc.h"

DashboardBloc::DashboardBloc(QObject *parent)
    : BlocBase(parent)
{
}
