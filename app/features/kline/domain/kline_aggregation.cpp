/*
 * Folds the daily series into week or month candles in one forward pass, and hands it back as it
 * is for the day period. The dates written are period starts, which KLineMarkers looks up again to
 * place trades. Candles, dates and volumes are read at one shared index, so the three input lists
 * must be equally long.
 */
#include "features/kline/domain/kline_aggregation.h"

#include "features/kline/domain/kline_dates.h"

#include <algorithm>

namespace {

KLineSeries grouped(const KLineSeries &daily, KLinePeriod period)
{
    KLineSeries result;
    QDate openStart;
    for (qsizetype i = 0; i < daily.size(); ++i) {
        const KLineCandle &day = daily.candles.at(i);
        const QDate start = KLineDates::periodStart(daily.dates.at(i), period);
        if (result.isEmpty() || start != openStart) {
            openStart = start;
            // x is the size before the append, so the candles are numbered 0, 1, 2 within the new
            // series.
            result.candles.append({double(result.size()), day.open, day.high, day.low, day.close});
            result.dates.append(start);
            result.volumes.append(daily.volumes.at(i));
            continue;
        }
        KLineCandle &group = result.candles.last();
        group.high = std::max(group.high, day.high);
        group.low = std::min(group.low, day.low);
        group.close = day.close;
        result.volumes.last() += daily.volumes.at(i);
    }
    return result;
}

} // namespace

KLineSeries KLineAggregation::forPeriod(const KLineSeries &daily, KLinePeriod period)
{
    if (period == KLinePeriod::Day)
        return daily;
    return grouped(daily, period);
}

KLineSeries KLineAggregation::weekly(const KLineSeries &daily)
{
    return grouped(daily, KLinePeriod::Week);
}

KLineSeries KLineAggregation::monthly(const KLineSeries &daily)
{
    return grouped(daily, KLinePeriod::Month);
}
