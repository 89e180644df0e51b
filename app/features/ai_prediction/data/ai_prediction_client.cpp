/*
 * Turns calls for forecasts into HTTP requests to one configured service, and its replies into
 * typed values or errors. The constructor settles the origin, the token and the TLS settings; the
 * request methods then build a path and perhaps a body and hand them to call() with a reader
 * function. call() refuses an unusable setup, sends within time and size limits, turns transport
 * failures and any status but 200 into errors, and has the body decoded, parsed and passed to the
 * reader. A reader that looks at single fields asks AiReplyReader for an error before it gives out
 * its value.
 */
#include "features/ai_prediction/data/ai_prediction_client.h"

#include "core/config/app_config.h"
#include "core/errors/error_handler.h"
#include "core/network/http_transport.h"
#include "core/network/json_parser.h"
#include "core/network/network_managers.h"
#include "core/network/network_utils.h"
#include "core/network/ordered_json_object.h"
#include "core/network/reply_reading.h"
#include "core/network/reply_text.h"
#include "core/network/written_json.h"
#include "core/utils/diagnostics.h"
#include "core/utils/peer_text.h"
#include "features/ai_prediction/data/ai_reply_reader.h"
#include "domain/entities/market_code.h"

#include <QNetworkAccessManager>
#include <QStringDecoder>
#include <QUrl>

namespace {

const QString https = QStringLiteral("https");

// The configured address: an http or https URL with a host.
QUrl serviceUrl(const QString &address)
{
    // Blanks around the configured address are forgiven, malformed characters inside it are not.
    // An empty URL stands for refusal, and the callers test for it.
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QStringLiteral("http") && scheme != https))
        return {};
    return url;
}

// Every call carries the bearer token: plain http may only reach this machine itself.
bool isSafe(const QUrl &url)
{
    return url.scheme().toLower() == https || NetworkUtils::isLoopbackHost(url.host());
}

// Scheme, host, port and any path prefix of the configured address, without a trailing slash; empty
// when the address cannot be used or is not safe.
QString originOf(const QString &address)
{
    QUrl url = serviceUrl(address);
    if (url.isEmpty() || !isSafe(url))
        return {};
    const QString scheme = url.scheme().toLower();
    // port() is -1 when the address names none. Only http gets the service's own default port;
    // https without a port stays on the standard one.
    if (scheme == QStringLiteral("http") && url.port() < 0)
        url.setPort(AiPredictionClient::defaultPort);
    url.setQuery(QString());
    url.setFragment(QString());
    QString origin = url.toString(QUrl::FullyEncoded);
    // The request paths start with a slash, so one left here would be doubled. An address of http,
    // a loopback host and "/api/?x=1" ends up as http, that host, the default port and "/api".
    while (origin.endsWith(u'/'))
        origin.chop(1);
    return origin;
}

// Encodes a value so that it stays one piece of the path: "a/b" becomes "a%2Fb". Dots are left as
// they are, which is why isUsableTaskId() has to refuse "." and "..".
QByteArray segment(const QString &value)
{
    return QUrl::toPercentEncoding(value);
}

