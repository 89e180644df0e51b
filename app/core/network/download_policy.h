#pragma once

class QNetworkReply;
class QNetworkRequest;
class QUrl;

// The rules for files the program downloads to run or install (the update archive, the AI tool client):
// only over https with the usual certificate checks, plain http only from this machine itself, and the
// bytes exactly as sent (no transfer compression, so that lengths and hashes are of the file itself).
class DownloadPolicy
{
public:
    static bool isAllowed(const QUrl &url);
    static QNetworkRequest requestFor(const QUrl &url);
    // Follows a redirect of `reply` only to an allowed address; any other ends the reply with an error.
    static void guardRedirects(QNetworkReply *reply);
    static bool wasUnsafeRedirect(const QNetworkReply *reply);
};
