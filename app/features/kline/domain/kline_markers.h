#pragma once

#include "domain/entities/trade_record.h"
#include "features/kline/domain/kline_period.h"
#include "features/kline/domain/kline_series.h"
#include "features/kline/domain/trade_marker.h"

#include <QList>

// Places the user's trades on the display candles. A trade belongs to a trading day: its own, or for a
// trade on a day without a candle (a weekend, a holiday) the nearest trading day within 30 days, the
// earlier one first at equal distance. Its marker stands on the display candle that holds that day, so
// that every period shows a trade where the daily chart shows it (a trade of a Sunday goes with the
// Monday after it, in the daily and in the weekly chart). A trade out of reach gets no marker.
class KLineMarkers
{
public:
    static constexpr int reachDays = 30;

    // `display` is `daily` in the period's candles.
    static QList<TradeMarker> build(const KLineSeries &daily, const KLineSeries &display, KLinePeriod period,
                                    const QList<TradeRecord> &records);
    // "B" for a buy (1), "X" for a cash dividend (5), "S" for every other type.
    static QString letterOf(int tradeType);
};
