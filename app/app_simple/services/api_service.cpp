/*
 * Turns the operations of the journal server into requests and readers: a typical method describes
 * an ApiRequest, picks a ReplyRule for refused replies and a reader for `data`, and hands them
 * with m_server to ApiCall::call. Work that does not fit this path, such as trade pages bound to a
 * reader object, k-lines and picture uploads, is done by free coroutines that take the server by
 * value and so do not depend on the ApiService that started them. Failures travel as ApiError
 * inside the result. Stops are added to a copy of the service, never to the service itself.
 */
#include "app_simple/services/api_service.h"

#include "app_simple/services/api_call.h"
#include "app_simple/services/api_exchange.h"
#include "app_simple/services/api_readers.h"
#include "app_simple/services/trade_page_reading.h"
#include "core/config/app_config.h"
#include "core/network/diary_image_server.h"
#include "core/network/json_parser.h"
#include "core/network/request_cancel.h"
#include "core/network/reply_reading.h"
#include "core/network/reply_size_limit.h"
#include "core/platform/platform_paths.h"
#include "core/utils/clock.h"
#include "core/utils/day_key.h"
#include "core/utils/diagnostics.h"
#include "core/utils/json_values.h"
#include "core/utils/storage_utils.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QPointer>

namespace {

QString idSegment(const QString &path, qint64 id)
{
    // A decimal id has only digits and perhaps a minus sign, which percent-encoding leaves alone:
    // id 12 below /review/log/update/ gives /review/log/update/12.
    return path + ApiRequest::segment(QString::number(id));
}

// The rule of an operation that gives its empty value for a refused reply unless asked to fail with
// its message.
ReplyRule refusalRule(ApiService::Refusal refusal, QString failurePrefix)
{
    // The prefix matters to the strict rule alone; callers pass it in both cases and the quiet
    // rule drops it.
    if (refusal == ApiService::Refusal::AsError)
        return ReplyRule::strict(std::move(failurePrefix));
    return ReplyRule::quiet();
}

// What a review write sends: the request model's six members, never the stored entity's own (id,
// times), so that an update cannot carry a stale id or time into the server's record.
OrderedJsonObject reviewBody(const ReviewDiary &diary)
{
    // A diary without suggestions still sends the member, as an empty list.
    QJsonArray suggestions;
    for (const StockSuggestion &suggestion : diary.stockSuggestions)
        suggestions.append(suggestion.toJson());
    OrderedJsonObject body;
    body.add(QStringLiteral("accountId"), diary.accountId)
        .add(QStringLiteral("reviewDate"), diary.reviewDate)
        .add(QStringLiteral("marketSentiment"), diary.marketSentiment)
        .add(QStringLiteral("stockSuggestions"), QJsonValue(suggestions))
        .add(QStringLiteral("isPublic"), diary.isPublic)
        .add(QStringLiteral("reviewRemark"), diary.reviewRemark);
    return body;
}

// The body shared by the fund import and the stock import, which differ in path and failure
// message.
OrderedJsonObject importBody(qint64 accountId, const QString &stockCode, const QString &stockName,
                             const QList<OrderedJsonObject> &items)
{
    OrderedJsonObject body;
    body.add(QStringLiteral("accountId"), accountId)
        .add(QStringLiteral("stockCode"), stockCode)
        .add(QStringLiteral("stockName"), stockName)
        .add(QStringLiteral("items"), items);
    return body;
}

qint64 todayKey()
{
    return DayKey::today();
}

// Starts the k-line failure messages made in this file: status 500 reads 获取K线数据失败: 500.
const QString kKLineFailure = QStringLiteral("获取K线数据失败: ");

// The actions of an investment plan; each is a path of its own on the server.
const QStringList kDipActions{QStringLiteral("delete"), QStringLiteral("pause"), QStringLiteral("resume"),
                              QStringLiteral("paid")};

// Shared by the plain, the reader-bound and the paged reading of trades, so that a failure reads
// alike whichever was used.
const QString kTradeListFailure = QStringLiteral("获取交易记录失败: ");

// One page of the trade list: the filters are sent only when not empty.
struct TradeListPage
{
    qint64 accountId;
    std::optional<QString> stockCode;
    std::optional<QString> startDate;
    std::optional<QString> endDate;
    int pageSize;
    int page;
};

ApiRequest tradeListRequest(const TradeListPage &asked)
{
    // Absent and empty filters count alike. The value_or calls below are needed because queryIf
    // receives its value as an argument, evaluated even when the pair is not sent; dereferencing
    // an absent optional there would be undefined behaviour.
    const auto given = [](const std::optional<QString> &text) { return text && !text->isEmpty(); };
    ApiRequest request = ApiRequest::get(QStringLiteral("/stock/trade/list"));
    request.query("accountId", asked.accountId)
        .query("page", asked.page)
        .query("pageSize", asked.pageSize)
        .queryIf(given(asked.stockCode), "stockCode", asked.stockCode.value_or(QString()))
        .queryIf(given(asked.startDate), "startDate", asked.startDate.value_or(QString()))
        .queryIf(given(asked.endDate), "endDate", asked.endDate.value_or(QString()))
        .utf8Text();
    return request;
}

const QString kReadingStopped = QStringLiteral("读取已停止");

// One page of the trade list while `reader` lives (see ApiService::getTradeRecords).
QCoro::Task<ApiResult<QList<QJsonObject>>> tradePageFor(ApiServer server, QPointer<const QObject> reader,
                                                        TradeListPage asked)
{
    // whenGone takes a reference, so a reader that is already gone has to be turned away first;
    // the result is then a Transport failure and no request is made.
    if (!reader)
        co_return std::unexpected(ApiError(ApiError::Kind::Transport, kTradeListFailure + kReadingStopped));
    // Ties the request to the reader's life, so that nothing goes on loading for an object that
    // has been destroyed.
    const std::shared_ptr<RequestCancel> cancel = RequestCancel::whenGone(*reader);
    ApiRequest request = tradeListRequest(asked);
    request.cancelledBy(cancel);
    QCoro::Task<ApiResult<QList<QJsonObject>>> reading = ApiCall::call<QList<QJsonObject>>(
        server, std::move(request), ReplyRule::strict(kTradeListFailure), ApiReaders::tradeRecords);
    co_return co_await std::move(reading);
}

// The pages of the trade list of `accountId` from where `reading` stands, while `reader` lives (see
// ApiService::readTradePages).
QCoro::Task<TradePageReading> tradePagesFrom(ApiServer server, QPointer<const QObject> reader, qint64 accountId,
                                             std::optional<QString> stockCode, TradePageReading reading)
{
    // One cancel serves the whole loop and is made before the first wait. Without a reader it
    // stays null, which is harmless because the check at the top of the loop returns before it is
    // used.
    const std::shared_ptr<RequestCancel> cancel = reader ? RequestCancel::whenGone(*reader) : nullptr;
    // A reading handed in may have ended already; it then comes back unchanged and no request is
    // sent.
    while (!reading.hasEnded()) {
        // Tested on each turn, because the reader can be destroyed while the co_await below is
        // suspended; the QPointer turns null when that happens.
        if (!reader) {
            reading.fail(ApiError(ApiError::Kind::Transport, kTradeListFailure + kReadingStopped));
            co_return reading;
        }
        // The page size is the reading's own and stays fixed, since a page number only names a
        // place in the list for one size: page 3 holds other rows at 50 a page than at 100.
        ApiRequest request = tradeListRequest({accountId, stockCode, std::nullopt, std::nullopt,
                                               TradePageReading::pageSize, reading.nextPage()});
        request.cancelledBy(cancel);
        QCoro::Task<ApiResult<QList<QJsonObject>>> asking = ApiCall::call<QList<QJsonObject>>(
            server, std::move(request), ReplyRule::strict(kTradeListFailure), ApiReaders::tradeRecords);
        const ApiResult<QList<QJsonObject>> rows = co_await std::move(asking);
        // The failure is recorded in the reading and returned with it, not in its place as an
        // ApiResult would do.
        if (!rows) {
            reading.fail(rows.error());
            co_return reading;
        }
        // The loop relies on take to move nextPage on or to end the reading; otherwise the same
        // page would be asked for again.
        reading.take(*rows);
    }
    co_return reading;
}

// Starts from a fresh reading and gives a history only when the pages were read without a failure:
// one failed page makes the whole result an error. A caller that wants the reading as far as it
// came uses readTradePages.
QCoro::Task<ApiResult<TradeHistory>> allTradePages(ApiServer server, QPointer<const QObject> reader,
                                                   qint64 accountId, std::optional<QString> stockCode)
{
    QCoro::Task<TradePageReading> reading
        = tradePagesFrom(std::move(server), reader, accountId, std::move(stockCode), TradePageReading());
    const TradePageReading read = co_await std::move(reading);
    if (read.failure())
        co_return std::unexpected(*read.failure());
    co_return read.history();
}

// For methods that are not coroutines themselves: they must return a task, so a failure found
// before any request has to be wrapped in one. The error is taken by value and lives in the
// coroutine's frame.
template <typename T> QCoro::Task<ApiResult<T>> failWithoutRequest(ApiError error)
{
    co_return std::unexpected(std::move(error));
}

// The rows of a k-line reply with status 200, or why there are none.
ApiResult<QList<QJsonObject>> kLineRowsIn(const ApiReply &reply)
{
    // An error in reading the body is passed on as it is, without the k-line prefix.
    const ApiResult<QJsonValue> json = ApiCall::replyJson(reply, ApiRequest::Text::ByContentType);
    if (!json)
        return std::unexpected(json.error());
    // A list at the top level is a failure too; the rows are looked for only under `data`.
    if (!json->isObject())
        return std::unexpected(ApiError(ApiError::Kind::Conversion, kKLineFailure + QStringLiteral("响应格式异常")));
    const QJsonObject object = json->toObject();
    // The HTTP status was 200, as kLineRowsOf checks before calling this, so the refusal comes
    // from the code inside the body and 200 is what the error records as its status.
    if (!ApiCall::isSuccessCode(object))
        return std::unexpected(ApiError(ApiError::Kind::Refused,
                                        kKLineFailure + JsonValues::textForm(object.value("msg")), 200));
    return ApiReaders::kLineRows(object.value(QStringLiteral("data")));
}

// One k-line request: its rows, or the failure to remember.
QCoro::Task<ApiResult<QList<QJsonObject>>> kLineRowsOf(ApiServer server, QString code, int limit,
                                                       std::optional<QString> token)
{
    ApiRequest request = ApiRequest::get(QStringLiteral("/stock/base/kline"));
    request.queryUriComponent("stockCode", code).query("limit", limit);
    ApiResult<ApiReply> reply = co_await ApiExchange::send(server, std::move(request), token);
    if (!reply)
        co_return std::unexpected(reply.error());
    // Checked before the body is looked at, so a 502 with an error page is reported by its number
    // and the page is never parsed.
    if (reply->status != 200)
        co_return std::unexpected(
            ApiError(ApiError::Kind::Status, kKLineFailure + QString::number(reply->status), reply->status));
    // The size has to be taken before the reply moves into the lambda. Written inside the call it
    // could be read after the move, since the order in which arguments are evaluated is not fixed.
    const qsizetype bytes = reply->body.size();
    QCoro::Task<ApiResult<QList<QJsonObject>>> reading
        = ReplyReading::read(bytes, [reply = std::move(*reply)] { return kLineRowsIn(reply); });
    co_return co_await reading;
}

// Asks for the code as given and, when it has an exchange prefix, for the bare code as well, then
// keeps the longer answer. For sh600000 the candidates are sh600000 and 600000; for 600000 there
// is one request.
QCoro::Task<ApiResult<QList<QJsonObject>>> kLineData(ApiServer server, QString stockCode, int limit)
{
    // Read once, so that both requests go out with the same login.
    const std::optional<QString> token = co_await StorageUtils::getToken();
    const QString trimmed = stockCode.trimmed();
    QStringList candidates{trimmed};
    const QString bare = ApiReaders::withoutExchangePrefix(trimmed);
    // An empty remainder would ask for no stock at all, and an equal one would repeat the first
    // request.
    if (!bare.isEmpty() && bare != trimmed)
        candidates.append(bare);
    QList<QJsonObject> best;
    std::optional<ApiError> failure;
    // The second candidate is asked even when the first gave rows, because the number of rows
    // decides: 120 rows for the prefixed code and 200 for the bare one give the 200.
    for (const QString &candidate : candidates) {
        const ApiResult<QList<QJsonObject>> rows = co_await kLineRowsOf(server, candidate, limit, token);
        // On a tie the first candidate stays. An empty answer changes nothing, as `best` starts at
        // size 0, and does not count as a failure either. Of two failures the later one is
        // remembered.
        if (!rows)
            failure = rows.error();
        else if (rows->size() > best.size())
            best = *rows;
    }
    // Rows win over a failure: when one spelling failed and the other gave rows, the failure goes
    // unmentioned.
    if (!best.isEmpty())
        co_return best;
    if (failure)
        co_return std::unexpected(*failure);
    // Reached when the candidates were answered without a failure but also without rows. It is
    // reported as an error, so a successful result here always holds at least one row.
    co_return std::unexpected(
        ApiError(ApiError::Kind::Refused, kKLineFailure + QStringLiteral("未返回任何K线数据"), 200));
}

// Positions the caller already holds save a request. Only an absent optional leads to fetching; an
// empty list counts as given and yields an empty map.
QCoro::Task<QMap<QString, QStringList>> buyIndicators(ApiService api, qint64 accountId,
                                                      std::optional<QList<QJsonObject>> positions)
{
    if (!positions) {
        const ApiResult<QList<QJsonObject>> fetched = co_await api.getPositionsRaw(accountId);
        // The return type has no room for an error, so a failed fetch looks to the caller like
        // positions without indicators.
        if (!fetched)
            co_return QMap<QString, QStringList>();
        positions = *fetched;
    }
    co_return ApiReaders::buyIndicators(*positions);
}

// The address an upload's reply gives for the picture, or why it gives none.
ApiResult<QString> uploadedAddress(const ApiReply &reply, const QString &baseUrl)
{
    // Made up front because two of the failures below use it: status 413 reads 图片上传失败: 413.
    const QString failedWithStatus = QStringLiteral("图片上传失败: ") + QString::number(reply.status);
    // A proxy's error page is no reason to show the user a parser message.
    const ApiResult<QJsonObject> json = ApiCall::replyObject(reply, ApiRequest::Text::Utf8);
    // The status decides the kind: an unreadable body with 200 counts as Refused, with 502 as
    // Status. Both show just the number.
    if (!json) {
        const ApiError::Kind kind = reply.status == 200 ? ApiError::Kind::Refused : ApiError::Kind::Status;
        return std::unexpected(ApiError(kind, failedWithStatus, reply.status));
    }
    // Status and code must both report success. A message from the server is shown alone, without
    // the prefix; when there is none, the text with the status stands in.
    if (reply.status != 200 || !ApiCall::isSuccessCode(*json)) {
        const QJsonValue msg = json->value(QStringLiteral("msg"));
        const QString message = ApiData::isAbsent(msg) ? failedWithStatus : JsonValues::textForm(msg);
        return std::unexpected(ApiError(ApiError::Kind::Refused, message, reply.status));
    }
    const QJsonValue data = json->value(QStringLiteral("data"));
    // Missing data becomes an empty text, so that it fails by the same check as an empty address.
    const QString address = ApiData::isAbsent(data) ? QString() : JsonValues::textForm(data);
    if (address.isEmpty())
        return std::unexpected(ApiError(ApiError::Kind::Refused, QStringLiteral("图片上传失败：服务器未返回地址"), 200));
    // An address that starts with http is taken as complete. Anything else is a path on the
    // server, such as /img/a.png, and is joined to the base URL as it stands, with no slash added.
    if (!address.startsWith(QStringLiteral("http")))
        return baseUrl + address;
    return address;
}

// Goes through ApiExchange itself, not ApiCall::call, since uploadedAddress needs the reply's
// status and the base URL, while a `data` reader is given nothing but the value.
QCoro::Task<ApiResult<QString>> uploadImage(ApiServer server, ApiRequest request)
{
    const std::optional<QString> token = co_await StorageUtils::getToken();
    ApiResult<ApiReply> reply = co_await ApiExchange::send(server, std::move(request), token);
    if (!reply)
        co_return std::unexpected(reply.error());
    // Taken before the reply is moved, as in kLineRowsOf. The reader owns the reply and a copy of
    // the base URL, so it refers to nothing in this frame.
    const qsizetype bytes = reply->body.size();
    QCoro::Task<ApiResult<QString>> reading = ReplyReading::read(
        bytes, [reply = std::move(*reply), baseUrl = server.baseUrl] { return uploadedAddress(reply, baseUrl); });
    co_return co_await reading;
}

// Coroutines of their own, taking the client by value: a lambda's captures would not outlive its call.
QCoro::Task<DiaryImageServer::Upload> uploadForEditor(ApiService api, QByteArray bytes, QString fileName)
{
    const ApiResult<QString> address = co_await api.uploadDiaryImage(std::move(bytes), std::move(fileName));
    // The editor is given a printed text and no ApiError: on failure the address is unset, on
    // success the failure text is empty.
    if (!address)
        co_return DiaryImageServer::Upload{.address = std::nullopt, .failure = address.error().printed()};
    co_return DiaryImageServer::Upload{.address = *address, .failure = QString()};
}

QCoro::Task<> removeForEditor(ApiService api, QStringList urls)
{
    // The result is dropped, so the editor does not learn whether the pictures were removed.
    co_await api.deleteDiaryImages(std::move(urls));
}

} // namespace

