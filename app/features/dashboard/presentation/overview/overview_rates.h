#pragma once

#include <QColor>

struct AccountOverview;
struct OverviewDailyRow;

// The day rate that every view of the overview shows, the two alarms that mark a bad day, and the
// colours of figures.
class OverviewRates
{
public:
    // A fall of more than this many points is an alarm.
    static constexpr double alarmLimit = -5;

    // A margin-capable account's server rates are reckoned on total asset; the overview shows them on
    // net asset. Today's row (by its day key, never by its profit) is reckoned from its profit; the
    // other days are scaled by total / net asset. Any other account, or none, keeps the server's rate.
    static double correctedDailyRate(const AccountOverview *account, const OverviewDailyRow &row,
                                     qint64 todayKey);
    static bool isRateAlarm(double correctedRate);
    // The drawdown deepened by more than five points since the previous trading day.
    static bool isDrawdownAlarm(const OverviewDailyRow &row, const OverviewDailyRow *previous);

    // yyyymmdd of today on the application's clock.
    static qint64 todayKey();

    // Gain above 0, loss below, neutral at 0.
    static QColor signColor(double value);
    // A drawdown: neutral at 0 or above, loss below.
    static QColor drawdownColor(double value);
    // The largest drawdown: loss unless it is 0.
    static QColor maxDrawdownColor(double value);
    static QColor neutral();
    // "--" and "-" of figures that are not there.
    static QColor missing();
};
