#pragma once

#include <QString>

// One of the user's trades on the chart: the letter ("B" buy, "S" sell, "X" cash dividend) at the
// trade's price over the display candle it belongs to.
struct TradeMarker
{
    double x = 0;
    double price = 0;
    QString letter;
    QString priceText;

    bool operator==(const TradeMarker &) const = default;
};
