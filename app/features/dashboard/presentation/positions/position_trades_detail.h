#pragma once

#include "domain/entities/trade_record.h"

#include <QList>
#include <QString>

#include <functional>

class QWidget;
class TradeRecordsByStock;

// The detail under an expanded row of the positions and the closed positions tab, inset under the row:
// a small spinner while the stock's trades load, why they could not be read with "重试", "无交易记录"
// while none are held (none loaded, or an empty list), else the tab's table of them. The table builds the
// detail anew at every change, so each is a load-state view of the one state it shows. The table holds
// the first LeftOutNote::maxItems trades, shown all at once, and a line under it names how many more
// there are.
class PositionTradesDetail
{
public:
    // Makes the tab's table of a stock's trades, of which there is at least one.
    using TableOf = std::function<QWidget *(const QList<TradeRecord> &trades)>;

    // `retry` asks for the stock's trades again after a failed load.
    static QWidget *build(const TradeRecordsByStock &trades, const QString &stockCode, const TableOf &tableOf,
                          std::function<void()> retry);
};
