#pragma once

#include "core/network/file_download.h"
#include "features/update/pc_update_error.h"
#include "features/update/pc_update_status.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

// The application side of self-update: downloads the new version's archive in the background (resuming
// an interrupted download), reports status and progress to the dialog and the overlay, marks the update
// ready, and hands the archive to the `updater` program at the next start or at once on request.
//
// The archive lives in a private folder of the user's own (mode 0700), never in the shared temporary
// folder; it comes only over https with the usual certificate checks (plain http only from a loopback
// address), streamed to the file and never past its known length or the size cap. It is "ready" only when
// its length matches where one is known, it is a whole zip archive and it matches the SHA-256 the remote
// configuration publishes; without a published checksum nothing is downloaded or installed. The checksum
// it was verified with is kept beside it, and the archive is checked against it again right before it is
// handed to `updater`.
class AppUpdateService : public QObject
{
    Q_OBJECT
public:
    // Where the running program lives and how it ends; tests point these at a scratch folder.
    struct Environment
    {
        QString installFolder;
        QString hostExecutable;
        std::function<void()> endProcess;
        std::chrono::milliseconds connectLimit = DownloadPolicy::kConnectLimit;
        std::chrono::milliseconds receiveLimit = DownloadPolicy::kReceiveLimit;
        // The most an update archive may hold, well above the program's own size.
        qint64 maxDownloadBytes = qint64(1024) * 1024 * 1024;
    };

    static AppUpdateService &instance();
    static Environment defaultEnvironment();
    void setEnvironment(Environment environment);

    // At start, before anything is shown: hands a ready update over to `updater` and ends the process
    // (yields true: start nothing more). Otherwise, a marker without its archive is removed, a hand-over
    // that could not start is tidied up (the archive stays), and it yields false.
    static QCoro::Task<bool> checkAndApplyPendingUpdate();
    // "立刻更新": marks the update ready again (so a failure now is retried at the next start) and
    // hands it over; the application keeps running silently when that fails.
    QCoro::Task<> restartWithUpdate();

    // Never fails towards its caller: everything is reported through the signals and lastError().
    // A download already running is left alone.
    QCoro::Task<> downloadUpdateInBackground(QString url);
    // Stops a running download; its partial archive stays for a later resume.
    void cancelDownload();
    // Deletes the archive (with its recorded checksum) and forgets the last error.
    QCoro::Task<> cleanupPartialDownload();

    bool isDownloading() const { return m_downloading; }
    bool isUpdateReady() const;
    double lastProgress() const { return m_lastProgress; }
    // Null when none was sent yet.
    QString lastProgressText() const { return m_lastProgressText; }
    std::optional<PcUpdateError> lastError() const { return m_lastError; }

    // Called each time the status becomes `Ready`.
    void setReadyHook(std::function<void()> hook) { m_readyHook = std::move(hook); }
    void notifyReady();

    static QString installFolder();
    static QString markerPath();
    // Empty when the private folder cannot be used.
    static QString archivePath();
    // The SHA-256 the ready archive was verified with, beside it.
    static QString checksumPath();

    // 1024-based: "512 B", "1.5 KB", "1.0 MB", "2.0 GB".
    static QString formatSize(qint64 bytes);

signals:
    void pcStatusChanged(PcUpdateStatus status);
    void pcProgressChanged(double fraction);
    void pcProgressTextChanged(const QString &text);

private:
    struct HeadInfo
    {
        qint64 total = 0;
        QByteArray validator;
    };
    enum class HandOver {
        Started,
        NotStarted,
        // The archive is no longer the one that was verified: it is deleted, nothing is installed.
        Refused,
    };

    AppUpdateService();
    ~AppUpdateService() override;

    void setStatus(PcUpdateStatus status);
    void setProgress(const QString &text, double fraction);
    void fail(std::optional<PcUpdateError> error, bool deleteArchive);
    QCoro::Task<HeadInfo> headOf(QUrl url);
    QCoro::Task<FileDownload::Result> transfer(FileDownload::Request request);
    QCoro::Task<> finishTransfer(FileDownload::Result result, quint64 generation);
    QCoro::Task<> markReady(quint64 generation);

    QCoro::Task<HandOver> applyNow();
    std::optional<QString> makeUpdaterCopy() const;
    static void removeArchive();
    static void cleanupAfterFailedHandOver();
    static bool writeMarker();

    Environment m_environment;
    QPointer<QNetworkReply> m_head;
    QPointer<FileDownload> m_download;
    bool m_downloading = false;
    // Changes at each start and each cancel, so that the end of a cancelled download changes nothing.
    quint64 m_generation = 0;
    double m_lastProgress = 0;
    QString m_lastProgressText;
    std::optional<PcUpdateError> m_lastError;
    std::function<void()> m_readyHook;
};
