/*
 * Fetches a stock's daily rows from the server and works out what a later answer changes in the
 * series already shown. A fetch stores its rows in the cache before it returns them. The
 * comparison neither asks the server nor writes anything: it returns the rows to show, or none,
 * and reads the cache only through the callback it is given.
 */
#include "features/kline/data/kline_row_source.h"

#include "core/utils/day_key.h"
#include "core/utils/ends_at_exit.h"
#include "core/utils/json_values.h"
#include "core/utils/storage_utils.h"
#include "features/kline/domain/kline_dates.h"


#include <map>

namespace {

// The day of a row: none when it has none; an unreadable day is reported through `readable`.
std::optional<qint64> dayOf(const QJsonObject &row, bool &readable)
{
    // Missing and null are allowed and leave `readable` alone; only a day that is present but no
    // integer clears it, which makes mergeByDate give up.
    const QJsonValue value = row.value(QLatin1String("tradeDate"));
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    const std::optional<qint64> day = JsonValues::integer(value);
    if (!day)
        readable = false;
    return day;
}

// Needs at least one row, as last() does; silentResult returns on an empty answer before it calls
// this.
std::optional<QDate> lastDateOf(const QList<QJsonObject> &rows)
{
    const std::optional<qint64> day = JsonValues::integer(rows.last().value(QLatin1String("tradeDate")));
    if (!day)
        return std::nullopt;
    const QDate date = DayKey::toDate(*day);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

} // namespace

// The code and the callback are taken by value because the coroutine still uses them after its
// waits, when the caller's own may be gone.
QCoro::Task<ApiResult<QList<QJsonObject>>>
KLineRowSource::fetchFromServer(QString code, std::chrono::milliseconds retryDelay,
                                std::function<bool()> stillWanted)
{
    QList<QJsonObject> rows;
    for (int attempt = 1; attempt <= maxRequests; ++attempt) {
        if (attempt > 1) {
            co_await EndsAtExit::sleep(retryDelay);
            if (stillWanted && !stillWanted())
                break;
        }
        // Made before it is awaited: g++ 12 destroys the temporaries of a co_await's expression twice.
        QCoro::Task<ApiResult<QList<QJsonObject>>> request = ApiService().getKLineData(code, rowLimit);
        ApiResult<QList<QJsonObject>> answer = co_await std::move(request);
        if (!answer)
            co_return std::unexpected(answer.error());
        rows = std::move(*answer);
        if (rows.size() >= enoughRows)
            break;
    }
    if (!rows.isEmpty()) {
        QCoro::Task<> save = StorageUtils::saveKLineData(code, rows);
        co_await std::move(save);
    }
    co_return rows;
}

std::optional<QList<QJsonObject>>
KLineRowSource::silentResult(const QList<QJsonObject> &answer, const KLineSeries &shown, UpdateRule rule,
                             const std::function<QList<QJsonObject>()> &readCache)
{
    if (answer.isEmpty())
        return std::nullopt;
    const std::optional<QDate> answerEnd = lastDateOf(answer);
    const qsizetype shownCount = shown.size();
    if (rule == UpdateRule::TakeLongerOrNewer) {
        if (shown.isEmpty() || !answerEnd)
            return std::nullopt;
        // With 300 rows shown up to a Friday, 300 rows up to Monday pass as newer, while 300 up to
        // the same Friday change nothing.
        if (answer.size() <= shownCount && *answerEnd <= shown.dates.last())
            return std::nullopt;
    } else if (!shown.isEmpty() && answer.size() == shownCount && answerEnd == shown.dates.last()) {
        return std::nullopt;
    }
    // Put in place of the series, a shorter answer would lose the days it lacks.
    if (!shown.isEmpty() && answer.size() < shownCount)
        return mergeByDate(readCache ? readCache() : QList<QJsonObject>(), answer);
    return answer;
}

std::optional<QList<QJsonObject>> KLineRowSource::mergeByDate(const QList<QJsonObject> &cached,
                                                              const QList<QJsonObject> &answer)
{
    std::map<qint64, QJsonObject> byDay;
    bool readable = true;
    // The cache goes first so that the answer overwrites a shared day, and the map's key order
    // sorts the result: days 2, 3 and 3, 4 give 2, 3, 4 with the answer's 3.
    for (const QList<QJsonObject> *rows : {&cached, &answer}) {
        for (const QJsonObject &row : *rows) {
            if (const std::optional<qint64> day = dayOf(row, readable))
                byDay.insert_or_assign(*day, row);
        }
    }
    if (!readable)
        return std::nullopt;
    QList<QJsonObject> merged;
    merged.reserve(qsizetype(byDay.size()));
    for (auto &[day, row] : byDay)
        merged.append(std::move(row));
    return merged;
}
