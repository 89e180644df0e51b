#pragma once

#include "domain/entities/trade.h"

#include <QJsonObject>

#include <optional>

// A trade as the trade-record endpoints send it. Every member except `remark` is required.
class TradeModel
{
public:
    // Raises DataFormatError for a missing member or one of the wrong type.
    static TradeModel fromJson(const QJsonObject &json);

    Trade toEntity() const & { return m_trade; }
    Trade toEntity() && { return std::move(m_trade); }

private:
    // Pages of trades are long: a well-formed trade is read in one pass over its members. Anything
    // unexpected gives none, and the member-by-member reading then names the fault.
    static std::optional<Trade> readWellFormed(const QJsonObject &json);
    static Trade readChecked(const QJsonObject &json);

    Trade m_trade;
};
