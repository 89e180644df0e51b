/*
 * Turns raw trade rows into a date-ordered list and finds the first day in such a list.
 * earliestDay scans every trade instead of taking the front one, because trades without a day,
 * such as 0, sort first.
 */
#include "features/fund/domain/fund_hold_days.h"

#include "core/utils/day_key.h"
#include "data/models/data_format_error.h"
#include "data/models/trade_record_model.h"

#include <algorithm>
#include <limits>

namespace {

// The trade list gives a trade's day as yyyymmdd; anything else is no day.
constexpr qint64 kAfterLastDayKey = 99'999'999;

} // namespace

QList<TradeRecord> FundHoldDays::tradesOf(const QList<QJsonObject> &rows)
{
    QList<TradeRecord> trades;
    trades.reserve(rows.size());
    for (const QJsonObject &row : rows) {
        try {
            TradeRecord trade = TradeRecordModel::fromJson(row);
            if (trade.isDeleted == 0)
                trades.append(std::move(trade));
        } catch (const DataFormatError &) {
            continue;
        }
    }
    // Stable, so trades of the same day keep the order of the rows.
    std::stable_sort(trades.begin(), trades.end(),
                     [](const TradeRecord &a, const TradeRecord &b) { return a.tradeDate < b.tradeDate; });
    return trades;
}

std::optional<QDate> FundHoldDays::earliestDay(const QList<TradeRecord> &trades)
{
    qint64 earliest = std::numeric_limits<qint64>::max();
    for (const TradeRecord &trade : trades) {
        if (trade.tradeDate > 0 && trade.tradeDate < kAfterLastDayKey)
            earliest = std::min(earliest, trade.tradeDate);
    }
    // The starting value doubles as the mark for no day found; accepted days stay below 99,999,999
    // and cannot equal it.
    if (earliest == std::numeric_limits<qint64>::max())
        return std::nullopt;
    const QDate first = DayKey::toDate(earliest);
    return first.isValid() ? std::optional<QDate>(first) : std::nullopt;
}
