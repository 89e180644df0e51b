#pragma once

#include "data/models/envelope_request.h"
#include "data/models/tolerant_list.h"
#include "domain/entities/account_analysis.h"
#include "domain/entities/closed_position.h"
#include "domain/entities/fund_record.h"
#include "domain/entities/position_adjustment.h"
#include "domain/entities/review_diary.h"
#include "domain/entities/stock_position.h"
#include "domain/entities/trade_record.h"

#include <QCoro/QCoroTask>
#include <QString>

// The per-account lists under /dashboard on the shared HTTP client: every one a POST without a body,
// its values in the query. An operation gives the shared client's error or a reading error instead of
// an envelope, and never raises.
class DashboardRemoteDatasource
{
public:
    DashboardRemoteDatasource();

    QCoro::Task<EnvelopeReply<TolerantList<StockPosition>>> getPositions(qint64 accountId);
    QCoro::Task<EnvelopeReply<TolerantList<AccountAnalysis>>> getAccountAnalysis(qint64 accountId,
                                                                                 QString dateRange);
    QCoro::Task<EnvelopeReply<TolerantList<PositionAdjustment>>> getDashboardAdjustments(qint64 accountId);
    QCoro::Task<EnvelopeReply<TolerantList<FundRecord>>> getFundRecords(qint64 accountId);
    QCoro::Task<EnvelopeReply<TolerantList<ClosedPosition>>> getClosedPositions(qint64 accountId);
    QCoro::Task<EnvelopeReply<TolerantList<ReviewDiary>>> getReviewDiaries(qint64 accountId);
    QCoro::Task<EnvelopeReply<TolerantList<TradeRecord>>> getTradeRecordsByStock(qint64 accountId,
                                                                                 QString stockCode);

private:
    // POST `path` with the account's id and any further query values, read as a list of entities.
    template<typename Entity, typename ReadOne>
    static QCoro::Task<EnvelopeReply<TolerantList<Entity>>>
    postForList(QString path, qint64 accountId, QList<HttpRequest::QueryItem> more, ReadOne readOne,
                typename TolerantList<Entity>::NoneReadable none = TolerantList<Entity>::NoneReadable::Refused);
};
