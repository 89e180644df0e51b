#pragma once

#include <chrono>

class QNetworkReply;
class QNetworkRequest;
class QUrl;

// The rules for files the program downloads to run or install (the update archive, the AI tool client):
// only over https with the usual certificate checks, plain http only from this machine itself, the bytes
// exactly as sent (no transfer compression, so that lengths and hashes are of the file itself), and time
// limits that end a download which does not start or falls silent.
class DownloadPolicy
{
public:
    // Connecting may take this long; after that, the reply may stay silent this long between bytes (a slow
    // link is fine as long as bytes keep coming).
    static constexpr std::chrono::milliseconds kConnectLimit = std::chrono::seconds(30);
    static constexpr std::chrono::milliseconds kReceiveLimit = std::chrono::minutes(30);

    static bool isAllowed(const QUrl &url);
    static QNetworkRequest requestFor(const QUrl &url);
    // Follows a redirect of `reply` only to an allowed address; any other ends the reply with an error.
    static void guardRedirects(QNetworkReply *reply);
    static bool wasUnsafeRedirect(const QNetworkReply *reply);
    // Guards the redirects of `reply` and aborts it when connecting takes longer than `connect` or when it
    // then stays silent longer than `receive`. Returns `reply`.
    static QNetworkReply *watch(QNetworkReply *reply, std::chrono::milliseconds connect,
                                std::chrono::milliseconds receive);
    static bool timedOut(const QNetworkReply *reply);
};
