/*
 * Looks for a fund's rows in several places in turn and moves on when one has none or only an
 * empty list.
 */
#include "presentation/mobile/fund_detail/fund_nav_loader.h"

#include "app_simple/services/api_service.h"
#include "core/utils/storage_utils.h"

QCoro::Task<ApiResult<QList<QJsonObject>>> FundNavLoader::load(const ApiService &api, QString code)
{
    const std::optional<QList<QJsonObject>> fresh = StorageUtils::getFundKLineData(code);
    if (fresh && !fresh->isEmpty())
        co_return *fresh;
    // The caller's reference may be gone once the coroutine suspends, so the request runs on a
    // copy held in its own frame.
    const ApiService server = api;
    QCoro::Task<ApiResult<QList<QJsonObject>>> asking = server.getKLineData(code, rowLimit);
    const ApiResult<QList<QJsonObject>> rows = co_await std::move(asking);
    if (rows && !rows->isEmpty()) {
        QCoro::Task<> storing = StorageUtils::saveFundKLineData(code, *rows);
        co_await std::move(storing);
        co_return *rows;
    }
    // An empty answer comes here as well as a failed one.
    const std::optional<QList<QJsonObject>> kept = StorageUtils::getFundKLineData(code, false);
    if (kept && !kept->isEmpty())
        co_return *kept;
    co_return rows;
}
