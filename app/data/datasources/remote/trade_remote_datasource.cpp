/*
 * Lists, creates, edits, deletes and exports trade records. Each operation is a coroutine that
 * builds an HttpRequest, with its values in the query, in an ordered JSON body or in both, and
 * awaits EnvelopeRequest::send on the shared client that the constructor initialised. The payload
 * reader passed along decides what `data` becomes: readTrade serves the list as well as the single
 * trade that a create or an edit returns.
 */
#include "data/datasources/remote/trade_remote_datasource.h"

#include "core/network/ordered_json_object.h"
#include "core/network/shared_http_client.h"
#include "data/models/model_payload.h"
#include "data/models/payload_readers.h"
#include "data/models/trade_model.h"

namespace {

Trade readTrade(const QJsonObject &json)
{
    return TradeModel::fromJson(json).toEntity();
}

} // namespace

TradeRemoteDatasource::TradeRemoteDatasource()
{
    SharedHttpClient::initClient();
}

// `query` is taken by value, as are the arguments of the other operations, so that the coroutine
// owns it across the suspension in co_await, even if the caller's object is gone by then.
QCoro::Task<EnvelopeReply<TolerantList<Trade>>> TradeRemoteDatasource::getTradeRecords(TradeQuery query)
{
    HttpRequest request = HttpRequest::get(QStringLiteral("/stock/trade/list"));
    request.addQuery(QStringLiteral("accountId"), query.accountId);
    // These four filters are left out when they have no value, while the account and the paging
    // values are always sent.
    request.addQueryIfSet(QStringLiteral("stockCode"), query.stockCode);
    request.addQueryIfSet(QStringLiteral("startDate"), query.startDate);
    request.addQueryIfSet(QStringLiteral("endDate"), query.endDate);
    request.addQueryIfSet(QStringLiteral("tradeType"), query.tradeType);
    request.addQuery(QStringLiteral("page"), query.page);
    request.addQuery(QStringLiteral("pageSize"), query.pageSize);
    co_return co_await EnvelopeRequest::send<TolerantList<Trade>>(
        SharedHttpClient::instance(), std::move(request), TolerantList<Trade>::payload(&readTrade));
}

QCoro::Task<EnvelopeReply<Trade>> TradeRemoteDatasource::createTradeRecord(TradeDraft draft)
{
    // The price goes out as the plain decimal of the draft, without the conversion to thousandths
    // that account bodies use for some of their amounts.
    OrderedJsonObject body;
    body.add(QStringLiteral("accountId"), draft.accountId)
        .add(QStringLiteral("stockCode"), draft.stockCode)
        .add(QStringLiteral("stockName"), draft.stockName)
        .add(QStringLiteral("tradeType"), draft.tradeType)
        .add(QStringLiteral("price"), draft.price)
        .add(QStringLiteral("quantity"), draft.quantity)
        .add(QStringLiteral("tradeDate"), draft.tradeDate)
        .addIfSet(QStringLiteral("remark"), draft.remark);
    HttpRequest request = HttpRequest::post(QStringLiteral("/stock/trade/create"));
    request.setJsonBody(body.toJson());
    // BaseResponse does not call the reader for a missing or null `data`, so even a reply with
    // code 200 may carry no Trade; callers have to check data() before using it.
    co_return co_await EnvelopeRequest::send<Trade>(SharedHttpClient::instance(), std::move(request),
                                                    ModelPayload::of<Trade>(&readTrade));
}

QCoro::Task<EnvelopeReply<Trade>> TradeRemoteDatasource::editTradeRecord(qint64 id, double price,
                                                                         qint64 quantity, QString tradeDate,
                                                                         std::optional<QString> remark)
{
    // Only these four members can be changed: the account, the stock and the trade type are not
    // sent. The id travels in the query, not in the body.
    OrderedJsonObject body;
    body.add(QStringLiteral("price"), price)
        .add(QStringLiteral("quantity"), quantity)
        .add(QStringLiteral("tradeDate"), tradeDate)
        .addOrNull(QStringLiteral("remark"), remark);
    HttpRequest request = HttpRequest::put(QStringLiteral("/stock/trade/edit"));
    request.addQuery(QStringLiteral("id"), id);
    request.setJsonBody(body.toJson());
    co_return co_await EnvelopeRequest::send<Trade>(SharedHttpClient::instance(), std::move(request),
                                                    ModelPayload::of<Trade>(&readTrade));
}

QCoro::Task<EnvelopeReply<EmptyResponse>> TradeRemoteDatasource::deleteTradeRecord(qint64 id)
{
    HttpRequest request = HttpRequest::deleteResource(QStringLiteral("/stock/trade/delete"));
    request.addQuery(QStringLiteral("id"), id);
    co_return co_await EnvelopeRequest::send<EmptyResponse>(SharedHttpClient::instance(), std::move(request),
                                                            PayloadReaders::empty());
}

QCoro::Task<EnvelopeReply<QString>>
TradeRemoteDatasource::exportTradeRecords(qint64 accountId, QString startDate, QString endDate)
{
    // Both dates are always sent, even when empty, in contrast to the optional date filters of the
    // list.
    OrderedJsonObject body;
    body.add(QStringLiteral("accountId"), accountId)
        .add(QStringLiteral("startDate"), startDate)
        .add(QStringLiteral("endDate"), endDate);
    HttpRequest request = HttpRequest::post(QStringLiteral("/stock/trade/export"));
    request.setJsonBody(body.toJson());
    co_return co_await EnvelopeRequest::send<QString>(SharedHttpClient::instance(), std::move(request),
                                                      PayloadReaders::text());
}
