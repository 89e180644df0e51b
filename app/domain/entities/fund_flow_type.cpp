/*
 * Turns a wire code into display text; the switch takes the full 64-bit value, so an out-of-range
 * code reaches the default.
 */
#include "domain/entities/fund_flow_type.h"

QString FundFlowType::label(qint64 code)
{
    switch (code) {
    case TransferIn:
        return QStringLiteral("转入资金");
    case TransferOut:
        return QStringLiteral("转出资金");
    case Decrease:
        return QStringLiteral("资金减少");
    case Increase:
        return QStringLiteral("资金增加");
    default:
        return QStringLiteral("未知类型");
    }
}
