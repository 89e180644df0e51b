#include "trade/bloc/trade_bloc.h"

TradeBloc::TradeBloc(QObject *parent)
    : BlocBase(parent)
{
}
