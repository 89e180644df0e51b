/*
 * Reduces a fund's daily rows to the latest value, its date and the change over the point before.
 * Unusable rows are dropped first and the rest sorted by date, so the last two points decide the
 * result.
 */
#include "features/fund/domain/fund_nav_reading.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// A number's whole part, 0 for anything else.
qint64 dateOf(const QJsonValue &value)
{
    // Checked before the cast, since converting a double beyond the range of qint64 is undefined.
    if (!value.isDouble() || !std::isfinite(value.toDouble()) || std::abs(value.toDouble()) > 1e15)
        return 0;
    return qint64(std::trunc(value.toDouble()));
}

double valueOf(const QJsonValue &value)
{
    return value.isDouble() && std::isfinite(value.toDouble()) ? value.toDouble() : 0;
}

} // namespace

FundNavReading FundNavReading::fromRows(const QList<QJsonObject> &rows)
{
    QList<std::pair<qint64, double>> points;
    for (const QJsonObject &row : rows) {
        const qint64 date = dateOf(row.value(QLatin1String("tradeDate")));
        const double value = valueOf(row.value(QLatin1String("close")));
        // Requiring a value above 0 also keeps the division below from a zero divisor.
        if (date > 0 && value > 0)
            points.append({date, value});
    }
    std::stable_sort(points.begin(), points.end(),
                     [](const auto &left, const auto &right) { return left.first < right.first; });
    FundNavReading reading;
    if (points.isEmpty())
        return reading;
    reading.nav = points.constLast().second;
    reading.navDate = points.constLast().first;
    // 1.00 followed by 1.02 gives 2 percent; a single point sets the value but no change.
    if (points.size() >= 2)
        reading.dayChange = (points.constLast().second / points.at(points.size() - 2).second - 1) * 100;
    return reading;
}