// The constructors delegate down to the last one, so m_server is put together in one place. The
// configuration is read at this moment; a later change does not reach a service that already
// exists.
ApiService::ApiService() : ApiService(AppConfig::current().baseUrl())
{
}

ApiService::ApiService(QString baseUrl) : ApiService(std::move(baseUrl), Timeouts())
{
}

// timeouts.reply becomes the deadline carried in m_server, while the other limits stay in
// m_timeouts and are applied by the operations that name them. A new service has no stops.
ApiService::ApiService(QString baseUrl, Timeouts timeouts)
    : m_server{std::move(baseUrl), timeouts.reply, {}},
      m_timeouts(timeouts)
{
}

// Works on a copy, so this service and its requests go on unaffected. Stops add up: a service made
// with two calls in a row ends its requests on either of the two.
ApiService ApiService::stoppedBy(std::shared_ptr<RequestCancel> stop) const
{
    ApiService stopped = *this;
    stopped.m_server.stops.append(std::move(stop));
    return stopped;
}

// Only what is asked through the returned copy ends with `reader`; requests made through this
// service do not.
ApiService ApiService::readingFor(const QObject &reader) const
{
    return stoppedBy(RequestCancel::whenGone(reader));
}

// Not a coroutine itself: it returns the task of ApiCall::call, so no frame here refers to `this`
// while the reply is awaited. Many operations below have the same form.
QCoro::Task<ApiResult<AccountStatistics>> ApiService::getAccountStatistics(qint64 accountId) const
{
    return ApiCall::call<AccountStatistics>(
        m_server,
        ApiRequest::post(QStringLiteral("/dashboard/accountStatistics")).query("accountId", accountId),
        ReplyRule::strict(QStringLiteral("获取账户统计失败: ")), ApiData::model<AccountStatistics>);
}

