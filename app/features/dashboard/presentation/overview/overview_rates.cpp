/*
 * Works out the day rates to show, decides which days count as alarms and picks the matching theme
 * colours. Nothing is stored between calls; today's key comes from the clock, and callers pass a
 * key into correctedDailyRate.
 */
#include "features/dashboard/presentation/overview/overview_rates.h"

#include "shared/theme/app_theme.h"
#include "core/utils/clock.h"
#include "core/utils/day_key.h"
#include "features/dashboard/presentation/overview/account_overview.h"

double OverviewRates::correctedDailyRate(const AccountOverview *account, const OverviewDailyRow &row,
                                         qint64 todayKey)
{
    if (!account || !account->isMarginCapable() || account->netAsset == 0)
        return row.dailyRate;
    if (row.dateKey == todayKey) {
        // Taking today's profit off net asset gives the base: 105 with a profit of 5 leaves 100,
        // hence 5%. A base of 0 or less falls back to the server's rate.
        const double base = account->netAsset - row.dailyProfit;
        return base > 0 ? row.dailyProfit / base * 100 : row.dailyRate;
    }
    if (account->totalAsset == 0)
        return row.dailyRate;
    // A rate of 2 with total asset 150 and net asset 100 becomes 3.
    return row.dailyRate * account->totalAsset / account->netAsset;
}

bool OverviewRates::isRateAlarm(double correctedRate)
{
    return correctedRate < alarmLimit;
}

bool OverviewRates::isDrawdownAlarm(const OverviewDailyRow &row, const OverviewDailyRow *previous)
{
    // Going from -6 to -12 is a change of -6 and an alarm; a change of exactly -5 is not. Without
    // a previous row there is no alarm.
    return previous && row.drawdownRate - previous->drawdownRate < alarmLimit;
}

qint64 OverviewRates::todayKey()
{
    return DayKey::today();
}

QColor OverviewRates::signColor(double value)
{
    if (value > 0)
        return AppTheme::rise();
    if (value < 0)
        return AppTheme::fall();
    return neutral();
}

QColor OverviewRates::drawdownColor(double value)
{
    return value < 0 ? AppTheme::fall() : neutral();
}

QColor OverviewRates::maxDrawdownColor(double value)
{
    return value != 0 ? AppTheme::fall() : neutral();
}

QColor OverviewRates::neutral()
{
    return AppTheme::textColor(AppTheme::TextStyle::Body);
}

QColor OverviewRates::missing()
{
    return AppTheme::disabledText();
}