// The reply's text by its content type: JSON without a charset is UTF-8, a named charset is used as
// named, anything else is Latin-1. Bytes that the named charset cannot read give none.
std::optional<QString> replyText(const QByteArray &body, const QByteArray &contentType)
{
    const QByteArray charset = ReplyText::charset(contentType);
    if (charset.isEmpty()) {
        if (ReplyText::mimeType(contentType) == "application/json")
            return ReplyText::utf8(body);
        return QString::fromLatin1(body);
    }
    if (charset == "us-ascii" || charset == "ascii")
        return ReplyText::byContentType(body, contentType);
    // Stateless makes a character cut off at the end of the body an error; otherwise the decoder
    // would keep its bytes for a next call that never comes.
    QStringDecoder decoder(charset.constData(), QStringDecoder::Flag::Stateless);
    if (!decoder.isValid())
        return std::nullopt;
    QString text = decoder.decode(body);
    // The error flag is only meaningful after decoding, so the text is made first and dropped if a
    // byte did not fit.
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// The readers of the reply objects, run where the reply is read (a worker for a large one): pure.

AiResult<AiPredictionClient::Preload> preloadOf(const WrittenJson &reply)
{
    AiReplyReader reader(reply);
    AiPredictionClient::Preload preload;
    const std::optional<WrittenJson> data = reader.object("data");
    // The error is tested before the value, since an empty optional alone does not tell a "data"
    // that is absent from one that cannot be read. Absent is a valid reply and leaves hasData
    // unset.
    if (const auto &error = reader.error())
        return std::unexpected(AiServiceError::unreadable(*error));
    if (data) {
        preload.hasData = true;
        preload.prediction = AiReplyReader(*data).value("prediction");
    }
    return preload;
}

AiResult<AiPredictionClient::Accepted> acceptedOf(const WrittenJson &reply)
{
    AiReplyReader reader(reply);
    AiPredictionClient::Accepted accepted;
    // text() falls back to an empty string, so a missing id and an empty one would look alike
    // later. Noting the presence here lets the two give different messages.
    const bool hasTaskId = reader.has("task_id");
    accepted.taskId = reader.text("task_id", QString());
    accepted.status = reader.text("status", QStringLiteral("queued"));
    accepted.queuePosition = reader.integer("queue_position", 0);
    // The service's own words go into the dialog's labels.
    accepted.message = PeerText::bounded(reader.text("message", QStringLiteral("已加入推演队列")));
    // One test after the last field is enough, because the reader keeps the error while the later
    // fields are read.
    if (const auto &error = reader.error())
        return std::unexpected(AiServiceError::unreadable(*error));
    // A task that is not done has to be asked about again, and taskStatus() would refuse a bad id,
    // so it is rejected here already. A reply without a status counts as queued and needs an id
    // too.
    if (accepted.status != QStringLiteral("done")) {
        if (!hasTaskId)
            return std::unexpected(AiServiceError::unreadable(QStringLiteral("推演服务的回复缺少 task_id")));
        if (!AiPredictionClient::isUsableTaskId(accepted.taskId))
            return std::unexpected(AiServiceError::unreadable(QStringLiteral("推演服务返回的 task_id 无效")));
    }
    return accepted;
}

AiResult<AiPredictionClient::TaskState> taskStateOf(const WrittenJson &reply)
{
    AiReplyReader reader(reply);
    AiPredictionClient::TaskState state;
    state.status = reader.text("status", QString());
    state.queuePosition = reader.integer("queue_position", 0);
    state.totalPending = reader.integer("total_pending", 0);
    state.processingNow = reader.textsOf("processing_now");
    state.message = PeerText::bounded(reader.text("message", QString()));
    // The result is read for a done task and the error text for a failed one. With any other
    // status these fields are not looked at, so odd content in them cannot spoil the reply.
    if (state.status == QStringLiteral("done"))
        state.predictionResult = reader.value("prediction_result");
    if (state.status == QStringLiteral("failed"))
        state.error = PeerText::bounded(reader.text("error", QStringLiteral("未知错误")));
    if (const auto &error = reader.error())
        return std::unexpected(AiServiceError::unreadable(*error));
    return state;
}

AiResult<AiPredictionClient::Forecast> forecastOf(const WrittenJson &reply)
{
    // The whole reply is the forecast. replyValueOf() has already made sure that it is an object,
    // so toObject() loses nothing.
    return AiPredictionClient::Forecast{reply.toJsonValue().toObject()};
}

// The report's reply is taken as it comes: nothing of it is used.
struct Reported
{
};

AiResult<Reported> reportedOf(const WrittenJson &)
{
    return Reported{};
}

// The reply object of a call with status 200, read by `read`.
template <typename Value>
AiResult<Value> replyValueOf(const RawReply &reply, AiResult<Value> (*read)(const WrittenJson &))
{
    const std::optional<QString> text = replyText(reply.body, reply.header("Content-Type"));
    if (!text)
        return std::unexpected(AiServiceError::unreadable(QStringLiteral("推演服务的回复无法按其字符集读取")));
    const std::expected<WrittenJson, QString> json = JsonParser::parseWritten(*text);
    if (!json || !json->isObject())
        return std::unexpected(AiServiceError::unreadable(QStringLiteral("推演服务的回复不是 JSON 对象")));
    return read(*json);
}

} // namespace

AiPredictionClient::AiPredictionClient()
    : AiPredictionClient(AppConfig::current())
{
}

// m_unsafe is worked out from m_origin, so m_origin must be declared before it in the class. Plain
// http to another machine parses but yields no origin, which sets the flag. A blank or malformed
// address yields neither and leaves it unset, so call() reports the service as not configured.
AiPredictionClient::AiPredictionClient(const AppConfig &config)
    : m_origin(originOf(config.aiBaseUrl))
    , m_token(config.aiToken)
    , m_unsafe(!serviceUrl(config.aiBaseUrl).isEmpty() && m_origin.isEmpty())
{
    if (m_origin.startsWith(https + u':'))
        m_ssl = config.sslConfiguration();
}

