#pragma once

#include "app_simple/services/api_service.h"
#include "features/kline/domain/kline_series.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

// Where the charts' daily rows come from: the local k-line cache under the chart's code, else the
// journal server, and how a background answer of the server brings cached rows up to date.
class KLineRowSource
{
public:
    static constexpr int rowLimit = 10000;
    // The server fills a new code's history while it is first asked: an answer shorter than this is
    // asked again, up to maxRequests requests in all.
    static constexpr int enoughRows = 300;
    static constexpr int maxRequests = 3;
    static constexpr std::chrono::milliseconds defaultRetryDelay{1000};

    // Up to three requests `retryDelay` apart while the answer is short; the last answer counts, and a
    // non-empty one is stored under the code. A failed request ends it at once. `stillWanted` is asked
    // after each wait: false ends it with the last answer (or an empty list before the first).
    static QCoro::Task<ApiResult<QList<QJsonObject>>>
    fetchFromServer(QString code, std::chrono::milliseconds retryDelay,
                    std::function<bool()> stillWanted = {});

    // How a chart compares the server's background answer with what it shows.
    enum class UpdateRule {
        // The desktop chart takes any answer but one of as many rows ending on the same day.
        TakeUnlessSameEnd,
        // The compact chart takes only a longer answer or one whose last day is newer.
        TakeLongerOrNewer,
    };
    // The rows that replace the shown series, none when nothing changes. An answer shorter than the
    // shown series is merged into the cached rows day by day (the answer wins a day both have).
    // `readCache` is asked only for a merge. A row without a readable day makes it none.
    static std::optional<QList<QJsonObject>> silentResult(const QList<QJsonObject> &answer,
                                                          const KLineSeries &shown, UpdateRule rule,
                                                          const std::function<QList<QJsonObject>()> &readCache);
    // The cached rows and the answer keyed by `tradeDate`, oldest first; cached rows without a day are
    // dropped. None when a present day is no integer.
    static std::optional<QList<QJsonObject>> mergeByDate(const QList<QJsonObject> &cached,
                                                         const QList<QJsonObject> &answer);
};
