#include "app_simple/widgets/recognized_holdings.h"

#include <QJsonArray>

RecognizedHoldings RecognizedHoldings::fromReply(const QJsonObject &data)
{
    RecognizedHoldings holdings;
    const QJsonValue total = data.value(QStringLiteral("totalAsset"));
    holdings.totalAsset = total.isDouble() ? total.toDouble() : 0;
    for (const QJsonValue &item : data.value(QStringLiteral("positions")).toArray()) {
        if (item.isObject())
            holdings.positions.append(item.toObject());
    }
    return holdings;
}