// `force` is either sent as 1 or left out, never sent as 0: the query is days=60 or
// days=60&force=1.
QCoro::Task<ApiResult<QList<QJsonObject>>> ApiService::getAccountOverview(bool force) const
{
    return ApiCall::call<QList<QJsonObject>>(m_server,
                                             ApiRequest::get(QStringLiteral("/dashboard/accountOverview"))
                                                 .query("days", 60)
                                                 .queryIf(force, "force", 1)
                                                 .waitAtMost(m_timeouts.accountOverview),
                                             ReplyRule::strict(QStringLiteral("获取账户总览失败: ")),
                                             ApiData::objectListOrEmpty);
}

// Price and ratio are independent, and an unset one is left out of the query, not sent as zero:
// position 7 with price 12.5 alone gives positionId=7&stopLossPrice=12.5.
QCoro::Task<ApiResult<Unit>> ApiService::setPositionStopLoss(qint64 positionId,
                                                             std::optional<double> stopLossPrice,
                                                             std::optional<double> stopLossRatio) const
{
    return ApiCall::call<Unit>(m_server,
                               ApiRequest::post(QStringLiteral("/dashboard/position/stopLoss"))
                                   .query("positionId", positionId)
                                   .queryIfSet("stopLossPrice", stopLossPrice)
                                   .queryIfSet("stopLossRatio", stopLossRatio),
                               ReplyRule::strict(QStringLiteral("设置止损失败: ")), ApiData::nothing);
}

QCoro::Task<ApiResult<QMap<QString, std::optional<double>>>>
ApiService::getStockQuotes(QStringList codes) const
{
    using Quotes = QMap<QString, std::optional<double>>;
    // Without codes there is nothing to ask, so an empty map comes back with no request and no
    // need of a token. The lambda captures nothing, so its coroutine does not refer to the
    // temporary lambda object once that is gone.
    if (codes.isEmpty())
        return []() -> QCoro::Task<ApiResult<Quotes>> { co_return Quotes{}; }();
    // The codes become one comma-separated value, so a code must not contain a comma itself.
    return ApiCall::call<Quotes>(
        m_server,
        ApiRequest::get(QStringLiteral("/dashboard/quotes")).query("codes", codes.join(u',')).requireToken(),
        ReplyRule::quiet(), ApiReaders::quotes);
}

// By `refusal` the caller chooses what a refused reply becomes. Where having no accounts must be
// told apart from being refused, it has to be AsError.
QCoro::Task<ApiResult<QList<QJsonObject>>> ApiService::getAccountListRaw(Refusal refusal) const
{
    return ApiCall::call<QList<QJsonObject>>(m_server, ApiRequest::get(QStringLiteral("/account/list")),
                                             refusalRule(refusal, QStringLiteral("获取账户列表失败: ")),
                                             ApiData::objectListOrEmpty);
}

// The password travels in the JSON body, so it never becomes part of the request's URL.
QCoro::Task<ApiResult<QJsonObject>> ApiService::verifyAccountPassword(QString password) const
{
    return ApiCall::call<QJsonObject>(m_server,
                                      ApiRequest::post(QStringLiteral("/account/verifyPassword"))
                                          .body(OrderedJsonObject().add(QStringLiteral("password"), password))
                                          .requireToken(),
                                      ReplyRule::raw(QStringLiteral("验证失败: ")), ApiData::object);
}

