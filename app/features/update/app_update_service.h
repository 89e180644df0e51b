#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <functional>

// The application side of self-update: the pending update at start and the "ready" hook.
class AppUpdateService : public QObject
{
    Q_OBJECT
public:
    static AppUpdateService &instance();

    // When a downloaded update is ready (marker beside the executable and archive in the temp
    // folder), hands the installation over to the installer and ends the process: yields true.
    // Otherwise tidies a stray marker and yields false. Never throws.
    static QCoro::Task<bool> checkAndApplyPendingUpdate();

    bool isUpdateReady() const;

    // Downloads the update archive into the temp folder and, once it is whole, marks the update ready
    // and calls the ready hook. A download already running is left alone.
    QCoro::Task<> downloadUpdateInBackground(QString url);
    bool isDownloading() const { return m_downloading; }

    // One callback, called each time the desktop update status becomes "ready".
    void setReadyHook(std::function<void()> hook) { m_readyHook = std::move(hook); }
    void notifyReady();

    static QString markerPath();
    static QString archivePath();

private:
    AppUpdateService() = default;
    static bool handOver();

    std::function<void()> m_readyHook;
    bool m_downloading = false;
};
