/*
 * Fetches the lists of one account's dashboard. Each getter only picks a path, any extra query
 * value and a model, then hands over to postForList, which builds the request, sends it on the
 * shared HTTP client and has the items of the reply turned into entities through entityOf. The
 * class has no data members, so calls share nothing but that client, which the constructor
 * initialises before a getter can be called.
 */
#include "data/datasources/remote/dashboard_remote_datasource.h"

#include "core/network/shared_http_client.h"
#include "data/models/analysis_model.h"
#include "data/models/closed_position_model.h"
#include "data/models/fund_record_model.h"
#include "data/models/position_adjustment_model.h"
#include "data/models/review_diary_model.h"
#include "data/models/stock_position_model.h"
#include "data/models/trade_record_item_model.h"

namespace {

// The entity a model reads from one list item.
template<typename Model>
auto entityOf(const QJsonObject &json)
{
    // AnalysisModel and ClosedPositionModel throw DataFormatError for an item they cannot read, so
    // no half-filled entity comes out of here.
    return Model::fromJson(json).toEntity();
}

} // namespace

DashboardRemoteDatasource::DashboardRemoteDatasource()
{
    SharedHttpClient::initClient();
}

// The parameters are taken by value because this is a coroutine: its frame keeps the copies alive
// while the send is suspended, whereas references to a getter's temporaries would dangle once the
// getter has returned. The template is defined in this file, so its callers have to stay here too.
template<typename Entity, typename ReadOne>
QCoro::Task<EnvelopeReply<TolerantList<Entity>>> DashboardRemoteDatasource::postForList(
    QString path, qint64 accountId, QList<HttpRequest::QueryItem> more, ReadOne readOne,
    typename TolerantList<Entity>::NoneReadable none)
{
    HttpRequest request = HttpRequest::post(path);
    request.addQuery(QStringLiteral("accountId"), accountId);
    // The extra values follow the account's id and are appended as given: nothing here drops an
    // empty one.
    request.query.append(more);
    co_return co_await EnvelopeRequest::send<TolerantList<Entity>>(
        SharedHttpClient::instance(), std::move(request), TolerantList<Entity>::payload(readOne, none));
}

QCoro::Task<EnvelopeReply<TolerantList<StockPosition>>>
DashboardRemoteDatasource::getPositions(qint64 accountId)
{
    // The getter is no coroutine itself: it passes on postForList's task. The empty list means
    // that `accountId` is the only query value.
    return postForList<StockPosition>(QStringLiteral("/dashboard/positions"), accountId, {},
                                      &entityOf<StockPositionModel>);
}

QCoro::Task<EnvelopeReply<TolerantList<AccountAnalysis>>> DashboardRemoteDatasource::getAccountAnalysis(
    qint64 accountId, QString dateRange)
{
    // For account 7 the query holds accountId=7 first and then `dateRange`, whose text is not
    // checked here.
    return postForList<AccountAnalysis>(QStringLiteral("/dashboard/accountAnalysis"), accountId,
                                        {{QStringLiteral("dateRange"), dateRange}}, &entityOf<AnalysisModel>);
}

QCoro::Task<EnvelopeReply<TolerantList<PositionAdjustment>>>
DashboardRemoteDatasource::getDashboardAdjustments(qint64 accountId)
{
    return postForList<PositionAdjustment>(QStringLiteral("/dashboard/adjustments"), accountId, {},
                                           &entityOf<PositionAdjustmentModel>);
}

QCoro::Task<EnvelopeReply<TolerantList<FundRecord>>>
DashboardRemoteDatasource::getFundRecords(qint64 accountId)
{
    return postForList<FundRecord>(QStringLiteral("/dashboard/fundRecords"), accountId, {},
                                   &entityOf<FundRecordModel>);
}

QCoro::Task<EnvelopeReply<TolerantList<ClosedPosition>>> DashboardRemoteDatasource::getClosedPositions(
    qint64 accountId)
{
    return postForList<ClosedPosition>(QStringLiteral("/dashboard/closedPositions"), accountId, {},
                                       &entityOf<ClosedPositionModel>);
}

QCoro::Task<EnvelopeReply<TolerantList<ReviewDiary>>>
DashboardRemoteDatasource::getReviewDiaries(qint64 accountId)
{
    // The reviews are the user's own writing, often only a few: one the client cannot read is left out
    // even when it is the only one, and the tab shows the rest (or that there is none) rather than an
    // error in place of them all.
    return postForList<ReviewDiary>(QStringLiteral("/dashboard/reviewDiaries"), accountId, {},
                                    &entityOf<ReviewDiaryModel>, TolerantList<ReviewDiary>::NoneReadable::Empty);
}

QCoro::Task<EnvelopeReply<TolerantList<TradeRecord>>> DashboardRemoteDatasource::getTradeRecordsByStock(
    qint64 accountId, QString stockCode)
{
    return postForList<TradeRecord>(QStringLiteral("/dashboard/positions/tradeRecord"), accountId,
                                    {{QStringLiteral("stockCode"), stockCode}},
                                    &entityOf<TradeRecordItemModel>);
}
