#pragma once

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class HttpClient;

// The remote configuration document: latest version, update notes and address, cache version,
// MCP download address, screenshot compression switch and WeChat ids. Loaded from the last
// fetched copy at start-up; the splash and a push message fetch a fresh one.
class WpConfigService : public QObject
{
    Q_OBJECT
public:
    struct Options
    {
        std::chrono::milliseconds connectTimeout{10000};
        std::chrono::milliseconds receiveTimeout{10000};
        // The whole reply, however its bytes trickle in.
        std::chrono::milliseconds replyDeadline{30000};
        // The installed application's version; empty when it cannot be read.
        std::function<QString()> installedVersion;
    };

    static WpConfigService &instance();
    explicit WpConfigService(Options options, QObject *parent = nullptr);
    ~WpConfigService() override;

    // Makes the client (once), reads the installed version and the cached document.
    QCoro::Task<> init();
    // Fetches the document from the configuration host; true when a fresh copy was stored.
    // Never throws; a failure changes nothing but lastFetchOk().
    QCoro::Task<bool> fetchRemoteConfig();
    // Whether the document's cache version differs from the one acted upon last (which it then
    // becomes). False, with nothing changed, when the document names none.
    QCoro::Task<bool> checkCacheVersionChanged();

    const QJsonObject &config() const { return m_config; }
    const QString &localAppVersion() const { return m_localAppVersion; }
    bool lastFetchOk() const { return m_lastFetchOk; }

    QString appVersion() const;
    QString appVersionAndroid() const;
    bool appForceUpdate() const;
    QString appUpdateNotes() const;
    QString appDownloadUrlWindows() const;
    // The SHA-256 (hex) the downloaded archive must have; empty when the document names none.
    QString appDownloadSha256Windows() const;
    QString appCacheVersion() const;
    QString mcpWindowsUrl() const;
    QString mcpWindowsSha256() const;
    QString wxMobileAppId() const;
    QString wxPcAppId() const;
    bool aiImageAutoCompress() const;

    // appVersionAndroid when set, else appVersion.
    QString latestAppVersion() const;
    // None: no update to offer; true: a forced update; false: an optional one.
    std::optional<bool> updateStatus() const;
    std::optional<QString> platformDownloadUrl() const;

    // "V2.3.1+45 " gives "2.3.1", "1.2.0-beta" gives "1.2.0", "abc" gives "".
    static QString normalizeVersion(const QJsonValue &value);
    static QList<int> parseVersionParts(const QString &text);
    static bool isNewerVersion(const QString &candidate, const QString &current);
    // A boolean is itself, a number is true when its integer part is 1, a text when it is "1",
    // "true" or "yes"; anything else gives the fallback.
    static bool flag(const QJsonValue &value, bool fallback);

private:
    QString text(const char *key) const;

    Options m_options;
    std::shared_ptr<HttpClient> m_client;
    QJsonObject m_config;
    QString m_localAppVersion;
    bool m_lastFetchOk = true;
};
