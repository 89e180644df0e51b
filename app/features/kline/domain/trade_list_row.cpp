/*
 * Writes trades as finished text rows, newest day first. `of` sorts and formats a whole list,
 * while `merged` brings further trades into rows that are already shown. Both order by the day,
 * and `merged` relies on its shown rows being in that order already.
 */
#include "features/kline/domain/trade_list_row.h"

#include "core/utils/date_utils.h"
#include "domain/entities/trade_type.h"
#include "features/kline/domain/kline_dates.h"
#include "features/kline/domain/position_figures.h"
#include "core/formatting/fixed_decimals.h"

#include <algorithm>
#include <iterator>

QList<TradeListRow> TradeListRow::of(const QList<TradeRecord> &records)
{
    // Pointers are sorted instead of records, so the caller's list keeps its order and no record
    // is copied. They stay valid because `records` does not change meanwhile.
    QList<const TradeRecord *> sorted;
    sorted.reserve(records.size());
    for (const TradeRecord &record : records)
        sorted.append(&record);
    // The sort is stable, so trades of one day keep the order in which they came.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const TradeRecord *a, const TradeRecord *b) { return a->tradeDate > b->tradeDate; });
    QList<TradeListRow> rows;
    rows.reserve(sorted.size());
    for (const TradeRecord *record : sorted)
        rows.append(of(*record));
    return rows;
}

TradeListRow TradeListRow::of(const TradeRecord &record)
{
    const bool buy = record.tradeType == TradeType::Buy;
    return {buy,
            buy ? QStringLiteral("买") : QStringLiteral("卖"),
            KLineDates::parseTradeDate(record.tradeDate).toString(DateUtils::dayFormat),
            FixedDecimals::text(record.tradePrice, 2),
            FixedDecimals::text(record.tradeAmount, 2),
            QString::number(record.tradeQuantity) + QStringLiteral("股"),
            PositionFigures::feeText(record.totalFee),
            record.tradeDate};
}

QList<TradeListRow> TradeListRow::merged(QList<TradeListRow> shown, const QList<TradeRecord> &added)
{
    QList<TradeListRow> rows = of(added);
    if (rows.isEmpty())
        return shown;
    // Pages come newest first: a page no newer than the oldest row shown goes after the rows, which stay
    // where they are (a read of forty thousand trades made a new list of every row at each page).
    if (shown.isEmpty() || rows.constFirst().day <= shown.constLast().day) {
        // With 20240301 as the oldest shown day, a page starting at 20240301 is appended here,
        // while one starting at 20240304 has to be merged.
        shown.append(std::move(rows));
        return shown;
    }
    QList<TradeListRow> all;
    all.reserve(shown.size() + rows.size());
    // std::merge takes the element of the first range when two are equal, which puts a shown row
    // before an added one. It needs both ranges sorted by the same comparison.
    std::merge(std::make_move_iterator(shown.begin()), std::make_move_iterator(shown.end()),
               std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()), std::back_inserter(all),
               [](const TradeListRow &a, const TradeListRow &b) { return a.day > b.day; });
    return all;
}
