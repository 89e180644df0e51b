/*
 * Talks to the condition endpoints over HTTP and turns replies into models or exceptions. Each
 * operation goes through send(), which adds the token, limits time and size, parses the body and
 * returns status, object and byte count. Listing and adding then take their result from dataOf(),
 * while updating and deleting need only the verdict of checkChange(). Refusals and time-outs are
 * raised as Failure, unreadable or oversized replies as DataFormatError, and other transport
 * errors as std::runtime_error.
 */
#include "features/condition/data/datasources/condition_remote_data_source_impl.h"

#include "core/config/app_config.h"
#include "core/errors/error_handler.h"
#include "core/errors/failure.h"
#include "core/network/reply_owner.h"
#include "core/network/reply_reading.h"
#include "core/network/reply_size_limit.h"
#include "core/network/session_rejection.h"
#include "core/network/transport_error.h"
#include "core/utils/ends_at_exit.h"
#include "core/utils/storage_utils.h"
#include "data/models/data_format_error.h"
#include "data/models/json_reader.h"
#include "data/models/tolerant_list.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTimer>

#include <memory>
#include <stdexcept>
#include <utility>

namespace {

// The HTTP status and the `code` inside the body are separate verdicts that share a success value.
// A reply with status 200 and code 500 is a refusal.
constexpr int statusOk = 200;
constexpr int codeOk = 200;

// A body that is no JSON object cannot be read.
QJsonObject decodedObject(const std::optional<QJsonObject> &object)
{
    if (!object)
        throw DataFormatError(ErrorHandler::unreadableReplyMessage());
    return *object;
}

// A reply's body, as the conditions client reads it, unless it holds more values than the client's bounds.
struct ConditionReplyBody
{
    // Kept apart from a missing object because the outcomes differ: exceeding the bounds fails in
    // send(), while an unparsable body is left for the caller to judge together with the status.
    bool overTheBounds = false;
    std::optional<QJsonObject> object;
};

ConditionReplyBody conditionReplyBody(const QByteArray &body, qint64 maxItems, qint64 maxObjects)
{
    // Counted on the raw bytes before parsing, so a body over the bounds is never built into a
    // document.
    if (ReplySizeLimit::holdsMoreThan(body, maxItems, maxObjects))
        return {true, std::nullopt};
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return {};
    return {false, document.object()};
}

std::optional<int> codeOf(const QJsonObject &reply)
{
    const auto code = JsonReader::integerOf(reply.value(QLatin1String("code")));
    if (!code)
        return std::nullopt;
    return static_cast<int>(*code);
}

// The reply's `msg`; DataFormatError when it is there but no text, or missing without a fallback.
QString messageOf(const QJsonObject &reply, const std::optional<QString> &fallback)
{
    JsonReader envelope(reply, "reply");
    const QString msg = fallback ? envelope.textOr("msg", *fallback) : envelope.text("msg");
    return DataFormatError::valueOf(envelope.result(msg));
}

QNetworkRequest requestFor(const QUrl &url, const std::optional<QString> &token,
                           std::chrono::milliseconds timeout)
{
    QNetworkRequest request(url);
    request.setRawHeader("Content-Type", "application/json");
    // Without a stored token the request goes out with no Authorization header rather than with an
    // empty one.
    if (token && !token->isEmpty())
        request.setRawHeader("Authorization", "Bearer " + token->toUtf8());
    request.setTransferTimeout(static_cast<int>(timeout.count()));
    const QList<QSslCertificate> extraAuthorities = AppConfig::current().extraCaCertificates();
    if (!extraAuthorities.isEmpty()) {
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        // Added to the default authorities, which stay in force.
        ssl.addCaCertificates(extraAuthorities);
        request.setSslConfiguration(ssl);
    }
    return request;
}

bool timedOut(QNetworkReply::NetworkError error)
{
    // The transfer time-out aborts the reply, which Qt reports as cancelled.
    return error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError;
}

} // namespace

ConditionRemoteDataSourceImpl::ConditionRemoteDataSourceImpl(std::shared_ptr<QNetworkAccessManager> client,
                                                             QString baseUrl,
                                                             std::chrono::milliseconds timeout)
    : m_client(std::move(client)), m_baseUrl(std::move(baseUrl)), m_timeout(timeout)
{
}

