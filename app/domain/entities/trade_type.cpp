/*
 * Names a trade code as a change of holding; codes outside the enum, such as 3 or 4, get the
 * default label.
 */
#include "domain/entities/trade_type.h"

QString TradeType::holdingChangeLabel(qint64 code)
{
    switch (code) {
    case Buy:
        return QStringLiteral("加仓");
    case Sell:
        return QStringLiteral("减仓");
    case CashDividend:
        return QStringLiteral("现金分红");
    case DividendReinvestment:
        return QStringLiteral("红利再投");
    default:
        return QStringLiteral("其他");
    }
}