QCoro::Task<ApiResult<QJsonObject>>
ApiService::savePositionSnapshot(qint64 accountId, QList<OrderedJsonObject> positions, double totalAsset,
                                 std::optional<double> totalDebt,
                                 std::optional<double> totalMarketValue) const
{
    // Counted before the list is moved into the lambda; afterwards `positions` no longer tells how
    // many there were.
    const qsizetype items = positions.size();
    // Captures by value throughout, because from 1000 positions on the body is written later on
    // another thread, when this method has returned and its parameters are gone.
    const auto write = [positions = std::move(positions), totalAsset, totalDebt, totalMarketValue] {
        OrderedJsonObject body;
        // An unset debt or market value keeps its member, as null, whereas unset optional values
        // of a query are left out.
        body.add(QStringLiteral("totalAsset"), totalAsset)
            .addOrNull(QStringLiteral("totalDebt"), totalDebt)
            .addOrNull(QStringLiteral("totalMarketValue"), totalMarketValue)
            .add(QStringLiteral("positions"), positions);
        return body;
    };
    return ApiCall::call<QJsonObject>(
        m_server,
        ApiRequest::post(QStringLiteral("/account/snapshot"))
            .query("accountId", accountId)
            .body(items, write)
            .requireToken(),
        ReplyRule::strictOwn(QStringLiteral("保存快照失败: "), QStringLiteral("保存快照失败")),
        ApiData::object);
}

QCoro::Task<ApiResult<bool>> ApiService::submitTrade(TradeTransaction transaction) const
{
    return ApiCall::call<bool>(
        m_server, ApiRequest::post(QStringLiteral("/stock/trade/buyOrSell")).body(transaction.toJson()),
        ReplyRule::strict(QStringLiteral("提交交易失败: ")), ApiData::succeeded);
}

// The id in the query names the record, and the body carries the fee alone, so no other field of
// the record is sent along.
QCoro::Task<ApiResult<bool>> ApiService::editTradeRecordFee(qint64 id, qint64 totalFee) const
{
    return ApiCall::call<bool>(
        m_server,
        ApiRequest::put(QStringLiteral("/stock/trade/edit"))
            .query("id", id)
            .body(OrderedJsonObject().add(QStringLiteral("totalFee"), totalFee))
            .utf8Text(),
        ReplyRule::strictOwn(QStringLiteral("修改手续费失败: "), QStringLiteral("修改手续费失败")),
        ApiData::succeeded);
}

QCoro::Task<ApiResult<qint64>> ApiService::calculateTradeFee(qint64 accountId, qint64 tradeAmount,
                                                             int tradeType, std::optional<QString> stockCode,
                                                             std::optional<QString> stockName,
                                                             std::optional<int> etfFlag,
                                                             qint64 quantity) const
{
    ApiRequest request = ApiRequest::get(QStringLiteral("/stock/trade/calculateFee"))
                             .query("accountId", accountId)
                             .query("tradeAmount", tradeAmount)
                             .query("tradeType", tradeType);
    // Added on the named request because the conditional helpers use the plain query encoding,
    // while these texts are encoded as components: a blank in a name goes out as "+".
    if (stockCode && !stockCode->isEmpty())
        request.queryComponent("stockCode", *stockCode);
    if (stockName && !stockName->isEmpty())
        request.queryComponent("stockName", *stockName);
    // The two conditions differ: an etfFlag of 0 is sent when set, since queryIfSet tests for
    // presence, while a quantity of 0 or less counts as not given and is left out.
    request.queryIfSet("etfFlag", etfFlag).queryIf(quantity > 0, "quantity", quantity);
    return ApiCall::call<qint64>(m_server, std::move(request),
                                 ReplyRule::strict(QStringLiteral("计算手续费失败: ")), ApiData::integer);
}

// After the recognition limit the caller gets its answer, but the request itself runs on; `cancel`
// is what ends the request.
QCoro::Task<ApiResult<QJsonObject>> ApiService::recognizePositionFromImage(int accountType,
                                                                           QString currencySymbol,
                                                                           QString image,
                                                                           QString imageType,
                                                                           std::shared_ptr<RequestCancel> cancel) const
{
    OrderedJsonObject body;
    body.add(QStringLiteral("image"), image)
        .add(QStringLiteral("imageType"), imageType)
        .add(QStringLiteral("accountType"), accountType)
        .add(QStringLiteral("currencySymbol"), currencySymbol);
    return ApiCall::call<QJsonObject>(
        m_server,
        ApiRequest::post(QStringLiteral("/stock/trade/ai/recognize-position"))
            .body(body)
            .oneShot()
            .waitAtMost(m_timeouts.recognition)
            .cancelledBy(std::move(cancel)),
        ReplyRule::strictOwn(QStringLiteral("AI 识别失败: "), QStringLiteral("AI 识别失败")),
        ApiReaders::requiredObject);
}

// Unlike the recognition of positions, this sends no currency symbol and reads the reply as UTF-8
// whatever its Content-Type says.
QCoro::Task<ApiResult<QJsonObject>> ApiService::recognizeTradeFromImage(int accountType, QString image,
                                                                        QString imageType,
                                                                        std::shared_ptr<RequestCancel> cancel) const
{
    OrderedJsonObject body;
    body.add(QStringLiteral("image"), image)
        .add(QStringLiteral("imageType"), imageType)
        .add(QStringLiteral("accountType"), accountType);
    return ApiCall::call<QJsonObject>(
        m_server,
        ApiRequest::post(QStringLiteral("/stock/trade/ai/recognize-trade"))
            .body(body)
            .utf8Text()
            .oneShot()
            .waitAtMost(m_timeouts.recognition)
            .cancelledBy(std::move(cancel)),
        ReplyRule::strictOwn(QStringLiteral("AI 识别失败: "), QStringLiteral("AI 识别失败")),
        ApiReaders::requiredObject);
}

// The typed text goes out as a URI component, so "A B" becomes A%20B and not A+B.
QCoro::Task<ApiResult<QList<StockSearchResult>>> ApiService::searchStock(qint64 accountId,
                                                                         QString stockStr) const
{
    return ApiCall::call<QList<StockSearchResult>>(
        m_server,
        ApiRequest::get(QStringLiteral("/stock/base/search"))
            .query("accountId", accountId)
            .queryUriComponent("stockStr", stockStr),
        ReplyRule::strict(QStringLiteral("搜索股票失败: ")), ApiData::readableModels<StockSearchResult>);
}

// A missing price is a success without a value, and a refused reply comes out the same way under
// the quiet rule, so a caller has to test the result first and then the optional.
QCoro::Task<ApiResult<std::optional<qint64>>> ApiService::getLatestStockPrice(QString stockCode) const
{
    return ApiCall::call<std::optional<qint64>>(
        m_server,
        ApiRequest::get(QStringLiteral("/stock/base/latestPrice")).queryUriComponent("stockCode", stockCode),
        ReplyRule::quiet(), ApiData::optionalInteger);
}

QCoro::Task<ApiResult<QList<EnlightenmentDirectory>>> ApiService::getEnlightenmentDirectories() const
{
    // The lambda fixes modelList's second argument, since a reader is called with `data` alone.
    return ApiCall::call<QList<EnlightenmentDirectory>>(
        m_server, ApiRequest::get(QStringLiteral("/enlightenment/diary/directory/list")).utf8Text(),
        ReplyRule::strict(QStringLiteral("加载目录失败: ")),
        [](const QJsonValue &data) { return ApiData::modelList<EnlightenmentDirectory>(data, true); });
}

QCoro::Task<ApiResult<qint64>> ApiService::addEnlightenmentDiary(EnlightenmentDiary diary) const
{
    return ApiCall::call<qint64>(
        m_server,
        ApiRequest::post(QStringLiteral("/enlightenment/diary/add")).body(diary.toSaveJson()).utf8Text(),
        ReplyRule::strict(QStringLiteral("新增悟道日记失败: ")), ApiData::integer);
}

