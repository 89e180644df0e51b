/*
 * Reads the server's recognition reply into holdings: a total that is missing or not a number
 * becomes 0, and the entries left by the row limit are filtered down to objects.
 */
#include "app_simple/widgets/recognized_holdings.h"

#include "core/validation/recognition_limit.h"

#include <QJsonArray>

RecognizedHoldings RecognizedHoldings::fromReply(const QJsonObject &data)
{
    RecognizedHoldings holdings;
    const QJsonValue total = data.value(QStringLiteral("totalAsset"));
    holdings.totalAsset = total.isDouble() ? total.toDouble() : 0;
    const RecognitionLimit::Taken taken
        = RecognitionLimit::take(data.value(QStringLiteral("positions")).toArray());
    for (const QJsonValue &item : taken.rows) {
        if (item.isObject())
            holdings.positions.append(item.toObject());
    }
    // Comes from the limit alone; entries skipped above as non-objects are not counted in it.
    holdings.dropped = taken.dropped;
    return holdings;
}
