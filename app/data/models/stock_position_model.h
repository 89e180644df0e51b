#pragma once

#include "domain/entities/stock_position.h"

#include <QJsonObject>

// A current position as the dashboard sends it, amounts in thousandths.
class StockPositionModel
{
public:
    // Raises DataFormatError for a missing required member or a member of the wrong type.
    static StockPositionModel fromJson(const QJsonObject &json);

    // Amounts in currency units. The holding days are counted from the first buy to now on the local
    // clock (the server's own count is ignored); without a usable latest price, the price is the market
    // value per share held, and 0 when nothing is held.
    StockPosition toEntity() const;

private:
    StockPosition m_position;
    double m_currentPrice = 0;
    double m_currentMarketValue = 0;
};
