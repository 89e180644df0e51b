#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

// The remote configuration document: latest version, update keys, cache version and flags.
class WpConfigService : public QObject
{
    Q_OBJECT
public:
    static WpConfigService &instance();

    // Reads the cached document from the preferences.
    QCoro::Task<> init();
    // Fetches the document from the configuration host; false when that failed.
    QCoro::Task<bool> fetchRemoteConfig();

    QString latestAppVersion() const { return m_latestAppVersion; }

private:
    WpConfigService() = default;
    QString m_latestAppVersion;
};
