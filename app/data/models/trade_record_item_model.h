#pragma once

#include "domain/entities/trade_record.h"

#include <QJsonObject>

// A trade row of one held stock as the dashboard sends it; money in thousandths.
class TradeRecordItemModel
{
public:
    // Raises DataFormatError for a missing required member or a member of the wrong type.
    static TradeRecordItemModel fromJson(const QJsonObject &json);

    // The fee parts are not sent: they are 0 and `totalFee` is the whole fee.
    TradeRecord toEntity() const { return m_record; }

private:
    // The fee under the first of `fee`, `totalFee`, `total_fee` that is present: a number, or a text
    // holding one; anything else gives 0, without looking at the later keys.
    static double readFee(const QJsonObject &json);

    TradeRecord m_record;
};
