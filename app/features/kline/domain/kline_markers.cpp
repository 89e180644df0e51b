/*
 * Places trades on the candles of the display series. Each trade is first moved to a nearby day of
 * the daily series, and that day's period start then names the display candle. Trades that find no
 * day or no candle get no marker, so the result can be shorter than the records. The display
 * series must come from the same daily series and period, or the dates do not meet.
 */
#include "features/kline/domain/kline_markers.h"

#include "domain/entities/trade_type.h"
#include "features/kline/domain/kline_dates.h"
#include "core/formatting/fixed_decimals.h"

#include <QHash>

#include <optional>

namespace {

using DayIndex = QHash<QDate, qsizetype>;

DayIndex indexOfDates(const QList<QDate> &dates)
{
    DayIndex byDate;
    byDate.reserve(dates.size());
    // If a date occurs twice, the later index replaces the earlier one.
    for (qsizetype i = 0; i < dates.size(); ++i)
        byDate.insert(dates.at(i), i);
    return byDate;
}

// The daily candle of the trading day a trade of `date` belongs to.
std::optional<qsizetype> tradingDayOf(const DayIndex &days, const QDate &date)
{
    // Searches outward from the trade's date, the earlier day before the later at equal distance.
    // With a Monday to Friday series, a Saturday trade finds Friday at distance 1, while a Sunday
    // trade finds Monday, as Saturday has no candle.
    for (int distance = 0; distance <= KLineMarkers::reachDays; ++distance) {
        for (const int offset : {-distance, distance}) {
            const auto found = days.constFind(date.addDays(offset));
            if (found != days.constEnd())
                return *found;
        }
    }
    return std::nullopt;
}

} // namespace

QList<TradeMarker> KLineMarkers::build(const KLineSeries &daily, const KLineSeries &display, KLinePeriod period,
                                       const QList<TradeRecord> &records)
{
    QList<TradeMarker> markers;
    if (records.isEmpty() || display.isEmpty())
        return markers;
    const DayIndex days = indexOfDates(daily.dates);
    const DayIndex candles = indexOfDates(display.dates);
    for (const TradeRecord &record : records) {
        // A day number that is no calendar day becomes 1970-01-01, so its trade drops out unless
        // the series reaches near that date.
        const std::optional<qsizetype> day = tradingDayOf(days, KLineDates::parseTradeDate(record.tradeDate));
        if (!day)
            continue;
        // Uses the trading day found, not the trade's own date: a Sunday trade moved to Monday
        // belongs to the new week's candle.
        const auto candle = candles.constFind(KLineDates::periodStart(daily.dates.at(*day), period));
        if (candle == candles.constEnd())
            continue;
        markers.append({double(*candle), record.tradePrice, letterOf(record.tradeType),
                        FixedDecimals::text(record.tradePrice, 2)});
    }
    return markers;
}

QString KLineMarkers::letterOf(int tradeType)
{
    if (tradeType == TradeType::Buy)
        return QStringLiteral("B");
    if (tradeType == TradeType::CashDividend)
        return QStringLiteral("X");
    return QStringLiteral("S");
}
