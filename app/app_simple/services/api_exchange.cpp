/*
 * Turns an ApiRequest into a TransportRequest, sends it through a shared or a one-shot network
 * manager and turns the result into an ApiReply or an ApiError. A body that still has to be
 * written is finished on a worker first, because the outgoing request copies it. The lifetime of a
 * one-shot manager decides how the two ways of sending differ.
 */
#include "app_simple/services/api_exchange.h"

#include "core/config/app_config.h"
#include "core/errors/error_handler.h"
#include "core/network/connect_tunnel.h"
#include "core/network/http_transport.h"
#include "core/network/network_managers.h"
#include "core/network/query_text.h"
#include "core/network/request_cancel.h"
#include "core/network/reply_size_limit.h"
#include "core/utils/diagnostics.h"
#include "core/utils/ends_at_exit.h"
#include "core/utils/worker_pools.h"

#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QSslConfiguration>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace {

// Quotes a name for a Content-Disposition header; quotes and line breaks cannot end it early.
QByteArray dispositionText(const QString &text)
{
    // The name a"b goes out as "a%22b", with the outer quotes added after the replacing so that
    // they are not replaced themselves.
    QByteArray bytes = text.toUtf8();
    bytes.replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A");
    return '"' + bytes + '"';
}

// The caller takes ownership, as the returned object has no parent. The fields keep their order
// and the file comes last, under the fixed name "file".
QHttpMultiPart *multipartBody(const QList<std::pair<QString, QString>> &fields,
                              const ApiRequest::FilePart &file)
{
    auto *parts = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    for (const auto &[name, value] : fields) {
        QHttpPart part;
        part.setRawHeader("Content-Disposition", "form-data; name=" + dispositionText(name));
        part.setBody(value.toUtf8());
        parts->append(part);
    }
    QHttpPart filePart;
    filePart.setRawHeader("Content-Disposition",
                          "form-data; name=\"file\"; filename=" + dispositionText(file.fileName));
    filePart.setRawHeader("Content-Type", "application/octet-stream");
    filePart.setBody(file.bytes);
    parts->append(filePart);
    return parts;
}

// None (the platform's default) without authorities of the deployment's own: making a configuration
// loads the TLS library, which a plain connection does not need.
std::optional<QSslConfiguration> sslConfiguration()
{
    const QList<QSslCertificate> extra = AppConfig::current().extraCaCertificates();
    if (extra.isEmpty())
        return std::nullopt;
    // Starting from the default configuration keeps the authorities it already has; the
    // deployment's own are added to them and do not replace them.
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.addCaCertificates(extra);
    return configuration;
}

// The user sees the fixed text of the failure's kind; the platform's own reason (and the connector's,
// for a request through the tunnel) goes to the diagnostic log only.
ApiError errorOf(const TransportError &error, const QUrl &url, bool throughTunnel)
{
    QString reason = error.message;
    if (error.kind == TransportError::Kind::ConnectionFailed && throughTunnel) {
        // The connector's reason is looked up by host and port, so a URL without a port needs the
        // one its scheme implies: 80 for http, otherwise 443. A URL with :8080 is looked up under
        // 8080.
        const QString tunnelReason = ConnectTunnel::shared().lastFailure(
            url.host(), url.port(url.scheme() == QStringLiteral("http") ? 80 : 443));
        if (!tunnelReason.isEmpty())
            reason = tunnelReason;
    }
    // url.path() leaves out the query, so its values are not copied from the URL into the log.
    qCDebug(lcDiag).noquote() << "[Api]" << url.path() << "failed:" << reason;
    // An oversized reply counts as unreadable (kind Parse), not as a transport failure. It carries
    // no HTTP status.
    if (error.kind == TransportError::Kind::ReplyTooLarge)
        return ApiError::unreadable(QStringLiteral("回复超过大小上限（%1 字节、%2 项或 %3 个对象），未读取")
                                        .arg(ReplySizeLimit::maxBytes)
                                        .arg(ReplySizeLimit::maxItems)
                                        .arg(ReplySizeLimit::maxObjects),
                                    std::nullopt);
    const bool timedOut = error.kind == TransportError::Kind::ConnectionTimeout
        || error.kind == TransportError::Kind::ReceiveTimeout || error.kind == TransportError::Kind::WaitTimeout;
    return ApiError(timedOut ? ApiError::Kind::Timeout : ApiError::Kind::Transport,
                    ErrorHandler::transportMessage(error));
}

