#pragma once

#include "features/kline/domain/kline_period.h"

#include <QDate>
#include <QList>
#include <QString>

// Grid, labels and candle widths of the price and date axes.
class KLineAxis
{
public:
    // A round step (1, 2 or 5 times a power of ten, or 10 times one) that cuts `range` into about
    // `parts` pieces; 1 for an empty range.
    static double gridInterval(double range, int parts);
    // Every how many candles a date label stands, by period and visible count.
    static int dateLabelInterval(KLinePeriod period, int visibleCount);
    // The candles whose dates label a window of `count` candles from `first` (clamped into a series of
    // `size`): the first and the last of the window, and between them every candle whose index is a
    // multiple of `interval`. Each candle once, in order, so that no date is written twice.
    static QList<qsizetype> dateLabelIndices(qsizetype first, qsizetype count, qsizetype size, int interval);
    // "3/5", or "2024/03" for months.
    static QString dateText(const QDate &date, KLinePeriod period);
    // min, every multiple of `step` strictly between, and max.
    static QList<double> ticks(double min, double max, double step);
    // The body of a candle: 70 % of its slot, 1 to 8 px; 4 px for an empty range.
    static double bodyWidth(double plotWidth, double span);
};
