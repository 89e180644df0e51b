/*
 * Copies held positions into string-keyed maps for the buy/sell dialog, in the order given and
 * without merging duplicates; an empty list stays empty.
 */
#include "app_simple/widgets/buy_sell_dialog_inputs.h"

QList<QVariantMap> BuySellDialogInputs::positionsOf(const QList<StockPosition> &held)
{
    QList<QVariantMap> maps;
    maps.reserve(held.size());
    for (const StockPosition &position : held) {
        maps.append({{QStringLiteral("stockCode"), position.stockCode},
                     {QStringLiteral("stockName"), position.stockName},
                     {QStringLiteral("holdQuantity"), position.holdQuantity}});
    }
    return maps;
}
