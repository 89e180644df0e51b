#pragma once

#include "domain/entities/trade_record.h"

#include <QList>
#include <QString>

#include <functional>

class QAbstractScrollArea;
class QWidget;
class TradeRecordsByStock;

// The detail under an expanded row of the positions and the closed positions tab, inset under the row:
// a small spinner while the stock's trades load, why they could not be read with "重试", "无交易记录"
// while none are held (none loaded, or an empty list), else the tab's table of them. The table builds the
// detail anew at every change, so each is a load-state view of the one state it shows. The tab's table
// holds every trade: as tall as ten of them, it scrolls through more under its header and paints only the
// rows in view, so a stock of tens of thousands of trades costs a screenful and keeps the rows below near.
class PositionTradesDetail
{
public:
    // Makes the tab's table of a stock's trades, of which there is at least one.
    using TableOf = std::function<QWidget *(const QList<TradeRecord> &trades)>;

    // `retry` asks for the stock's trades again after a failed load.
    static QWidget *build(const TradeRecordsByStock &trades, const QString &stockCode, const TableOf &tableOf,
                          std::function<void()> retry);
    // Puts `list`, the stock's trades just made anew, where they were scrolled to, and keeps its place in
    // `trades` as the user scrolls; `trades` outlives the list (both are the tab's).
    static void keepScrolledPlace(QAbstractScrollArea *list, TradeRecordsByStock &trades, const QString &stockCode);
};
