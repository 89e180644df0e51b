#pragma once

#include "domain/entities/trade.h"

#include <QJsonObject>

// A trade as the trade-record endpoints send it. Every member except `remark` is required.
class TradeModel
{
public:
    // Raises DataFormatError for a missing member or one of the wrong type.
    static TradeModel fromJson(const QJsonObject &json);

    Trade toEntity() const { return m_trade; }

private:
    Trade m_trade;
};
