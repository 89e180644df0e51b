/*
 * Fetches the lists of one account, each with a single request, and unpacks them through listOf,
 * which gives all of them the same failure handling. Only the trade records of a stock look at a
 * refused request first and build their own failure. Each method holds its own shared pointer to
 * the datasource across the co_await, so the reply can still be handled if the repository goes
 * away in the meantime.
 */
#include "data/repositories/dashboard_repository_impl.h"

#include "core/errors/error_handler.h"
#include "data/models/envelope_conversion.h"

namespace {

const EnvelopeConversion::CatchAll catchAll{Failure::Kind::Business, {}};
constexpr int statusForbidden = 403;

// Hands on only the list's items; whatever else TolerantList holds is dropped here.
template<typename Entity>
Result<QList<Entity>> listOf(const EnvelopeReply<TolerantList<Entity>> &reply)
{
    return EnvelopeConversion::toValue(
        reply, [](const TolerantList<Entity> &list) { return list.items; }, catchAll);
}

Failure tradeRecordsRefusal(const HttpError &error)
{
    // An HTTP error may come without a response; the status is then empty, compares unequal to 403
    // and leaves the failure without a code. A 403 gets the sign-in advice, while a 500, say,
    // keeps the text of ErrorHandler and carries code 500.
    const std::optional<int> status =
        error.response() ? std::optional<int>(error.response()->status) : std::nullopt;
    if (status == statusForbidden)
        return Failure::business(QStringLiteral("权限不足，无法获取交易记录，请检查您的登录状态"), status);
    return Failure::business(ErrorHandler::handleHttpError(error).msg(), status);
}

} // namespace

DashboardRepositoryImpl::DashboardRepositoryImpl()
    : m_remote(std::make_shared<DashboardRemoteDatasource>())
{
}

QCoro::Task<Result<QList<StockPosition>>> DashboardRepositoryImpl::getPositions(qint64 accountId)
{
    const auto remote = m_remote;
    const auto reply = co_await remote->getPositions(accountId);
    co_return listOf(reply);
}

QCoro::Task<Result<QList<AccountAnalysis>>> DashboardRepositoryImpl::getAccountAnalysis(qint64 accountId,
                                                                                        QString dateRange)
{
    const auto remote = m_remote;
    const auto reply = co_await remote->getAccountAnalysis(accountId, dateRange);
    co_return listOf(reply);
}

QCoro::Task<Result<QList<PositionAdjustment>>> DashboardRepositoryImpl::getAdjustments(qint64 accountId)
{
    const auto remote = m_remote;
    const auto reply = co_await remote->getDashboardAdjustments(accountId);
    co_return listOf(reply);
}

QCoro::Task<Result<QList<FundRecord>>> DashboardRepositoryImpl::getFundRecords(qint64 accountId)
{
    const auto remote = m_remote;
    const auto reply = co_await remote->getFundRecords(accountId);
    co_return listOf(reply);
}

QCoro::Task<Result<QList<ClosedPosition>>> DashboardRepositoryImpl::getClosedPositions(qint64 accountId)
{
    const auto remote = m_remote;
    const auto reply = co_await remote->getClosedPositions(accountId);
    co_return listOf(reply);
}

QCoro::Task<Result<QList<ReviewDiary>>> DashboardRepositoryImpl::getReviewDiaries(qint64 accountId)
{
    const auto remote = m_remote;
    const auto reply = co_await remote->getReviewDiaries(accountId);
    co_return listOf(reply);
}

QCoro::Task<Result<QList<TradeRecord>>> DashboardRepositoryImpl::getTradeRecordsByStock(qint64 accountId,
                                                                                        QString stockCode)
{
    const auto remote = m_remote;
    const auto reply = co_await remote->getTradeRecordsByStock(accountId, stockCode);
    // Must run before listOf, which would convert the HTTP error in the common way and lose the
    // special 403 text. A failure that is no HTTP error, and a reply that arrived, go on to
    // listOf; isHttpError is asked first because httpError is read only in that case.
    if (!reply && reply.error().isHttpError())
        co_return std::unexpected(tradeRecordsRefusal(reply.error().httpError()));
    co_return listOf(reply);
}
