#pragma once

#include "domain/entities/trade_record.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>

// A trade of a held position as the position endpoints send it.
class TradeRecordModel
{
public:
    // Members that no screen keeps (ids, code, name, order number, stop prices, times) are not checked,
    // so a record missing one of them still reads. Raises DataFormatError when `tradeRemark` is not a
    // text or an indicator list is not an array.
    static TradeRecord fromJson(const QJsonObject &json);
    // Reads a list of trade objects, leaving out the ones that cannot be read.
    static QList<TradeRecord> listFromJson(const QJsonArray &array);
};
