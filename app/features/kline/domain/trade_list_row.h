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

    bool operator==(const TradeListRow &) const = default;

    // Newest first; the records themselves keep their order.
    static QList<TradeListRow> of(const QList<TradeRecord> &records);
    static TradeListRow of(const TradeRecord &record);
};
