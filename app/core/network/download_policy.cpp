/*
 * Decides which addresses may be fetched, prepares the requests and supervises the replies.
 * watch() puts a time limit and the redirect check on a reply; either one ends it with abort(),
 * which looks the same to the caller. The cause is therefore left on the reply as a property, for
 * timedOut() and wasUnsafeRedirect() to read while the reply still exists.
 */
#include "core/network/download_policy.h"

#include "core/config/app_config.h"

#include <QHostAddress>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace {

const char kUnsafeRedirect[] = "vornicUnsafeRedirect";
const char kTimedOut[] = "vornicTimedOut";

} // namespace

bool DownloadPolicy::isAllowed(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    if (url.scheme() != QLatin1String("http"))
        return false;
    const QHostAddress address(url.host());
    return url.host() == QLatin1String("localhost") || (!address.isNull() && address.isLoopback());
}

QNetworkRequest DownloadPolicy::requestFor(const QUrl &url)
{
    QNetworkRequest request(url);
    // Each redirect is checked against isAllowed by the caller before it is followed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setSslConfiguration(AppConfig::current().sslConfiguration());
    request.setRawHeader("Accept-Encoding", "identity");
    return request;
}

void DownloadPolicy::guardRedirects(QNetworkReply *reply)
{
    QObject::connect(reply, &QNetworkReply::redirected, reply, [reply](const QUrl &target) {
        if (isAllowed(target)) {
            emit reply->redirectAllowed();
            return;
        }
        // Marked before abort(), which emits finished() at once: a handler of that signal can
        // already ask for the cause.
        reply->setProperty(kUnsafeRedirect, true);
        reply->abort();
    });
}

bool DownloadPolicy::wasUnsafeRedirect(const QNetworkReply *reply)
{
    return reply->property(kUnsafeRedirect).toBool();
}

// Qt 6.4 reports no requestSent for a GET, so the connect limit ends at the first sign of an answer.
QNetworkReply *DownloadPolicy::watch(QNetworkReply *reply, std::chrono::milliseconds connect,
                                     std::chrono::milliseconds receive)
{
    // Owned by the reply, so the timer cannot outlive the reply it aborts.
    auto *limit = new QTimer(reply);
    limit->setSingleShot(true);
    QObject::connect(limit, &QTimer::timeout, reply, [reply] {
        reply->setProperty(kTimedOut, true);
        reply->abort();
    });
    limit->start(connect);
    // The one timer serves both limits: start() on a running timer begins it anew, so the first
    // headers or bytes replace the connect limit and each later sign of life renews the receive
    // limit.
    const auto restart = [limit, receive] { limit->start(receive); };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, limit, restart);
    QObject::connect(reply, &QNetworkReply::downloadProgress, limit, restart);
    guardRedirects(reply);
    return reply;
}

bool DownloadPolicy::timedOut(const QNetworkReply *reply)
{
    return reply->property(kTimedOut).toBool();
}
