/*
 * Computes grid steps, tick values, label positions and candle widths for the axes from the
 * arguments alone, with no state kept. A step from gridInterval has the form ticks expects, and
 * dateLabelInterval yields the interval dateLabelIndices expects. Empty or reversed ranges give a
 * plain fallback instead of a division by zero.
 */
#include "features/kline/domain/kline_axis.h"

#include <algorithm>
#include <cmath>

double KLineAxis::gridInterval(double range, int parts)
{
    if (!(range > 0) || parts <= 0)
        return 1;
    // A range of 23 in 4 parts gives raw 5.75, magnitude 1 and ratio 5.75, hence a step of 5.
    const double raw = range / parts;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    const double ratio = raw / magnitude;
    double step = 10;
    if (ratio <= 1.5)
        step = 1;
    else if (ratio <= 3)
        step = 2;
    else if (ratio <= 7)
        step = 5;
    return step * magnitude;
}

int KLineAxis::dateLabelInterval(KLinePeriod period, int visibleCount)
{
    switch (period) {
    case KLinePeriod::Day:
        return visibleCount > 90 ? 30 : visibleCount > 30 ? 15 : visibleCount > 10 ? 5 : 1;
    case KLinePeriod::Week:
        return visibleCount > 30 ? 8 : visibleCount > 12 ? 4 : 1;
    case KLinePeriod::Month:
        return visibleCount > 36 ? 6 : visibleCount > 12 ? 3 : 1;
    }
    return 1;
}

QList<qsizetype> KLineAxis::dateLabelIndices(qsizetype first, qsizetype count, qsizetype size, int interval)
{
    const qsizetype from = std::max<qsizetype>(first, 0);
    const qsizetype to = std::min(first + count, size) - 1;
    if (from > to)
        return {};
    QList<qsizetype> indices{from};
    const qsizetype step = std::max(interval, 1);
    // Starts at the first multiple after `from` and stops before `to`, which is appended
    // separately: 7 to 19 at interval 5 gives 7, 10, 15, 19.
    for (qsizetype index = (from / step + 1) * step; index < to; index += step)
        indices.append(index);
    if (to > from)
        indices.append(to);
    return indices;
}

QList<double> KLineAxis::ticks(double min, double max, double step)
{
    QList<double> values{min};
    if (!(max > min) || !(step > 0))
        return values;
    const double epsilon = step / 100000;
    // Each value is k times the step rather than a running sum, so rounding errors do not add up.
    // The epsilon drops multiples that meet min or max but for rounding, which would otherwise be
    // written twice. From 9.7 to 12.1 by 1 this gives 9.7, 10, 11, 12, 12.1.
    for (double k = std::ceil(min / step);; k += 1) {
        const double value = k * step;
        if (value >= max - epsilon)
            break;
        if (value > min + epsilon)
            values.append(value);
    }
    values.append(max);
    return values;
}

double KLineAxis::bodyWidth(double plotWidth, double span)
{
    if (span <= 0)
        return 4;
    return std::clamp(plotWidth / span * 0.7, 1.0, 8.0);
}

QString KLineAxis::dateText(const QDate &date, KLinePeriod period)
{
    if (period == KLinePeriod::Month)
        return QStringLiteral("%1/%2").arg(date.year()).arg(date.month(), 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1/%2").arg(date.month()).arg(date.day());
}