// The file part is the only part of the form. The stall limit counts time in which nothing moves,
// so an upload that is slow but steady is not ended by it.
QCoro::Task<ApiResult<QString>> ApiService::uploadDiaryImage(QByteArray bytes, QString fileName) const
{
    return uploadImage(m_server,
                       ApiRequest::post(QStringLiteral("/enlightenment/diary/upload-image"))
                           .multipart({}, {fileName, std::move(bytes)})
                           .oneShot()
                           .abortWhenStalled(m_timeouts.uploadStall));
}

// The platform is the same text that saveReminderSuppress sends, so that reading and saving speak
// of the same client; change the two together.
QCoro::Task<ApiResult<QStringList>> ApiService::getSuppressedReminderTypes(QString date) const
{
    return ApiCall::call<QStringList>(m_server,
                                      ApiRequest::get(QStringLiteral("/reminder/suppress/list"))
                                          .query("date", date)
                                          .query("platform", QStringLiteral("pc"))
                                          .requireToken()
                                          .oneShot()
                                          .waitAtMost(m_timeouts.reminderSuppress),
                                      ReplyRule::silent(), ApiReaders::textsOrEmpty);
}

// Here date and platform are members of the JSON body, while the read above sends them as query
// pairs. Both wait for the same limit.
QCoro::Task<ApiResult<bool>> ApiService::saveReminderSuppress(QString type, QString date) const
{
    OrderedJsonObject body;
    body.add(QStringLiteral("type"), type)
        .add(QStringLiteral("date"), date)
        .add(QStringLiteral("platform"), "pc");
    return ApiCall::call<bool>(m_server,
                               ApiRequest::post(QStringLiteral("/reminder/suppress"))
                                   .body(body)
                                   .requireToken()
                                   .oneShot()
                                   .waitAtMost(m_timeouts.reminderSuppress),
                               ReplyRule::silent(), ApiData::succeeded, false);
}

QCoro::Task<ApiResult<bool>> ApiService::transferInOut(FundTransfer transfer) const
{
    return ApiCall::call<bool>(
        m_server, ApiRequest::post(QStringLiteral("/stock/fund/transferInOut")).body(transfer.toJson()),
        ReplyRule::strict(QStringLiteral("资金转入/转出失败: ")), ApiData::succeeded);
}

QCoro::Task<ApiResult<QJsonObject>> ApiService::importDeliveryOrder(QString filePath, qint64 accountId,
                                                                    bool useAI,
                                                                    std::shared_ptr<RequestCancel> cancel) const
{
    // Read whole before anything is sent, never waiting: a pipe would block the window when opened, a
    // device would be uploaded for ever.
    std::optional<QByteArray> bytes = PlatformPaths::readRegularFile(filePath, maxDeliveryNoteBytes);
    // Whatever kept the file from being read, the user sees one message and nothing is sent; the
    // path goes into the log only.
    if (!bytes) {
        qCDebug(lcDiag).noquote() << "[Api] cannot read" << filePath << "as a delivery note";
        return failWithoutRequest<QJsonObject>(
            ApiError(ApiError::Kind::Transport, QStringLiteral("无法读取要上传的文件")));
    }
    // Form fields are texts, so number and flag are written out: account 3 with recognition
    // switched on gives accountId 3 and useAI true.
    const QList<std::pair<QString, QString>> fields
        = {{QStringLiteral("accountId"), QString::number(accountId)},
           {QStringLiteral("useAI"), useAI ? QStringLiteral("true") : QStringLiteral("false")}};
    // The server is told the file's name without the folder it lies in. The answer is given
    // importReply in place of the service's usual deadline, and parseImportResult checks the
    // summary before a caller sees it.
    return ApiCall::call<QJsonObject>(
        m_server,
        ApiRequest::post(QStringLiteral("/delivery-order/import/new"))
            .multipart(fields, {QFileInfo(filePath).fileName(), std::move(*bytes)})
            .oneShot()
            .abortWhenStalled(m_timeouts.uploadStall)
            .answerWithin(m_timeouts.importReply)
            .cancelledBy(std::move(cancel)),
        ReplyRule::strictOwn(QStringLiteral("导入失败: "), QStringLiteral("导入失败")), parseImportResult);
}

QCoro::Task<ApiResult<QList<QJsonObject>>> ApiService::getDipPlans(qint64 accountId,
                                                                   std::optional<QString> fundCode) const
{
    OrderedJsonObject body;
    body.add(QStringLiteral("accountId"), accountId);
    // An absent and an empty code are treated alike: the member is left out and the plans are
    // asked for by account alone.
    if (fundCode && !fundCode->isEmpty())
        body.add(QStringLiteral("fundCode"), *fundCode);
    return ApiCall::call<QList<QJsonObject>>(
        m_server, ApiRequest::post(QStringLiteral("/fund/dip/list")).body(body).utf8Text(),
        ReplyRule::strictDefault(QStringLiteral("获取定投计划失败: ")), [](const QJsonValue &data) {
            // Data that is not a list is refused, so an empty result means that the server did
            // send an empty list. The lambda's two returns need one common type, hence the
            // ApiResult written out around std::unexpected.
            if (!data.isArray())
                return ApiResult<QList<QJsonObject>>(std::unexpected(ApiData::refusedWithoutData()));
            return ApiData::objectList(data);
        });
}

// Any other text would name another path of the server: it is refused before anything is sent.
QCoro::Task<ApiResult<Unit>> ApiService::dipPlanAction(QString action, qint64 id) const
{
    // The label of an unknown action is the general one, so the message reads 定投计划操作失败: 不支持的操作.
    if (!kDipActions.contains(action)) {
        return failWithoutRequest<Unit>(
            ApiError(ApiError::Kind::Refused, dipActionLabel(action) + QStringLiteral("失败: 不支持的操作")));
    }
    return ApiCall::call<Unit>(m_server,
                               ApiRequest::post(QStringLiteral("/fund/dip/") + ApiRequest::segment(action))
                                   .body(OrderedJsonObject().add(QStringLiteral("id"), id))
                                   .utf8Text(),
                               ReplyRule::strictDefault(dipActionLabel(action) + QStringLiteral("失败: ")),
                               ApiData::nothing);
}

// A refused reply gives an empty list, the same as having no confirmations, while a successful
// reply without its data object is an error.
QCoro::Task<ApiResult<QList<QJsonObject>>> ApiService::getConfirmations() const
{
    return ApiCall::call<QList<QJsonObject>>(m_server,
                                             ApiRequest::get(QStringLiteral("/dashboard/confirmations")),
                                             ReplyRule::quiet(), ApiReaders::confirmations);
}

// The request names account and day but no wanted state; the new state is read from the reply.
// With the quiet rule a refusal also yields a plain number, so a caller that shows the state as
// certain needs AsError.
QCoro::Task<ApiResult<qint64>> ApiService::toggleConfirmation(qint64 accountId, qint64 dateKey,
                                                             Refusal refusal) const
{
    return ApiCall::call<qint64>(m_server,
                                 ApiRequest::post(QStringLiteral("/dashboard/toggleConfirmation"))
                                     .query("accountId", accountId)
                                     .query("dateKey", dateKey),
                                 refusalRule(refusal, QStringLiteral("确认失败: ")), ApiReaders::confirmedFlag);
}

// Year, month and type are passed on as given; no range is checked here.
QCoro::Task<ApiResult<QList<QJsonObject>>> ApiService::getProfitCalendar(qint64 accountId, int year,
                                                                         int month, QString type) const
{
    return ApiCall::call<QList<QJsonObject>>(m_server,
                                             ApiRequest::get(QStringLiteral("/dashboard/profitCalendar"))
                                                 .query("accountId", accountId)
                                                 .query("year", year)
                                                 .query("month", month)
                                                 .query("type", type),
                                             ReplyRule::strict(QStringLiteral("获取盈亏日历失败: ")),
                                             ApiData::objectList);
}