bool AiPredictionClient::isConfigured() const
{
    return !m_origin.isEmpty() && !m_token.isEmpty();
}

QString AiPredictionClient::symbolOf(const QString &stockCode)
{
    return MarketCode::digits(stockCode);
}

// The id comes from the service and becomes the last piece of a request path. "." and ".." would
// be resolved as path steps and lead to another address, and the four characters separate the
// parts of a URL or path.
bool AiPredictionClient::isUsableTaskId(const QString &taskId)
{
    if (taskId.isEmpty() || taskId == QStringLiteral(".") || taskId == QStringLiteral(".."))
        return false;
    for (const QChar c : {u'/', u'\\', u'?', u'#'}) {
        if (taskId.contains(c))
            return false;
    }
    return true;
}

QCoro::Task<AiResult<AiPredictionClient::Preload>> AiPredictionClient::preload(QString market, QString symbol,
                                                                               Wait wait) const
{
    const QByteArray path = "/preload/" + segment(market) + '/' + segment(symbol);
    // The task is handed on without waiting here. call() takes its arguments by value, so they
    // live on in its own frame after this function has returned.
    return call<Preload>("GET", path, std::nullopt, wait, &preloadOf);
}

QCoro::Task<AiResult<AiPredictionClient::Batch>> AiPredictionClient::batchPredict(QStringList symbols,
                                                                                  Wait wait) const
{
    const QByteArray body
        = OrderedJsonObject().add(QStringLiteral("symbols"), symbols).add(QStringLiteral("priority"), "low").toJson();
    return call<Batch>("POST", "/batch_predict", body, wait, &AiPredictionClient::batchOf);
}

AiResult<AiPredictionClient::Batch> AiPredictionClient::batchOf(const WrittenJson &reply)
{
    AiReplyReader reader(reply);
    const std::optional<WrittenJson> results = reader.object("results");
    if (const auto &error = reader.error())
        return std::unexpected(AiServiceError::unreadable(*error));
    Batch batch;
    // A reply without "results" is not an error and gives an empty batch.
    if (results) {
        for (const auto &[symbol, forecast] : results->members())
            batch.results.append({symbol, forecast.toJsonValue()});
    }
    return batch;
}

QCoro::Task<AiResult<AiPredictionClient::Accepted>> AiPredictionClient::predictAsync(QString symbol, QString market,
                                                                                     bool forceRefresh) const
{
    // forceRefresh goes out under two names, force_refresh and skip_cache, which therefore always
    // agree. This call asks for high priority, batchPredict() for low.
    const QByteArray body = OrderedJsonObject()
                                .add(QStringLiteral("symbol"), symbol)
                                .add(QStringLiteral("market"), market)
                                .add(QStringLiteral("force_refresh"), forceRefresh)
                                .add(QStringLiteral("priority"), "high")
                                .add(QStringLiteral("skip_cache"), forceRefresh)
                                .toJson();
    return call<Accepted>("POST", "/predict_async", body, predictAsyncWait, &acceptedOf);
}

QCoro::Task<AiResult<AiPredictionClient::TaskState>> AiPredictionClient::taskStatus(QString taskId) const
{
    // Checked before the path is built, so a bad id costs no request.
    if (!isUsableTaskId(taskId))
        co_return std::unexpected(AiServiceError::failure(QStringLiteral("任务编号无效，未发出查询")));
    co_return co_await call<TaskState>("GET", "/task/" + segment(taskId), std::nullopt, taskWait, &taskStateOf);
}

QCoro::Task<AiResult<AiPredictionClient::Forecast>> AiPredictionClient::fetchAndPredict(QString symbol,
                                                                                        QString market) const
{
    const QByteArray body
        = OrderedJsonObject().add(QStringLiteral("symbol"), symbol).add(QStringLiteral("market"), market).toJson();
    return call<Forecast>("POST", "/fetch_and_predict", body, fetchAndPredictWait, &forecastOf);
}