TransportRequest transportRequest(const ApiServer &server, const ApiRequest &request,
                                  const std::optional<QString> &token)
{
    TransportRequest outgoing;
    outgoing.method = request.method;
    outgoing.url = QueryText::withQuery(server.baseUrl + request.path, request.encodedQuery);
    // No stored token: no header, rather than a "Bearer null" the server would only refuse.
    if (token && !token->isEmpty())
        outgoing.headers.append({"Authorization", "Bearer " + token->toUtf8()});
    // The multipart body is handed over as a function that builds it, with its own copies of the
    // fields and the file, so it does not depend on `request` still existing. No Content-Type is
    // set in this branch: Qt writes that header itself, with the boundary that separates the
    // parts.
    if (request.file) {
        outgoing.multipart
            = [fields = request.formFields, file = *request.file] { return multipartBody(fields, file); };
    } else {
        outgoing.headers.append(TransportRequest::Header("Content-Type", "application/json"));
        outgoing.body = request.jsonBody;
    }
    outgoing.stallTimeout = request.stallLimit;
    // A wait limit can lengthen the deadline but not shorten it. With a server deadline of 30 s, a
    // wait of 60 s gives 60 s, while a wait of 10 s leaves 30 s, so the request may run on after
    // its caller has stopped waiting.
    const std::chrono::milliseconds usual
        = std::max(server.replyDeadline, request.waitLimit.value_or(server.replyDeadline));
    // An answer limit replaces that value altogether, whether it is longer or shorter.
    outgoing.replyDeadline = request.answerLimit.value_or(usual);
    // The server's stops and the request's own cancel are joined, because the transport takes a
    // single cancel.
    outgoing.cancel = RequestCancel::anyOf(server.stops + QList{request.cancel});
    outgoing.sslConfiguration = sslConfiguration();
    return outgoing;
}

} // namespace

QCoro::Task<ApiResult<ApiReply>> ApiExchange::send(ApiServer server, ApiRequest request,
                                                   std::optional<QString> token)
{
    // This has to finish before transportRequest, which copies jsonBody. The exchange moves the
    // writer out of the request and leaves null behind, so whatever the writer captured is not
    // kept in this coroutine while the reply is awaited.
    if (request.bodyWriter) {
        QFuture<QByteArray> writing
            = QtConcurrent::run(&WorkerPools::background(), std::exchange(request.bodyWriter, nullptr));
        co_await EndsAtExit::finished(writing);
        request.jsonBody = writing.result();
    }
    TransportRequest outgoing = transportRequest(server, request, token);
    // Copied now because `outgoing` is moved into the transport below, and errorOf still needs the
    // URL afterwards.
    const QUrl url = outgoing.url;
    const bool oneShot = request.client == ApiRequest::Client::OneShot;
    // A one-shot client goes with its last holder: this coroutine, or the request once it has really
    // ended when the caller stops waiting first.
    std::shared_ptr<QNetworkAccessManager> own = oneShot ? NetworkManagers::make() : nullptr;
    // A plain pointer, since `own` may be moved from below while the manager it pointed to is
    // still in use.
    QNetworkAccessManager *manager = oneShot ? own.get() : &NetworkManagers::journal();

    TransportResult result;
    if (request.waitLimit) {
        // Calling this function does nothing; its capture matters. It keeps a one-shot manager
        // alive for as long as the transport holds the function, which can be longer than this
        // coroutine lives. For the shared manager the capture is null.
        std::function<void()> settled = [held = std::move(own)] {};
        QCoro::Task<TransportResult> sent
            = HttpTransport::sendWithin(*manager, std::move(outgoing), *request.waitLimit, std::move(settled));
        result = co_await sent;
    } else {
        // Without a wait limit `own` stays in this coroutine's frame, which outlives the awaited
        // send.
        result = co_await HttpTransport::send(*manager, std::move(outgoing));
    }
    // Only requests of the shared manager are treated as going through the tunnel, so a one-shot
    // failure is logged with the transport's own reason.
    if (!result)
        co_return std::unexpected(errorOf(result.error(), url, !oneShot));
    // The HTTP status is passed on untested; judging it is left to the caller.
    co_return ApiReply{result->status, result->body, result->header("Content-Type")};
}
