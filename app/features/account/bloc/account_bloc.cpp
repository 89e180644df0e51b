#include "features/account/bloc/account_bloc.h"

AccountBloc::AccountBloc(QObject *parent)
    : BlocBase(parent)
{
}