// Gives the server's count of snapshots. A 0 can also mean that the reply named no count, so it
// does not prove that nothing was recalculated.
QCoro::Task<ApiResult<qint64>> ApiService::recalculateSnapshots(qint64 accountId) const
{
    return ApiCall::call<qint64>(
        m_server,
        ApiRequest::post(QStringLiteral("/dashboard/recalculateSnapshots")).query("accountId", accountId),
        ReplyRule::strict(QStringLiteral("重算资产快照失败: ")), ApiReaders::snapshotCount);
}

// buyIndicators and ApiReminderJournal::positions call this without naming a refusal, so another
// default would change what both of them see.
QCoro::Task<ApiResult<QList<QJsonObject>>> ApiService::getPositionsRaw(qint64 accountId,
                                                                       Refusal refusal) const
{
    return ApiCall::call<QList<QJsonObject>>(
        m_server, ApiRequest::post(QStringLiteral("/dashboard/positions")).query("accountId", accountId),
        refusalRule(refusal, QStringLiteral("获取持仓失败: ")), ApiData::objectListOrEmpty);
}

QCoro::Task<QMap<QString, QStringList>>
ApiService::getStockBuyIndicators(qint64 accountId, std::optional<QList<QJsonObject>> positions) const
{
    // The service is copied into the coroutine, so the caller may let go of this one while the
    // positions are still being fetched.
    return buyIndicators(*this, accountId, std::move(positions));
}

// The value sent is a time, although the failure text speaks of days held; turning days into a
// time is up to the caller.
QCoro::Task<ApiResult<Unit>> ApiService::updatePositionFirstBuyTime(qint64 positionId,
                                                                    qint64 firstBuyTime) const
{
    return ApiCall::call<Unit>(m_server,
                               ApiRequest::post(QStringLiteral("/dashboard/position/firstBuyTime"))
                                   .query("positionId", positionId)
                                   .query("firstBuyTime", firstBuyTime),
                               ReplyRule::strict(QStringLiteral("修改持有天数失败: ")), ApiData::nothing);
}

// Only the values that are set go out, and a set 0 is one of them: position 5 with amountHao 0 and
// the rest unset gives positionId=5&amountHao=0. Leaving a value alone and setting it to zero are
// thus different requests.
QCoro::Task<ApiResult<Unit>> ApiService::updateFundPosition(qint64 positionId,
                                                            std::optional<qint64> amountHao,
                                                            std::optional<qint64> pnlHao,
                                                            std::optional<qint64> qtyHao,
                                                            std::optional<qint64> costHao) const
{
    return ApiCall::call<Unit>(m_server,
                               ApiRequest::post(QStringLiteral("/dashboard/position/fundEdit"))
                                   .query("positionId", positionId)
                                   .queryIfSet("amountHao", amountHao)
                                   .queryIfSet("pnlHao", pnlHao)
                                   .queryIfSet("qtyHao", qtyHao)
                                   .queryIfSet("costHao", costHao),
                               ReplyRule::strict(QStringLiteral("保存修改失败: ")), ApiData::nothing);
}

QCoro::Task<ApiResult<QList<Stock>>> ApiService::getAccountStocks(qint64 accountId) const
{
    return ApiCall::call<QList<Stock>>(
        m_server, ApiRequest::get(QStringLiteral("/account/stock/list")).query("accountId", accountId),
        ReplyRule::strict(QStringLiteral("Failed to load stocks: ")),
        [](const QJsonValue &data) { return ApiData::modelList<Stock>(data, false); });
}

// This path calls the account `id`, where the neighbouring operations say `accountId`.
QCoro::Task<ApiResult<QJsonObject>> ApiService::clearAccountData(qint64 accountId) const
{
    return ApiCall::call<QJsonObject>(m_server,
                                      ApiRequest::deleteResource(QStringLiteral("/account/clearData"))
                                          .query("id", accountId)
                                          .requireToken(),
                                      ReplyRule::raw(QStringLiteral("清空数据失败: ")), ApiData::object);
}

// Keeps two cases apart: a refused reply is an error, while a success without data is a result
// holding none, meaning that no snapshot exists.
QCoro::Task<ApiResult<std::optional<QJsonObject>>> ApiService::getPositionSnapshot(qint64 accountId) const
{
    return ApiCall::call<std::optional<QJsonObject>>(
        m_server,
        ApiRequest::get(QStringLiteral("/account/snapshot")).query("accountId", accountId).requireToken(),
        ReplyRule::strict(QStringLiteral("读取持仓快照失败: ")), ApiReaders::optionalObject);
}

// Under the quiet rule a refused reply becomes an empty object, so success alone does not show
// that a user is logged in; the caller has to look at the members.
QCoro::Task<ApiResult<QJsonObject>> ApiService::getCurrentUser() const
{
    return ApiCall::call<QJsonObject>(m_server, ApiRequest::get(QStringLiteral("/user/current")),
                                      ReplyRule::quiet(), ApiData::object);
}

// The form with date filters. It is not bound to a reader, so the destruction of a screen ends it
// only if the service itself was made with readingFor or stoppedBy.
QCoro::Task<ApiResult<QList<QJsonObject>>> ApiService::getTradeRecords(qint64 accountId,
                                                                       std::optional<QString> stockCode,
                                                                       std::optional<QString> startDate,
                                                                       std::optional<QString> endDate,
                                                                       int pageSize, int page) const
{
    return ApiCall::call<QList<QJsonObject>>(
        m_server, tradeListRequest({accountId, stockCode, startDate, endDate, pageSize, page}),
        ReplyRule::strict(kTradeListFailure), ApiReaders::tradeRecords);
}

// Passing the address makes a QPointer of it, which is how tradePageFor can notice that the reader
// is gone; the reference itself is not kept. This form has no date filters.
QCoro::Task<ApiResult<QList<QJsonObject>>> ApiService::getTradeRecords(const QObject &reader,
                                                                       qint64 accountId,
                                                                       std::optional<QString> stockCode,
                                                                       int pageSize, int page) const
{
    return tradePageFor(m_server, &reader,
                        {accountId, std::move(stockCode), std::nullopt, std::nullopt, pageSize, page});
}

QCoro::Task<ApiResult<TradeHistory>> ApiService::getAllTradeRecords(const QObject &reader, qint64 accountId,
                                                                    std::optional<QString> stockCode) const
{
    return allTradePages(m_server, &reader, accountId, std::move(stockCode));
}

// `from` says where to begin: a fresh reading starts with the first page, an earlier one goes on
// at its nextPage. The reading comes back without an ApiResult around it, so the caller has to ask
// the reading itself for a failure.
QCoro::Task<TradePageReading> ApiService::readTradePages(const QObject &reader, qint64 accountId,
                                                         std::optional<QString> stockCode,
                                                         TradePageReading from) const
{
    return tradePagesFrom(m_server, &reader, accountId, std::move(stockCode), std::move(from));
}

QCoro::Task<ApiResult<bool>> ApiService::fundImport(qint64 accountId, QString stockCode, QString stockName,
                                                    QList<OrderedJsonObject> items) const
{
    return ApiCall::call<bool>(m_server,
                               ApiRequest::post(QStringLiteral("/stock/trade/fund/import"))
                                   .body(importBody(accountId, stockCode, stockName, items))
                                   .utf8Text(),
                               ReplyRule::strict(QStringLiteral("基金交易记录导入失败: ")),
                               ApiData::succeeded);
}

QCoro::Task<ApiResult<bool>> ApiService::stockTradeImport(qint64 accountId, QString stockCode,
                                                          QString stockName,
                                                          QList<OrderedJsonObject> items) const
{
    return ApiCall::call<bool>(m_server,
                               ApiRequest::post(QStringLiteral("/stock/trade/stock/import"))
                                   .body(importBody(accountId, stockCode, stockName, items))
                                   .utf8Text(),
                               ReplyRule::strict(QStringLiteral("股票交易记录导入失败: ")),
                               ApiData::succeeded);
}

