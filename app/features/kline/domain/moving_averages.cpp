/*
 * Computes means of closes with a running sum and looks them up by a candle's x. `of` makes one
 * line per period, and `valueAt` tries the expected position in a line before it searches the
 * whole line.
 */
#include "features/kline/domain/moving_averages.h"

#include <QString>

#include <cmath>

QList<QPointF> MovingAverages::calc(const QList<KLineCandle> &candles, int n)
{
    QList<QPointF> points;
    if (n <= 0 || candles.size() < n)
        return points;
    points.reserve(candles.size() - n + 1);
    double sum = 0;
    for (qsizetype i = 0; i < candles.size(); ++i) {
        sum += candles.at(i).close;
        // For n = 5 the close of candle 0 leaves at i = 5, so the sum again spans five closes,
        // those of candles 1 to 5.
        if (i >= n)
            sum -= candles.at(i - n).close;
        if (i >= n - 1)
            points.append({candles.at(i).x, sum / n});
    }
    return points;
}

MovingAverages MovingAverages::of(const QList<KLineCandle> &candles)
{
    MovingAverages averages;
    for (std::size_t which = 0; which < periods.size(); ++which)
        averages.lines[which] = calc(candles, periods[which]);
    return averages;
}

std::optional<double> MovingAverages::valueAt(int which, double x) const
{
    const QList<QPointF> &line = lines.at(std::size_t(which));
    if (line.isEmpty())
        return std::nullopt;
    // Points stand on consecutive candles, so the candle's point is found by its distance from the first.
    const qsizetype guess = qsizetype(std::llround(x - line.first().x()));
    if (guess >= 0 && guess < line.size() && std::abs(line.at(guess).x() - x) < 0.001)
        return line.at(guess).y();
    // Finds the point when the x values are not one unit apart. An x before the first point also
    // comes here and ends without a value.
    for (const QPointF &point : line) {
        if (std::abs(point.x() - x) < 0.001)
            return point.y();
    }
    return std::nullopt;
}

QString MovingAverages::name(int which)
{
    return QStringLiteral("MA%1").arg(periods.at(std::size_t(which)));
}
