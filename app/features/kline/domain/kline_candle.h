#pragma once

// One candle of a k-line series. x is the candle's index within its own series, never a date, so that
// days without trading leave no gaps.
struct KLineCandle
{
    double x = 0;
    double open = 0;
    double high = 0;
    double low = 0;
    double close = 0;

    bool operator==(const KLineCandle &) const = default;
};
