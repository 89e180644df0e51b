/*
 * Sends a request over Qt's network stack and follows redirects itself, one hop per turn of the
 * loop in send(). Each hop starts a reply, attaches its timers and the cancel signal, collects the
 * body under a size limit and waits for the end. Timers and cancellation write their cause into a
 * shared slot before they abort the reply; outcomeOf() reads that slot ahead of the reply's own
 * error, since an abort alone shows only as a cancellation.
 */
#include "core/network/http_transport.h"

#include "core/network/reply_reading.h"
#include "core/network/request_cancel.h"
#include "core/utils/ends_at_exit.h"

#include <QDeadlineTimer>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include <memory>

namespace {

using Kind = TransportError::Kind;
// Which limit, of time or of size, cut the reply short.
using Expiry = std::shared_ptr<std::optional<Kind>>;

bool isFollowedStatus(int status)
{
    // Other 3xx statuses, such as 300 and 304, go to the caller as final replies.
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

QString originOf(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    const int port = url.port(scheme == QStringLiteral("https") ? 443 : 80);
    return scheme + QStringLiteral("://") + url.host().toLower() + u':' + QString::number(port);
}

QNetworkRequest networkRequest(const TransportRequest &request)
{
    QNetworkRequest result(request.url);
    // Qt would otherwise follow redirects on its own, past the checks of nextHop() and the count
    // in send().
    result.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    result.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    if (request.sslConfiguration)
        result.setSslConfiguration(*request.sslConfiguration);
    for (const auto &[name, value] : request.headers)
        result.setRawHeader(name, value);
    return result;
}

QNetworkReply *start(QNetworkAccessManager &manager, const TransportRequest &request)
{
    const QNetworkRequest outgoing = networkRequest(request);
    if (request.multipart) {
        QHttpMultiPart *parts = request.multipart();
        QNetworkReply *reply = manager.sendCustomRequest(outgoing, request.method, parts);
        // Qt reads the parts while it sends, so they must live as long as the reply; as its child
        // they are freed with it.
        parts->setParent(reply);
        return reply;
    }
    return manager.sendCustomRequest(outgoing, request.method, request.body.value_or(QByteArray()));
}

QTimer *singleShotTimer(QNetworkReply *reply, std::chrono::milliseconds interval, Kind kind,
                        const Expiry &expiry)
{
    // A child of the reply, so it cannot fire after the reply is gone. The caller starts it.
    auto *timer = new QTimer(reply);
    timer->setSingleShot(true);
    timer->setInterval(interval);
    QObject::connect(timer, &QTimer::timeout, reply, [reply, kind, expiry] {
        *expiry = kind;
        // The cause is written first because abort() emits finished() at once, and the code
        // waiting for that reads the slot.
        reply->abort();
    });
    return timer;
}

// The connect limit covers the connection (and, for https, the TLS session) up to the first sign that
// the server took the request: the request written (Qt reports that for a body only, not for a GET),
// or the first bytes of the answer. From then on the receive limit counts silence between bytes, so
// a long reply that keeps coming never times out.
void watchTimeouts(QNetworkReply *reply, const TransportRequest &request, const Expiry &expiry,
                   std::optional<std::chrono::milliseconds> deadline)
{
    // The limit covers what is left for the whole reply. For a multipart request it starts only
    // when the request has been sent, so a slow upload does not use it up.
    if (deadline) {
        QTimer *wholeTimer = singleShotTimer(reply, *deadline, Kind::ReceiveTimeout, expiry);
        if (request.multipart)
            QObject::connect(reply, &QNetworkReply::requestSent, wholeTimer, qOverload<>(&QTimer::start));
        else
            wholeTimer->start();
        QObject::connect(reply, &QNetworkReply::finished, wholeTimer, &QTimer::stop);
    }
    QTimer *receiveTimer = nullptr;
    if (request.receiveTimeout)
        receiveTimer = singleShotTimer(reply, *request.receiveTimeout, Kind::ReceiveTimeout, expiry);
    QTimer *connectTimer = nullptr;
    if (request.connectTimeout) {
        connectTimer = singleShotTimer(reply, *request.connectTimeout, Kind::ConnectionTimeout, expiry);
        connectTimer->start();
    }
    // Starting a running timer restarts it. With a receive limit of 10 s, bytes at 8 s and 16 s
    // keep the reply going, and silence after that ends it at 26 s. Before the first sign of
    // progress the receive timer does not run.
    const auto progress = [connectTimer, receiveTimer] {
        if (connectTimer)
            connectTimer->stop();
        if (receiveTimer)
            receiveTimer->start();
    };
    QObject::connect(reply, &QNetworkReply::requestSent, reply, progress);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, progress);
    QObject::connect(reply, &QNetworkReply::readyRead, reply, progress);
    // The reply outlives finished(), and a timer left running could still write a cause into the
    // slot of a reply that came whole.
    QObject::connect(reply, &QNetworkReply::finished, reply, [connectTimer, receiveTimer] {
        if (connectTimer)
            connectTimer->stop();
        if (receiveTimer)
            receiveTimer->stop();
    });
    // Unlike the receive timer, this one runs from the start and is restarted by upload progress
    // too, so it also catches an upload that stops moving.
    if (request.stallTimeout) {
        QTimer *stallTimer = singleShotTimer(reply, *request.stallTimeout, Kind::ReceiveTimeout, expiry);
        const auto restart = [stallTimer] { stallTimer->start(); };
        QObject::connect(reply, &QNetworkReply::uploadProgress, stallTimer, restart);
        QObject::connect(reply, &QNetworkReply::downloadProgress, stallTimer, restart);
        QObject::connect(reply, &QNetworkReply::metaDataChanged, stallTimer, restart);
        QObject::connect(reply, &QNetworkReply::finished, stallTimer, &QTimer::stop);
        stallTimer->start();
    }
}

// Asked only about transport failures. A refused connection or an unknown host falls to the
// default.
Kind kindOf(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::OperationCanceledError:
        return Kind::Cancelled;
    case QNetworkReply::SslHandshakeFailedError:
        return Kind::BadCertificate;
    default:
        return Kind::ConnectionFailed;
    }
}

