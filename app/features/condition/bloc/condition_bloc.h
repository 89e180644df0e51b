#pragma once

#include "core/bloc/bloc_base.h"

// Application-wide bloc of the buy/sell condition checklists.
class ConditionBloc : public BlocBase
{
    Q_OBJECT
public:
    explicit ConditionBloc(QObject *parent = nullptr);
};
