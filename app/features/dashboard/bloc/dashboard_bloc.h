#pragma once

#include "core/bloc/bloc_base.h"

// Application-wide bloc of positions, trade records and the per-account lists of the main screen.
class DashboardBloc : public BlocBase
{
    Q_OBJECT
public:
    explicit DashboardBloc(QObject *parent = nullptr);
};
