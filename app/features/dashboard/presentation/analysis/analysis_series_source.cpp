/*
 * Collects daily profits month by month, keeps them in a cache and serves the chart's points from
 * it. build() asks for the months it lacks, stores the replies together and cuts the range out of
 * the cache; loadMonthDays() only learns which days of one month have data. Both feed m_dataDays
 * through addDataDays() and record their months in m_requestedMonths.
 */
#include "features/dashboard/presentation/analysis/analysis_series_source.h"

#include "app_simple/services/api_service.h"
#include "core/utils/clock.h"
#include "core/utils/day_key.h"
#include "features/dashboard/presentation/analysis/analysis_range.h"

#include <QMap>
#include <QPointer>

#include <vector>

namespace {

const QString dayType = QStringLiteral("day");

} // namespace

AnalysisSeriesSource::AnalysisSeriesSource(qint64 accountId, QObject *parent)
    : QObject(parent), m_accountId(accountId)
{
}

QCoro::Task<ApiResult<QList<AccountAnalysis>>> AnalysisSeriesSource::build(QDate start, QDate end)
{
    // The object may be destroyed while the replies are awaited, so after the first co_await no
    // member is touched until the guard is checked.
    QPointer guard(this);
    const QDate today = Clock::today();
    const qint64 currentMonth = DayKey::monthOf(today);
    const ApiService api;
    struct Pending
    {
        qint64 monthKey;
        QCoro::Task<ApiResult<QList<QJsonObject>>> reply;
    };
    std::vector<Pending> pending;
    for (const qint64 key : AnalysisRange::monthKeys(start, end)) {
        const QDate month = DayKey::monthStart(key);
        // The current month is asked for again even when cached, because its rows can still
        // change.
        if (!m_monthCache.contains(key) || key == currentMonth)
            pending.push_back(
                {key, api.getProfitCalendar(m_accountId, month.year(), month.month(), dayType)});
        // Marks the month so that loadMonthDays() does not ask for it as well.
        m_requestedMonths.insert(key);
    }
    // All requests are under way; the replies are kept only when every one of them came.
    QHash<qint64, QList<ProfitCalendarRow>> replies;
    std::optional<ApiError> failure;
    for (Pending &request : pending) {
        const ApiResult<QList<QJsonObject>> reply = co_await std::move(request.reply);
        if (reply)
            replies.insert(request.monthKey, ProfitCalendarRow::readRows(*reply));
        else if (!failure)
            failure = reply.error();
    }
    if (failure)
        co_return std::unexpected(*failure);
    // Gone with its page, which drops the answer.
    if (!guard)
        co_return std::unexpected(ApiError(ApiError::Kind::Transport, QString()));
    for (auto it = replies.cbegin(); it != replies.cend(); ++it)
        m_monthCache.insert(it.key(), it.value());

    // Every kept month, not only those of the range, so that the pop-up's dots know all of them.
    const qint64 todayKey = DayKey::of(today);
    // Sorted by day, which gives lowerBound() below and puts the points oldest first. A later row
    // for the same day replaces the earlier one.
    QMap<qint64, qint64> profits;
    for (const QList<ProfitCalendarRow> &rows : std::as_const(m_monthCache)) {
        for (const ProfitCalendarRow &row : rows) {
            if (row.dateKey != todayKey)
                profits.insert(row.dateKey, row.profit);
        }
    }
    addDataDays(profits.keys());

    const qint64 startKey = DayKey::of(start);
    const qint64 endKey = DayKey::of(end);
    QList<AccountAnalysis> points;
    // With a start after the end, the first key found is already past endKey, so the list comes
    // back empty.
    for (auto it = profits.lowerBound(startKey); it != profits.cend() && it.key() <= endKey; ++it)
        points.append(AccountAnalysis{it.key(), double(it.value())});
    co_return points;
}

QCoro::Task<> AnalysisSeriesSource::loadMonthDays(int year, int month)
{
    const qint64 key = DayKey::monthOf(QDate(year, month, 1));
    if (m_requestedMonths.contains(key))
        co_return;
    // Set before the wait, so a second call for the same month returns at once while the first is
    // under way. The rows do not enter m_monthCache, so build() still fetches that month itself.
    m_requestedMonths.insert(key);
    QPointer guard(this);
    const ApiService api;
    const ApiResult<QList<QJsonObject>> reply = co_await api.getProfitCalendar(m_accountId, year, month, dayType);
    if (!guard || !reply)
        co_return;
    QList<qint64> days;
    for (const ProfitCalendarRow &row : ProfitCalendarRow::readRows(*reply))
        days.append(row.dateKey);
    addDataDays(days);
}

void AnalysisSeriesSource::addDataDays(const QList<qint64> &days)
{
    // Days are only added: the old set is copied, joined with the new days and set once, not once
    // per day.
    QSet<qint64> next = m_dataDays.value();
    for (const qint64 day : days)
        next.insert(day);
    m_dataDays.set(std::move(next));
}
