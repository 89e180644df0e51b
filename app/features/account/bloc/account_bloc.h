#pragma once

#include "core/bloc/bloc_base.h"

// Application-wide bloc of the brokerage accounts.
class AccountBloc : public BlocBase
{
    Q_OBJECT
public:
    explicit AccountBloc(QObject *parent = nullptr);
};
