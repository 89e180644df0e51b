#pragma once

#include "features/kline/domain/kline_period.h"
#include "features/kline/domain/kline_series.h"

// Week and month candles from daily ones. Neighbouring days of one period make one candle: the open of
// its first day, the highest high, the lowest low, the close of its last day and the summed volume,
// dated the Monday of the week or the first of the month (also when no trading took place that day).
// Only neighbours are compared, so the days must be in date order.
class KLineAggregation
{
public:
    // The daily series itself for days.
    static KLineSeries forPeriod(const KLineSeries &daily, KLinePeriod period);
    static KLineSeries weekly(const KLineSeries &daily);
    static KLineSeries monthly(const KLineSeries &daily);
};
