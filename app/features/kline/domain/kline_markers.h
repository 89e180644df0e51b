#pragma once

#include "domain/entities/trade_record.h"
#include "features/kline/domain/kline_period.h"
#include "features/kline/domain/kline_series.h"
#include "features/kline/domain/trade_marker.h"

#include <QList>

// Places the user's trades on the display candles. A trade on a day without a candle (a weekend, a
// holiday) goes to the nearest candle within 30 days, the earlier one first at equal distance; in the
// month period to the first candle of its month. A trade out of reach gets no marker.
class KLineMarkers
{
public:
    static constexpr int reachDays = 30;

    static QList<TradeMarker> build(const KLineSeries &display, KLinePeriod period,
                                    const QList<TradeRecord> &records);
    // "B" for a buy (1), "X" for a cash dividend (5), "S" for every other type.
    static QString letterOf(int tradeType);
};
