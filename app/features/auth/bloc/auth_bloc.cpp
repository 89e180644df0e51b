#include "features/auth/bloc/auth_bloc.h"

AuthBloc::AuthBloc(QObject *parent)
    : BlocBase(parent)
{
}
