/*
 * Turns JSON rows into the three parallel lists of a series, or into an error text for the first
 * row it cannot read. A row is appended after its date and all four prices have passed, so the
 * lists keep one length. A bad volume does not reject a row; it reads as 0.
 */
#include "features/kline/domain/kline_series.h"

#include "core/utils/day_key.h"
#include "core/utils/json_values.h"
#include "features/kline/domain/kline_dates.h"

#include <cmath>
#include <limits>

namespace {

// The index counts from 0 and the text from 1, so index 0 is reported as "第1行".
QString rowError(qsizetype index, const char *problem)
{
    return QStringLiteral("K线数据格式异常: 第%1行%2").arg(index + 1).arg(QLatin1String(problem));
}

qint64 volumeOf(const QJsonValue &value)
{
    if (!value.isDouble())
        return 0;
    const double volume = std::trunc(value.toDouble());
    // Infinity, NaN and amounts beyond half the qint64 range read as 0, since converting a double
    // that does not fit the integer is undefined behaviour.
    if (!std::isfinite(volume) || std::abs(volume) > double(std::numeric_limits<qint64>::max() / 2))
        return 0;
    return qint64(volume);
}

} // namespace

std::expected<KLineSeries, QString> KLineSeries::fromRows(const QList<QJsonObject> &rows)
{
    KLineSeries series;
    series.candles.reserve(rows.size());
    series.dates.reserve(rows.size());
    series.volumes.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QJsonObject &row = rows.at(i);
        const std::optional<qint64> day = JsonValues::integer(row.value(QLatin1String("tradeDate")));
        if (!day)
            return std::unexpected(rowError(i, "的tradeDate不是整数"));
        const QDate date = DayKey::toDate(*day);
        if (!date.isValid())
            return std::unexpected(rowError(i, "的tradeDate不是日期"));
        const QJsonValue open = row.value(QLatin1String("open"));
        const QJsonValue high = row.value(QLatin1String("high"));
        const QJsonValue low = row.value(QLatin1String("low"));
        const QJsonValue close = row.value(QLatin1String("close"));
        if (!open.isDouble() || !high.isDouble() || !low.isDouble() || !close.isDouble())
            return std::unexpected(rowError(i, "的价格不是数字"));
        // Candles stand one unit apart in x, whatever days the calendar skips between them.
        series.candles.append({double(i), open.toDouble(), high.toDouble(), low.toDouble(), close.toDouble()});
        series.dates.append(date);
        series.volumes.append(volumeOf(row.value(QLatin1String("volume"))));
    }
    return series;
}
