#pragma once

#include "core/bloc/bloc_base.h"

// Application-wide bloc of the recorded trades.
class TradeBloc : public BlocBase
{
    Q_OBJECT
public:
    explicit TradeBloc(QObject *parent = nullptr);
};
