/*
 * Scans the visible candles once for their price and volume extremes, and widens the x-range by a
 * gap given in pixels.
 */
#include "features/kline/domain/kline_bounds.h"

#include <algorithm>

KLineBounds KLineBounds::of(const KLineSeries &series, const KLineWindow &window)
{
    KLineBounds bounds;
    const int n = int(series.size());
    const int first = window.start();
    const int last = window.lastIndex(n);
    if (n == 0 || first < 0 || first > last)
        return bounds;
    bounds.minX = first - 0.5;
    bounds.maxX = last + 0.5;
    double low = series.candles.at(first).low;
    double high = series.candles.at(first).high;
    for (int i = first; i <= last; ++i) {
        low = std::min(low, series.candles.at(i).low);
        high = std::max(high, series.candles.at(i).high);
        // The volumes may be fewer than the candles; a candle without one leaves the maximum as it
        // is.
        if (i < series.volumes.size())
            bounds.volumeMax = std::max(bounds.volumeMax, series.volumes.at(i));
    }
    const double margin = (high - low) * 0.03;
    bounds.minY = low - margin;
    bounds.maxY = high + margin;
    if (bounds.minY == bounds.maxY)
        bounds.maxY = bounds.minY + 1;
    return bounds;
}

double KLineBounds::gapMaxX(double plotWidth, double gapPixels) const
{
    if (plotWidth <= gapPixels || maxX <= minX)
        return maxX;
    // The gap in x units, chosen so that the slots fill the rest of the plot: 60 slots in 320 px
    // with a 20 px gap take 300 px, so the range grows by 60 * 20 / 300 = 4.
    return maxX + (maxX - minX) * gapPixels / (plotWidth - gapPixels);
}
