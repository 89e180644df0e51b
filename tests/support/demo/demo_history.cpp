/*
 * Derives a daily account history from the store's current figures instead of keeping one. days()
 * walks backwards from the present net asset to fill in assets and profits, then forwards to add
 * rates and drawdowns. Results are not cached, so a change in the store's statistics shows in the
 * next call.
 */
#include "demo_history.h"

#include "demo_amounts.h"
#include "demo_noise.h"
#include "demo_store.h"
#include "support/server_days.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

namespace {

constexpr int longestHistory = 400;

// Weekdays from the opening day (at most `longestHistory` of them) up to Beijing's today, oldest first.
QList<QDate> tradingDaysSince(const QDate &opened)
{
    QList<QDate> days;
    QDate day = ServerDays::today();
    while (day >= opened && days.size() < longestHistory) {
        if (day.dayOfWeek() <= 5)
            days.prepend(day);
        day = day.addDays(-1);
    }
    return days;
}

} // namespace

DemoHistory::DemoHistory(const DemoStore &store)
    : m_store(store)
{
}

QList<DemoHistory::Day> DemoHistory::days(qint64 accountId) const
{
    const auto account = m_store.account(accountId);
    if (!account)
        return {};
    const QDate opened = ServerDays::dayOf(account->value("createTime").toInteger());
    const QList<QDate> dates = tradingDaysSince(opened);
    if (dates.isEmpty())
        return {};
    const QJsonObject today = m_store.accountStatistics(accountId);
    QList<Day> history(dates.size());
    // Backwards from today's net asset and profit; earlier days by their drawn rate of return.
    double asset = today.value("netAsset").toDouble();
    for (qsizetype i = dates.size() - 1; i >= 0; --i) {
        const QByteArray key = QByteArray::number(accountId) + '/' + QByteArray::number(dayKey(dates[i]));
        // The last weekday carries the current figures, even when today falls on a weekend.
        const bool isToday = i == dates.size() - 1;
        // The asset is the day's closing value, so dividing by one plus the rate gives the opening
        // one: 101 at 1 % opened at 100, a profit of 1.
        const double profit = isToday ? today.value("todayProfitLoss").toDouble()
                                      : asset - asset / (1 + DemoNoise::between(key, -0.017, 0.019));
        const double ratio = today.value("positionRatio").toDouble() + DemoNoise::between(key + "p", -6, 6);
        history[i] = Day{dates[i], asset, profit, 0, 0, 0, std::max(0.0, DemoAmounts::cents(ratio))};
        asset -= profit;
    }
    double peak = 0;
    // This pass must run oldest first because the peak is a running maximum. Rounding comes last
    // so that it does not distort the rates. An asset of 95 after a peak of 100 gives a drawdown
    // of -5 and -5 %.
    for (Day &day : history) {
        const double before = day.asset - day.profit;
        day.rate = before > 0 ? DemoAmounts::cents(day.profit / before * 100) : 0.0;
        peak = std::max(peak, day.asset);
        day.drawdownAmount = DemoAmounts::cents(day.asset - peak);
        day.drawdownRate = peak > 0 ? DemoAmounts::cents((day.asset - peak) / peak * 100) : 0.0;
        day.asset = DemoAmounts::cents(day.asset);
        day.profit = DemoAmounts::cents(day.profit);
    }
    return history;
}

QList<DemoHistory::Day> DemoHistory::lastDays(qint64 accountId, int count) const
{
    const QList<Day> all = days(accountId);
    // The floor of zero returns the whole history when more days are asked for than exist.
    return all.mid(std::max<qsizetype>(0, all.size() - count));
}

int DemoHistory::dayKey(const QDate &date)
{
    return date.year() * 10000 + date.month() * 100 + date.day();
}

QDate DemoHistory::dateOf(qint64 dayKey)
{
    // Reverses dayKey(): 20260210 splits into 2026, 2 and 10.
    return QDate(int(dayKey / 10000), int(dayKey / 100 % 100), int(dayKey % 100));
}
