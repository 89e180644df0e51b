#include "features/kline/domain/kline_markers.h"

#include "features/kline/domain/kline_dates.h"

#include <QHash>

#include <optional>

namespace {

std::optional<qsizetype> nearbyCandle(const QHash<QString, qsizetype> &byKey, const QDate &date,
                                      KLinePeriod period)
{
    for (int i = 1; i <= KLineMarkers::reachDays; ++i) {
        for (const int offset : {-i, i}) {
            const auto found = byKey.constFind(KLineDates::periodKey(date.addDays(offset), period));
            if (found != byKey.constEnd())
                return *found;
        }
    }
    return std::nullopt;
}

std::optional<qsizetype> candleOfMonth(const KLineSeries &display, const QDate &date)
{
    for (qsizetype i = 0; i < display.size(); ++i) {
        const QDate &candleDate = display.dates.at(i);
        if (candleDate.year() == date.year() && candleDate.month() == date.month())
            return i;
    }
    return std::nullopt;
}

} // namespace

QList<TradeMarker> KLineMarkers::build(const KLineSeries &display, KLinePeriod period,
                                       const QList<TradeRecord> &records)
{
    QList<TradeMarker> markers;
    if (records.isEmpty() || display.isEmpty())
        return markers;
    QHash<QString, qsizetype> byKey;
    byKey.reserve(display.size());
    for (qsizetype i = 0; i < display.size(); ++i)
        byKey.insert(KLineDates::fmtDate(display.dates.at(i)), i);

    for (const TradeRecord &record : records) {
        const QDate date = KLineDates::parseTradeDate(record.tradeDate);
        std::optional<qsizetype> index;
        const auto found = byKey.constFind(KLineDates::periodKey(date, period));
        if (found != byKey.constEnd())
            index = *found;
        else if (period == KLinePeriod::Month)
            index = candleOfMonth(display, date);
        else
            index = nearbyCandle(byKey, date, period);
        if (!index)
            continue;
        markers.append({double(*index), record.tradePrice, letterOf(record.tradeType),
                        QString::number(record.tradePrice, 'f', 2)});
    }
    return markers;
}

QString KLineMarkers::letterOf(int tradeType)
{
    if (tradeType == 1)
        return QStringLiteral("B");
    if (tradeType == 5)
        return QStringLiteral("X");
    return QStringLiteral("S");
}