QCoro::Task<ApiResult<bool>> ApiService::saveFundSnapshot(qint64 accountId,
                                                          QList<OrderedJsonObject> items) const
{
    // The same order as in savePositionSnapshot: count first, then move the list into a lambda
    // that owns all it uses, since from 1000 items on it runs on a worker.
    const qsizetype count = items.size();
    const auto write = [accountId, items = std::move(items)] {
        OrderedJsonObject body;
        body.add(QStringLiteral("accountId"), accountId).add(QStringLiteral("items"), items);
        return body;
    };
    return ApiCall::call<bool>(m_server,
                               ApiRequest::post(QStringLiteral("/stock/trade/fund/snapshot")).body(count, write),
                               ReplyRule::strict(QStringLiteral("保存基金快照失败: ")), ApiData::succeeded);
}

QCoro::Task<ApiResult<QList<StockSearchResult>>> ApiService::searchFund(qint64 accountId,
                                                                        QString stockStr) const
{
    return ApiCall::call<QList<StockSearchResult>>(
        m_server,
        ApiRequest::get(QStringLiteral("/stock/base/fund/search"))
            .query("accountId", accountId)
            .queryUriComponent("stockStr", stockStr),
        ReplyRule::strict(QStringLiteral("搜索基金失败: ")),
        [](const QJsonValue &data) { return ApiData::modelList<StockSearchResult>(data, false); });
}

QCoro::Task<ApiResult<QList<QJsonObject>>> ApiService::getKLineData(QString stockCode, int limit) const
{
    return kLineData(m_server, std::move(stockCode), limit);
}

// None can mean two things: the data says that there is no net value for the day, or the server
// refused the request.
QCoro::Task<ApiResult<std::optional<QJsonObject>>> ApiService::getFundNav(QString code, qint64 date) const
{
    return ApiCall::call<std::optional<QJsonObject>>(m_server,
                                                     ApiRequest::get(QStringLiteral("/stock/base/fund/nav"))
                                                         .query("code", code)
                                                         .query("date", date)
                                                         .requireToken(),
                                                     ReplyRule::quiet(), ApiReaders::fundNav);
}

// A fund without a portfolio is a success with an empty `list`, so a caller can go straight
// through the rows; a refusal is still an error.
QCoro::Task<ApiResult<QJsonObject>> ApiService::getFundPortfolio(QString code) const
{
    return ApiCall::call<QJsonObject>(
        m_server, ApiRequest::get(QStringLiteral("/stock/base/fund/portfolio")).query("code", code),
        ReplyRule::strict(QStringLiteral("获取基金持仓失败: ")), ApiReaders::fundPortfolio);
}

// Names no account, unlike hasTodayReview, which asks the same path for one. A refused reply comes
// out as none, like a day without a review.
QCoro::Task<ApiResult<std::optional<QJsonObject>>> ApiService::getTodayReviewMarket() const
{
    // Fixed before the request goes out, so a reply that arrives after midnight is still searched
    // for the day it was asked for.
    const qint64 today = todayKey();
    return ApiCall::call<std::optional<QJsonObject>>(
        m_server, ApiRequest::post(QStringLiteral("/dashboard/reviewDiaries")), ReplyRule::quiet(),
        [today](const QJsonValue &data) { return ApiReaders::reviewOfDay(data, today); });
}

// Strict where getTodayReviewMarket is quiet: a refused reply must not come out as false, which
// would claim that today's review is still to be written.
QCoro::Task<ApiResult<bool>> ApiService::hasTodayReview(qint64 accountId) const
{
    const qint64 today = todayKey();
    return ApiCall::call<bool>(
        m_server, ApiRequest::post(QStringLiteral("/dashboard/reviewDiaries")).query("accountId", accountId),
        ReplyRule::strict(QStringLiteral("查询今日复盘失败: ")), [today](const QJsonValue &data) -> ApiResult<bool> {
            // The entry itself is not needed, only whether one was found; a list that cannot be
            // read stays an error and does not become false.
            const ApiResult<std::optional<QJsonObject>> review = ApiReaders::reviewOfDay(data, today);
            if (!review)
                return std::unexpected(review.error());
            return review->has_value();
        });
}

// The number of suggestions decides whether the body is written at once or on a worker. As the
// writer may run after this method has returned, it holds its own copy of the diary.
QCoro::Task<ApiResult<qint64>> ApiService::addReviewLog(ReviewDiary diary) const
{
    return ApiCall::call<qint64>(
        m_server,
        ApiRequest::post(QStringLiteral("/review/log/add"))
            .body(diary.stockSuggestions.size(), [diary] { return reviewBody(diary); }),
        ReplyRule::strict(QStringLiteral("Failed to add review log: ")), ApiReaders::wholeNumber);
}

// The record is named by the id in the path alone; reviewBody leaves out the diary's own id, so
// the two cannot disagree.
QCoro::Task<ApiResult<Unit>> ApiService::updateReviewLog(qint64 id, ReviewDiary diary) const
{
    return ApiCall::call<Unit>(m_server,
                               ApiRequest::put(idSegment(QStringLiteral("/review/log/update/"), id))
                                   .body(diary.stockSuggestions.size(), [diary] { return reviewBody(diary); }),
                               ReplyRule::strict(QStringLiteral("修改复盘日记失败: ")), ApiData::nothing);
}

// Nothing here trims the name or turns away an empty one.
QCoro::Task<ApiResult<qint64>> ApiService::addEnlightenmentDirectory(QString name) const
{
    return ApiCall::call<qint64>(m_server,
                                 ApiRequest::post(QStringLiteral("/enlightenment/diary/directory/add"))
                                     .body(OrderedJsonObject().add(QStringLiteral("name"), name))
                                     .utf8Text(),
                                 ReplyRule::strict(QStringLiteral("新增目录失败: ")), ApiData::integer);
}

// Deleting is a POST with the id as the last part of the path, for directories and diaries alike,
// not a DELETE request.
QCoro::Task<ApiResult<Unit>> ApiService::deleteEnlightenmentDirectory(qint64 id) const
{
    return ApiCall::call<Unit>(
        m_server,
        ApiRequest::post(idSegment(QStringLiteral("/enlightenment/diary/directory/delete/"), id)).utf8Text(),
        ReplyRule::strict(QStringLiteral("删除目录失败: ")), ApiData::nothing);
}

QCoro::Task<ApiResult<QList<EnlightenmentDiary>>> ApiService::getEnlightenmentDiaries() const
{
    return ApiCall::call<QList<EnlightenmentDiary>>(
        m_server, ApiRequest::get(QStringLiteral("/enlightenment/diary/list")).utf8Text(),
        ReplyRule::strict(QStringLiteral("加载悟道日记失败: ")),
        [](const QJsonValue &data) { return ApiData::modelList<EnlightenmentDiary>(data, true); });
}

// The body is written by the same toSaveJson as for a new diary; what makes this an update is the
// PUT and the id in the path.
QCoro::Task<ApiResult<Unit>> ApiService::updateEnlightenmentDiary(qint64 id, EnlightenmentDiary diary) const
{
    return ApiCall::call<Unit>(m_server,
                               ApiRequest::put(idSegment(QStringLiteral("/enlightenment/diary/update/"), id))
                                   .body(diary.toSaveJson())
                                   .utf8Text(),
                               ReplyRule::strict(QStringLiteral("修改悟道日记失败: ")), ApiData::nothing);
}

QCoro::Task<ApiResult<Unit>> ApiService::deleteEnlightenmentDiary(qint64 id) const
{
    return ApiCall::call<Unit>(
        m_server, ApiRequest::post(idSegment(QStringLiteral("/enlightenment/diary/delete/"), id)).utf8Text(),
        ReplyRule::strict(QStringLiteral("删除悟道日记失败: ")), ApiData::nothing);
}