// Errors below 200 are those of the network and the proxy: no usable reply came, even when a
// status line had already arrived.
bool isTransportFailure(QNetworkReply::NetworkError error)
{
    return error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied;
}

TransportResult outcomeOf(QNetworkReply *reply, const std::optional<Kind> &expired, QByteArray body)
{
    if (expired == Kind::ReplyTooLarge)
        return std::unexpected(TransportError{*expired, QStringLiteral("Reply over the size limit")});
    if (expired == Kind::Cancelled)
        return std::unexpected(TransportError{*expired, QStringLiteral("Request was cancelled")});
    if (expired)
        return std::unexpected(TransportError{*expired, QStringLiteral("Request timed out")});
    const QNetworkReply::NetworkError error = reply->error();
    // Qt reports a 404 or 500 as an error as well; those pass this test and become a raw reply
    // with their status.
    if (isTransportFailure(error))
        return std::unexpected(TransportError{kindOf(error), reply->errorString()});
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        return std::unexpected(TransportError{Kind::Other, reply->errorString()});
    RawReply raw;
    raw.status = status.toInt();
    raw.url = reply->url();
    for (const auto &[name, value] : reply->rawHeaderPairs())
        raw.headers.append({name, value});
    raw.body = std::move(body);
    return raw;
}

// The next hop of a redirect that is followed, or none when the reply is final.
std::optional<TransportRequest> nextHop(const TransportRequest &current, const RawReply &reply)
{
    // A redirected POST is returned as it is, so its body is not sent a second time.
    if (!isFollowedStatus(reply.status) || (current.method != "GET" && current.method != "HEAD"))
        return std::nullopt;
    const QByteArray location = reply.header("Location");
    if (location.isEmpty())
        return std::nullopt;
    const QUrl target = current.url.resolved(QUrl::fromEncoded(location));
    const QString scheme = target.scheme().toLower();
    if (!target.isValid() || (scheme != QStringLiteral("https") && scheme != QStringLiteral("http")))
        return std::nullopt;
    // A step from https down to http is not followed, and the redirect reply itself becomes the
    // result. The step from http up to https is allowed.
    if (current.url.scheme().toLower() == QStringLiteral("https") && scheme != QStringLiteral("https"))
        return std::nullopt;
    TransportRequest next = current;
    next.url = target;
    // Each hop is copied from the one before, so a dropped Authorization header stays off even if
    // a later hop returns to the first origin.
    if (originOf(target) != originOf(current.url)) {
        next.headers.removeIf([](const TransportRequest::Header &header) {
            return header.first.compare("Authorization", Qt::CaseInsensitive) == 0;
        });
    }
    return next;
}

// Joins the request and the waiting caller in sendWithin(). The result is stored before settled()
// is emitted, so whoever the signal wakes finds it there.
class TransportRace : public QObject
{
    Q_OBJECT
public:
    std::optional<TransportResult> result;

signals:
    void settled();
};

} // namespace