// The parameters are taken by value because they must outlive the suspensions; a reference to a
// caller's temporary could dangle after the first co_await.
QCoro::Task<ConditionRemoteDataSourceImpl::Reply> ConditionRemoteDataSourceImpl::send(
    QByteArray method, QString path, std::optional<QByteArray> body)
{
    // Everything of the data source is taken before the first wait: whoever lets go of it meanwhile,
    // the client stays alive until this reply is in.
    const QUrl url(m_baseUrl + path);
    const std::chrono::milliseconds timeout = m_timeout;
    const std::shared_ptr<QNetworkAccessManager> client = m_client;
    const std::optional<QString> token = co_await StorageUtils::getToken();
    const QNetworkRequest request = requestFor(url, token, timeout);
    // An absent body sends no payload at all, which is not the same as an empty one.
    const ReplyOwner reply(body ? client->sendCustomRequest(request, method, *body)
                                : client->sendCustomRequest(request, method));
    // The transfer time-out counts silence only, which a server that sends a byte now and then never
    // lets run out: the whole request ends by the time-out as well.
    QNetworkReply *raw = reply.get();
    // The reply is the timer's context object, so if it is destroyed first the callback never runs
    // on a dangling pointer.
    QTimer::singleShot(timeout, raw, [raw] { raw->abort(); });
    auto tooLarge = std::make_shared<bool>(false);
    const std::shared_ptr<QByteArray> received
        = ReplySizeLimit::collect(reply.get(), ReplySizeLimit::maxBytes, [tooLarge] { *tooLarge = true; });
    co_await EndsAtExit::finished(reply.get());
    // Taken before the buffer is moved into the reading below; the count is still needed for the
    // returned Reply.
    const qsizetype bytes = received->size();
    ConditionReplyBody read;
    if (!*tooLarge) {
        QCoro::Task<ConditionReplyBody> reading = ReplyReading::read(bytes, [body = std::move(*received)] {
            return conditionReplyBody(body, maxReplyItems, maxReplyObjects);
        });
        read = co_await reading;
    }
    // Comes before the status and the transport error are looked at, so an oversized reply is
    // reported as such whatever else it carries.
    if (*tooLarge || read.overTheBounds)
        throw DataFormatError(QStringLiteral("回复超过大小上限（%1 字节、%2 项或 %3 个对象），未读取")
                                  .arg(ReplySizeLimit::maxBytes)
                                  .arg(maxReplyItems)
                                  .arg(maxReplyObjects));

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // No status means that no HTTP response arrived, so the cause has to come from the network
    // error. Time-outs get a message of their own, and a failed TLS handshake is told apart from
    // other connection failures.
    if (!status.isValid()) {
        if (timedOut(reply->error()))
            throw Failure::network(QStringLiteral("请求超时，请重试"));
        const auto kind = reply->error() == QNetworkReply::SslHandshakeFailedError
            ? TransportError::Kind::BadCertificate
            : TransportError::Kind::ConnectionFailed;
        throw std::runtime_error(
            ErrorHandler::transportMessage(TransportError{kind, reply->errorString()}).toStdString());
    }
    Reply answer{status.toInt(), std::move(read.object), bytes};
    // A refused token signs the user out from here too, like a refusal to any other journal request.
    SessionRejection::instance().check(answer.status, answer.object.value_or(QJsonObject()));
    co_return answer;
}

// Strict reading for operations that need a result. Status 404 fails with "error status = 404"
// without a look at the body; status 200 with code 200 returns `data`. If `data` is missing the
// value is undefined, which the callers' type checks reject.
QJsonValue ConditionRemoteDataSourceImpl::dataOf(const Reply &reply)
{
    if (reply.status != statusOk)
        throw Failure::business(QStringLiteral("error status = %1").arg(reply.status), reply.status);
    const QJsonObject json = decodedObject(reply.object);
    const std::optional<int> code = codeOf(json);
    // A missing code does not equal 200, so it counts as a refusal here, unlike in checkChange().
    if (code == codeOk)
        return json.value(QLatin1String("data"));
    // No fallback text is given, so a refusal without `msg` surfaces as a DataFormatError instead
    // of a Failure.
    throw Failure::business(messageOf(json, std::nullopt), code);
}