// States the wanted state, so sending the same request twice asks for the same thing. The reply is
// read as a list of diaries, with the same reader settings as getEnlightenmentDiaries.
QCoro::Task<ApiResult<QList<EnlightenmentDiary>>> ApiService::pinEnlightenmentDiary(qint64 id,
                                                                                    bool pinned) const
{
    OrderedJsonObject body;
    body.add(QStringLiteral("id"), id).add(QStringLiteral("pinned"), pinned);
    return ApiCall::call<QList<EnlightenmentDiary>>(
        m_server, ApiRequest::post(QStringLiteral("/enlightenment/diary/pin")).body(body).utf8Text(),
        ReplyRule::strict(QStringLiteral("置顶操作失败: ")),
        [](const QJsonValue &data) { return ApiData::modelList<EnlightenmentDiary>(data, true); });
}

// The addresses go out together in one request, so there is one outcome for them all and none for
// a single picture.
QCoro::Task<ApiResult<Unit>> ApiService::deleteDiaryImages(QStringList urls) const
{
    return ApiCall::call<Unit>(
        m_server,
        ApiRequest::post(QStringLiteral("/enlightenment/diary/delete-images"))
            .body(OrderedJsonObject().add(QStringLiteral("urls"), urls))
            .utf8Text(),
        ReplyRule::strictOwn(QStringLiteral("删除图片失败: "), QStringLiteral("删除图片失败")),
        ApiData::nothing);
}

// A refused reply reads as having no conditions, whereas a successful one whose data is not a list
// is an error.
QCoro::Task<ApiResult<QList<TradeCondition>>> ApiService::getTradeConditions() const
{
    return ApiCall::call<QList<TradeCondition>>(m_server,
                                                ApiRequest::get(QStringLiteral("/trade/condition/list")),
                                                ReplyRule::quiet(), ApiReaders::tradeConditions);
}

// The caller builds the whole body; nothing is added to it or checked here.
QCoro::Task<ApiResult<QJsonObject>> ApiService::addDividend(OrderedJsonObject dividend) const
{
    return ApiCall::call<QJsonObject>(
        m_server, ApiRequest::post(QStringLiteral("/stock/dividend/add")).body(dividend).requireToken(),
        ReplyRule::raw(QStringLiteral("录入除权失败: ")), ApiData::object);
}

// Lenient twice over: a refused reply and data that is not a list both read as no dividends, so an
// empty result does not prove that there are none.
QCoro::Task<ApiResult<QList<QJsonObject>>> ApiService::getDividendList(qint64 positionId) const
{
    return ApiCall::call<QList<QJsonObject>>(
        m_server,
        ApiRequest::get(idSegment(QStringLiteral("/stock/dividend/list/"), positionId)).requireToken(),
        ReplyRule::quiet(), ApiReaders::objectListIfList);
}

QCoro::Task<ApiResult<QJsonObject>> ApiService::clearDeliveryOrderRecords(qint64 accountId) const
{
    return ApiCall::call<QJsonObject>(
        m_server,
        ApiRequest::deleteResource(QStringLiteral("/delivery-order/clear")).query("accountId", accountId),
        ReplyRule::strictOwn(QStringLiteral("清理失败: "), QStringLiteral("清理失败")), ApiData::object);
}

QCoro::Task<ApiResult<qint64>> ApiService::saveDipPlan(OrderedJsonObject plan) const
{
    return ApiCall::call<qint64>(
        m_server, ApiRequest::post(QStringLiteral("/fund/dip/save")).body(plan).utf8Text(),
        ReplyRule::strictDefault(QStringLiteral("保存定投计划失败: ")), [](const QJsonValue &data) {
            // A success without data is refused before the number is read, so that it cannot pass
            // for a saved plan.
            if (ApiData::isAbsent(data))
                return ApiResult<qint64>(std::unexpected(ApiData::refusedWithoutData()));
            return ApiData::integer(data);
        });
}

// Builds a new summary out of checked members, so whatever else the server sent is dropped. A
// missing member gets a default, while one of the wrong type fails the whole result. From
// {successCount: 3} come the broker 未知, the counts 0, 3, 0 and 0 in the order below, and an empty
// list of warnings.
ApiResult<QJsonObject> ApiService::parseImportResult(const QJsonValue &data)
{
    // One error for every way in which the summary can be wrong, so the user sees the same message
    // each time.
    const ApiError unreadable(ApiError::Kind::Conversion, QStringLiteral("导入结果无法读取"));
    QJsonValue summary = data;
    // The summary may come as an object or as JSON text of one. Text is unpacked once; if it holds
    // another text, the object check below fails it.
    if (data.isString()) {
        const std::expected<QJsonValue, QString> parsed = JsonParser::parse(data.toString());
        if (!parsed)
            return std::unexpected(unreadable);
        summary = *parsed;
    }
    if (!summary.isObject())
        return std::unexpected(unreadable);
    const QJsonObject source = summary.toObject();

    QJsonObject result;
    const QJsonValue broker = source.value(QStringLiteral("detectedBroker"));
    // A missing broker is allowed and becomes 未知 below; a broker that is, say, a number is not.
    if (!ApiData::isAbsent(broker) && !broker.isString())
        return std::unexpected(unreadable);
    result.insert(QStringLiteral("detectedBroker"),
                  broker.isString() ? broker.toString() : QStringLiteral("未知"));
    for (const QString &key : {QStringLiteral("totalCount"), QStringLiteral("successCount"),
                              QStringLiteral("skippedCount"), QStringLiteral("failCount")}) {
        const QJsonValue count = source.value(key);
        const std::optional<qint64> whole = JsonValues::integer(count);
        // A count that is there but gives no whole number fails the result, so that a damaged
        // figure is not shown as 0; a missing count does go on as 0.
        if (!ApiData::isAbsent(count) && !whole)
            return std::unexpected(unreadable);
        result.insert(key, whole.value_or(0));
    }
    const QJsonValue givenWarnings = source.value(QStringLiteral("warnings"));
    if (!ApiData::isAbsent(givenWarnings) && !givenWarnings.isArray())
        return std::unexpected(unreadable);
    // toArray gives an empty array when the warnings are missing, so the loop then does nothing.
    // One element that is not a text fails the result, which lets callers use the warnings as
    // texts without testing them.
    for (const QJsonValue &warning : givenWarnings.toArray()) {
        if (!warning.isString())
            return std::unexpected(unreadable);
    }
    // The member is always present in the result, as an empty list when the server sent none.
    result.insert(QStringLiteral("warnings"), givenWarnings.isArray() ? givenWarnings : QJsonArray());
    return result;
}

// Names an action in failure messages: pause gives 暂停定投失败: and the reason. A new action has to be
// entered here and in kDipActions; missing here it gets the general label, missing there it is
// refused.
QString ApiService::dipActionLabel(const QString &action)
{
    if (action == QStringLiteral("delete"))
        return QStringLiteral("删除定投计划");
    if (action == QStringLiteral("pause"))
        return QStringLiteral("暂停定投");
    if (action == QStringLiteral("resume"))
        return QStringLiteral("恢复定投");
    if (action == QStringLiteral("paid"))
        return QStringLiteral("记期已投");
    return QStringLiteral("定投计划操作");
}

// Gives the editor an upload and a remove function, each holding its own copy of this service, so
// both still work when the service itself is gone. The copy includes the stops, so a picture on
// its way ends with the screen if this service was made for one.
DiaryImageServer ApiService::diaryImageServer() const
{
    return {.upload = [api = *this](QByteArray bytes, QString fileName) {
                return uploadForEditor(api, std::move(bytes), std::move(fileName));
            },
            .remove = [api = *this](QStringList urls) { return removeForEditor(api, std::move(urls)); }};
}
