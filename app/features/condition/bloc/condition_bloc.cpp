#include "features/condition/bloc/condition_bloc.h"

ConditionBloc::ConditionBloc(QObject *parent)
    : BlocBase(parent)
{
}