QCoro::Task<TransportResult> HttpTransport::send(QNetworkAccessManager &manager, TransportRequest request)
{
    // One deadline spans all hops. The zero used when no limit is set is not looked at.
    const QDeadlineTimer deadline(request.replyDeadline.value_or(std::chrono::milliseconds(0)));
    for (int redirects = 0;; ++redirects) {
        std::optional<std::chrono::milliseconds> remaining;
        if (request.replyDeadline) {
            // Rounded up, so that a rest of 0.4 ms counts as 1 ms and not as expired. With a limit
            // of 10 s and a first hop of 7 s, the second hop gets about 3 s.
            remaining = std::chrono::ceil<std::chrono::milliseconds>(deadline.remainingTimeAsDuration());
            if (remaining->count() <= 0)
                co_return std::unexpected(
                    TransportError{Kind::ReceiveTimeout, QStringLiteral("Request timed out")});
        }
        // Looked at before each hop, because a cancellation between two replies finds no reply
        // connected to its signal.
        if (request.cancel && request.cancel->isCancelled())
            co_return std::unexpected(TransportError{Kind::Cancelled, QStringLiteral("Request was cancelled")});
        QPointer<QNetworkReply> reply = start(manager, request);
        auto expiry = std::make_shared<std::optional<Kind>>();
        watchTimeouts(reply, request, expiry, remaining);
        if (request.cancel) {
            QObject::connect(request.cancel.get(), &RequestCancel::cancelled, reply, [reply, expiry] {
                *expiry = Kind::Cancelled;
                reply->abort();
            });
        }
        const std::shared_ptr<QByteArray> body = ReplySizeLimit::collect(
            reply, request.maxReplyBytes, [expiry] { *expiry = Kind::ReplyTooLarge; });
        co_await EndsAtExit::finished(reply.get());
        // The reply can be destroyed during the wait, for instance together with its manager. The
        // guarded pointer is then null, so this test comes before any use of it.
        if (!reply)
            co_return std::unexpected(
                TransportError{Kind::Cancelled, QStringLiteral("Request was discarded")});
        TransportResult result = outcomeOf(reply, *expiry, std::move(*body));
        // Deletion is deferred because this code may be running inside a signal of the reply
        // itself.
        reply->deleteLater();
        if (!result)
            co_return result;
        // Counting the values of a large reply is a scan of all its bytes: aside, like its reading after.
        QCoro::Task<bool> counting = ReplyReading::read(
            result->body.size(), [body = result->body, items = request.maxReplyItems, objects = request.maxReplyObjects] {
                return ReplySizeLimit::holdsMoreThan(body, items, objects);
            });
        // Applies to every hop, before its redirect is considered, so a redirect reply with too
        // many values ends the request as well.
        if (co_await counting)
            co_return std::unexpected(TransportError{Kind::ReplyTooLarge, QStringLiteral("Reply of too many values")});
        std::optional<TransportRequest> next = nextHop(request, *result);
        if (!next)
            co_return result;
        // With a maximum of 5, up to six requests go out, and a redirect in the sixth reply is the
        // error. With 0 the first redirect that would be followed fails.
        if (redirects >= request.maxRedirects)
            co_return std::unexpected(
                TransportError{Kind::TooManyRedirects, QStringLiteral("Too many redirects")});
        request = std::move(*next);
    }
}

QCoro::Task<TransportResult> HttpTransport::sendWithin(QNetworkAccessManager &manager,
                                                       TransportRequest request,
                                                       std::chrono::milliseconds limit,
                                                       std::function<void()> onSettled)
{
    // Shared with the callback, because the request may end after this coroutine has returned on
    // its limit and still stores its result here.
    auto race = std::make_shared<TransportRace>();
    send(manager, std::move(request))
        .then([race, onSettled = std::move(onSettled)](const TransportResult &result) {
            race->result = result;
            emit race->settled();
            // Runs when the request itself ends, even if the caller was given a WaitTimeout long
            // before.
            if (onSettled)
                onSettled();
        });
    // The request may have ended already, its signal emitted with nobody listening; waiting for it
    // then would last the whole limit and report a false timeout.
    if (!race->result) {
        const auto settled = co_await EndsAtExit::signal(race.get(), &TransportRace::settled, limit);
        if (!settled)
            co_return std::unexpected(TransportError{Kind::WaitTimeout, QStringLiteral("Request timed out")});
    }
    co_return *race->result;
}

#include "http_transport.moc"
