/*
 * Turns a failed load into a short text for the user: the error's domain picks the text or,
 * outside the HTTP, certificate and DNS domains, hands the code to a lookup of network errors.
 */
#include "load_error_text.h"

#include <QWebEngineLoadingInfo>

namespace {

// The engine's network error codes that a user can act on.
enum NetError {
    TimedOut = -7,
    ConnectionClosed = -100,
    ConnectionReset = -101,
    ConnectionRefused = -102,
    ConnectionFailed = -104,
    NameNotResolved = -105,
    InternetDisconnected = -106,
    AddressUnreachable = -109,
    ConnectionTimedOut = -118,
    NameResolutionFailed = -137,
};

QString networkProblem(int code)
{
    switch (code) {
    case ConnectionRefused:
        return QStringLiteral("服务器拒绝连接");
    case ConnectionClosed:
    case ConnectionReset:
    case ConnectionFailed:
    case AddressUnreachable:
        return QStringLiteral("无法连接服务器");
    // Same text as for DnsErrorDomain, so a failed name lookup reads alike whichever domain
    // reports it.
    case NameNotResolved:
    case NameResolutionFailed:
        return QStringLiteral("找不到服务器");
    case InternetDisconnected:
        return QStringLiteral("网络未连接");
    case TimedOut:
    case ConnectionTimedOut:
        return QStringLiteral("连接服务器超时");
    // An unlisted code stays visible in the text: -2 gives 网络错误（-2）.
    default:
        return QStringLiteral("网络错误（%1）").arg(code);
    }
}

} // namespace

QString LoadErrorText::describe(const QWebEngineLoadingInfo &loading)
{
    switch (loading.errorDomain()) {
    case QWebEngineLoadingInfo::HttpStatusCodeDomain:
        return QStringLiteral("服务器返回错误（HTTP %1）").arg(loading.errorCode());
    case QWebEngineLoadingInfo::CertificateErrorDomain:
        return QStringLiteral("服务器的证书不受信任");
    case QWebEngineLoadingInfo::DnsErrorDomain:
        return QStringLiteral("找不到服务器");
    // Every domain without a case lands here, its code read as a NetError.
    default:
        return networkProblem(loading.errorCode());
    }
}