// The outcome is dropped: a failed report shows up at most in the debug log that call() writes,
// and the caller cannot tell it from a good one. An empty list is reported as well.
QCoro::Task<> AiPredictionClient::reportPositions(QList<HeldSymbol> positions) const
{
    QList<OrderedJsonObject> rows;
    for (const HeldSymbol &position : positions) {
        rows.append(OrderedJsonObject()
                        .add(QStringLiteral("symbol"), position.symbol)
                        .add(QStringLiteral("market"), position.market));
    }
    const QByteArray body = OrderedJsonObject().add(QStringLiteral("positions"), rows).toJson();
    co_await call<Reported>("POST", "/positions/report", body, reportWait, &reportedOf);
}

// The client must outlive the returned task, because withoutToken() still reads m_token after the
// wait.
template <typename Value>
QCoro::Task<AiResult<Value>> AiPredictionClient::call(QByteArray method, QByteArray path,
                                                      std::optional<QByteArray> body, Wait wait,
                                                      Read<Value> read) const
{
    // This test comes first because a refused address also leaves the origin empty. The other way
    // round, the user would read "not configured" and miss the real reason.
    if (m_unsafe)
        co_return std::unexpected(AiServiceError::unsafeAddress());
    if (!isConfigured())
        co_return std::unexpected(AiServiceError::failure(QStringLiteral("推演服务未配置")));
    TransportRequest request;
    request.method = method;
    // Origin and path are both percent-encoded already, so they are joined as bytes and parsed as
    // encoded text. Encoding them again would turn "%2F" into "%252F".
    request.url = QUrl::fromEncoded(m_origin.toUtf8() + path, QUrl::StrictMode);
    request.headers = {{"Authorization", "Bearer " + m_token.toUtf8()}};
    if (body) {
        request.headers.append(TransportRequest::Header{"Content-Type", "application/json"});
        request.body = std::move(body);
    }
    request.connectTimeout = wait;
    request.receiveTimeout = wait;
    // The caller stops waiting at `wait`; the request may run on a while for the service to finish what
    // it started, but not for as long as a service that sends a byte now and then would keep it.
    request.replyDeadline = 2 * wait;
    // No redirect is followed, so the bearer token is not carried on to an address that a reply
    // names.
    request.maxRedirects = 0;
    request.maxReplyBytes = maxReplyBytes;
    request.maxReplyItems = maxReplyItems;
    request.maxReplyObjects = maxReplyObjects;
    request.sslConfiguration = m_ssl;
    // A manager of its own, released once the request has really ended, also after the wait ran out.
    std::shared_ptr<QNetworkAccessManager> manager = NetworkManagers::make();
    // The reference is taken before the pointer moves into the closure, which leaves `manager`
    // empty. The object itself stays alive because the closure holds it.
    QNetworkAccessManager &sending = *manager;
    // The function does nothing when called; it exists to own the manager, which goes when the
    // last copy of the closure is destroyed.
    std::function<void()> settled = [held = std::move(manager)] {};
    QCoro::Task<TransportResult> sent = HttpTransport::sendWithin(sending, std::move(request), wait, std::move(settled));
    TransportResult reply = co_await sent;
    if (!reply) {
        // The request has been moved away by now, so the log uses the method and path given to
        // call(). The transport's message could quote the token, which is masked first.
        qCDebug(lcDiag).noquote() << "[AI]" << method << path << "failed:" << withoutToken(reply.error().message);
        if (reply.error().kind == TransportError::Kind::ReplyTooLarge)
            co_return std::unexpected(AiServiceError::unreadable(QStringLiteral("推演服务的回复超过大小上限")));
        co_return std::unexpected(AiServiceError::failure(ErrorHandler::transportMessage(reply.error())));
    }
    // Other success codes such as 204 count as errors too, since the readers need a body with a
    // JSON object.
    if (reply->status != 200) {
        qCDebug(lcDiag).noquote() << "[AI]" << method << path << "answered status" << reply->status;
        co_return std::unexpected(AiServiceError::ofStatus(reply->status));
    }
    // The size is taken before the reply moves into the closure. That closure owns the reply and a
    // plain function pointer and does not touch this object, so it can run on a worker thread.
    const qsizetype bytes = reply->body.size();
    QCoro::Task<AiResult<Value>> reading
        = ReplyReading::read(bytes, [reply = std::move(*reply), read] { return replyValueOf(reply, read); });
    co_return co_await reading;
}

QString AiPredictionClient::withoutToken(QString text) const
{
    // Replacing an empty string would put "***" around every character, so without a token the
    // text stays as it is.
    if (!m_token.isEmpty())
        text.replace(m_token, QStringLiteral("***"));
    return text;
}
