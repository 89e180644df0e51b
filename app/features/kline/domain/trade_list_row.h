#pragma once

#include "domain/entities/trade_record.h"

#include <QList>
#include <QString>

// One line of the chart dialog's trade list, as written.
struct TradeListRow
{
    bool isBuy = false;
    // "买" for a buy, "卖" for every other type.
    QString type;
    QString date;
    QString price;
    QString amount;
    QString quantity;
    QString fee;
    // The trade's day as yyyymmdd, which orders the list.
    qint64 day = 0;

    bool operator==(const TradeListRow &) const = default;

    // Newest first; the records themselves keep their order.
    static QList<TradeListRow> of(const QList<TradeRecord> &records);
    static TradeListRow of(const TradeRecord &record);
    // The rows of `added` trades among `shown` ones: newest first, a shown row before an added one of the
    // same day, as `of` orders them all at once.
    static QList<TradeListRow> merged(QList<TradeListRow> shown, const QList<TradeRecord> &added);
};
