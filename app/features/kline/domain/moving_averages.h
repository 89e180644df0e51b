#pragma once

#include "features/kline/domain/kline_candle.h"

#include <QList>
#include <QPointF>

#include <array>
#include <optional>

// The four moving averages of the closes (MA5, MA10, MA20, MA30), one point (candle x, mean) per candle
// from the n-th on.
struct MovingAverages
{
    static constexpr std::array<int, 4> periods{5, 10, 20, 30};

    std::array<QList<QPointF>, 4> lines;

    // Running sums: one pass over the candles per average.
    static QList<QPointF> calc(const QList<KLineCandle> &candles, int n);
    static MovingAverages of(const QList<KLineCandle> &candles);

    // The point of line `which` whose x lies within 0.001 of `x`.
    std::optional<double> valueAt(int which, double x) const;
    // "MA5" ... "MA30".
    static QString name(int which);
};