// Lenient on success, since a change has no result to deliver: status 200 passes with an
// unreadable body or without a code. The fallback stands in when a refusal brings no message.
void ConditionRemoteDataSourceImpl::checkChange(const Reply &reply, const QString &fallback)
{
    if (reply.status == statusOk) {
        // A success status may still carry a refusal in its body; a body without a code is a success.
        if (!reply.object)
            return;
        const std::optional<int> code = codeOf(*reply.object);
        if (!code || *code == codeOk)
            return;
        throw Failure::business(messageOf(*reply.object, fallback), code);
    }
    // The failure carries the HTTP status here, not the body's code. A body that is no object
    // raises DataFormatError instead.
    throw Failure::business(messageOf(decodedObject(reply.object), fallback), reply.status);
}

// Goes through the model's toJson() so that the field names sent are defined in one place. The id
// is not set here; an update names it in the path.
QByteArray ConditionRemoteDataSourceImpl::conditionBody(const QString &conditionName,
                                                        const QStringList &marketIndicators,
                                                        const QStringList &stockIndicators)
{
    TradeCondition condition;
    condition.conditionName = conditionName;
    condition.marketIndicators = marketIndicators;
    condition.stockIndicators = stockIndicators;
    return QJsonDocument(condition.toJson()).toJson(QJsonDocument::Compact);
}

QCoro::Task<QList<TradeCondition>> ConditionRemoteDataSourceImpl::getConditions()
{
    const Reply reply = co_await send("GET", QStringLiteral("/trade/condition/list"), std::nullopt);
    const QJsonValue data = dataOf(reply);
    if (!data.isArray())
        throw DataFormatError(
            QStringLiteral("数据格式错误：条件列表应为数组，实为%1").arg(JsonReader::typeName(data)));
    // The array is captured by value, so the reading holds its own data. The byte count of the
    // whole reply goes along with it.
    QCoro::Task<QList<TradeCondition>> reading = ReplyReading::read(reply.bytes, [conditions = data.toArray()] {
        return TolerantList<TradeCondition>::read(conditions, &TradeCondition::fromJson).items;
    });
    co_return co_await reading;
}

QCoro::Task<qint64> ConditionRemoteDataSourceImpl::addCondition(QString conditionName,
                                                                QStringList marketIndicators,
                                                                QStringList stockIndicators)
{
    const Reply reply = co_await send("POST", QStringLiteral("/trade/condition/add"),
                                      conditionBody(conditionName, marketIndicators, stockIndicators));
    // For an addition `data` is the new id itself, not an object around it: 17 gives 17, while a
    // missing or non-integer value is an error even though the server reported success.
    const QJsonValue data = dataOf(reply);
    const std::optional<qint64> id = JsonReader::integerOf(data);
    if (!id)
        throw DataFormatError(
            QStringLiteral("数据格式错误：新条件的编号应为整数，实为%1").arg(JsonReader::typeName(data)));
    co_return *id;
}

QCoro::Task<> ConditionRemoteDataSourceImpl::updateCondition(qint64 id, QString conditionName,
                                                             QStringList marketIndicators,
                                                             QStringList stockIndicators)
{
    // The id travels in the path and the content in the body: id 17 gives PUT
    // /trade/condition/update/17.
    const Reply reply = co_await send("PUT", QStringLiteral("/trade/condition/update/%1").arg(id),
                                      conditionBody(conditionName, marketIndicators, stockIndicators));
    checkChange(reply, QStringLiteral("修改失败"));
}

QCoro::Task<> ConditionRemoteDataSourceImpl::deleteCondition(qint64 id)
{
    const Reply reply
        = co_await send("DELETE", QStringLiteral("/trade/condition/delete/%1").arg(id), std::nullopt);
    // Returning normally is the only sign of success; a refusal leaves as an exception through the
    // awaited task.
    checkChange(reply, QStringLiteral("删除失败"));
}
