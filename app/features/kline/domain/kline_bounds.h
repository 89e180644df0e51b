#pragma once

#include "features/kline/domain/kline_series.h"
#include "features/kline/domain/kline_window.h"

#include <QtGlobal>

// The value ranges of the visible window: half a candle slot beyond the first and the last candle, and
// the window's lowest low to highest high with 3 % of that range added on each side (a flat window
// spans 1 above its price). The volume maximum is that of the same candles.
struct KLineBounds
{
    double minX = 0;
    double maxX = 1;
    double minY = 0;
    double maxY = 1;
    qint64 volumeMax = 0;

    // The defaults for an empty series.
    static KLineBounds of(const KLineSeries &series, const KLineWindow &window);

    // The right end of the x-range with a gap of `gapPixels` after the last candle slot in a plot
    // `plotWidth` wide; maxX itself when the plot is no wider than the gap or the range is empty.
    double gapMaxX(double plotWidth, double gapPixels = 20) const;

    bool operator==(const KLineBounds &) const = default;
};
