#pragma once

#include "core/bloc/bloc_base.h"

// Application-wide bloc of sign-in, registration, the signed-in user and sign-out.
class AuthBloc : public BlocBase
{
    Q_OBJECT
public:
    explicit AuthBloc(QObject *parent = nullptr);
};
