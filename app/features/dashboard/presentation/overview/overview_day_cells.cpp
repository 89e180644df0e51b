/*
 * Turns an account's row of one day into the texts, colours and flags that the table paints. A day
 * without a row gives dashes in the same number of cells, so the columns still match `titles`,
 * provided both are called with the same `folded`.
 */
#include "features/dashboard/presentation/overview/overview_day_cells.h"

#include "shared/theme/app_theme.h"
#include "features/dashboard/presentation/overview/overview_day_table_data.h"
#include "features/dashboard/presentation/overview/overview_format.h"
#include "features/dashboard/presentation/overview/overview_rates.h"

namespace {

OverviewDayCell missingCell()
{
    return {QStringLiteral("-"), OverviewRates::missing()};
}

OverviewDayCell rateCell(double rate)
{
    const bool alarm = OverviewRates::isRateAlarm(rate);
    return {OverviewFormat::pct(rate), alarm ? AppTheme::alarmText() : OverviewRates::signColor(rate), alarm};
}

} // namespace

QStringList OverviewDayCells::titles(bool folded)
{
    if (folded)
        return {QStringLiteral("收益率")};
    return {QStringLiteral("今日盈亏"), QStringLiteral("盈亏金额"), QStringLiteral("累计回撤"),
            QStringLiteral("回撤金额"), QStringLiteral("总仓位")};
}

QList<OverviewDayCell> OverviewDayCells::cellsOf(const OverviewDayTableData &data, int account, int day,
                                                 bool folded, bool confirmed, qint64 today)
{
    const OverviewDailyRow *row = data.rowOf(account, day);
    if (!row)
        return QList<OverviewDayCell>(folded ? 1 : 5, missingCell());
    // `today` comes from the caller, so all cells of one painting can be judged against the same
    // day.
    const double rate = OverviewRates::correctedDailyRate(&data.items().at(account), *row, today);
    if (folded)
        return {rateCell(rate)};
    const bool drawdownAlarm = OverviewRates::isDrawdownAlarm(*row, data.previousRowOf(account, day));
    // `confirmed` is set here even when it is false: holding a value at all means that a star is
    // drawn, and the value picks its colour. The other cells, the folded rate and the dashes leave
    // it empty and get no star.
    OverviewDayCell ratio{OverviewFormat::ratio(row->positionRatio), OverviewRates::neutral(), false, true, confirmed};
    return {
        rateCell(rate),
        {OverviewFormat::money(row->dailyProfit), OverviewRates::signColor(row->dailyProfit)},
        {OverviewFormat::pct(row->drawdownRate),
         drawdownAlarm ? AppTheme::alarmText() : OverviewRates::drawdownColor(row->drawdownRate), drawdownAlarm},
        {OverviewFormat::money(row->drawdownAmount), OverviewRates::signColor(row->drawdownAmount)},
        ratio,
    };
}
