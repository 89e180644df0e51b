#pragma once

#include "core/network/download_policy.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>

class QFile;
class QNetworkAccessManager;

// One GET of a file the program will install or run, streamed chunk by chunk into a file of the user's own
// (opened without following a link, mode 0600), under the download rules and their time limits. Nothing
// is held in memory beyond one read buffer, and nothing is written past the file's known length or, when
// no length is known, past the size cap.
class FileDownload : public QObject
{
    Q_OBJECT
public:
    struct Limits
    {
        std::chrono::milliseconds connect = DownloadPolicy::kConnectLimit;
        std::chrono::milliseconds receive = DownloadPolicy::kReceiveLimit;
        // The most the whole file may hold; every caller names its own cap.
        qint64 maxBytes = 0;
    };

    struct Request
    {
        QUrl url;
        // The file's current length when only the rest is asked for (with `validator` as If-Range); 0 for
        // the whole file.
        qint64 resumeFrom = 0;
        QByteArray validator;
        // The whole file's length when it is known beforehand (a HEAD reply); 0 otherwise.
        qint64 knownTotal = 0;
    };

    enum class Outcome {
        Complete,
        // The reply failed or never became a 2xx reply; the reply's facts say why.
        Failed,
        // A 206 reply whose range does not continue the file (or start it again from byte 0).
        RangeMismatch,
        // The reply's length contradicts the length known beforehand.
        LengthMismatch,
        // More bytes came than the known length.
        PastLength,
        // The file would be larger than the cap.
        OverCap,
        // The reply ended before the known length.
        Short,
        WriteFailed,
    };

    struct Result
    {
        Outcome outcome = Outcome::Failed;
        // The file's length at the end.
        qint64 size = 0;
        // The whole file's length as it became known; 0 when none.
        qint64 total = 0;
        std::optional<int> status;
        QNetworkReply::NetworkError error = QNetworkReply::NoError;
        QString errorString;
        bool timedOut = false;
        bool unsafeRedirect = false;
    };

    FileDownload(QNetworkAccessManager &network, QString path, Limits limits, QObject *parent = nullptr);
    ~FileDownload() override;

    QCoro::Task<Result> get(Request request);
    // Ends the running reply; its result is Failed with the cancellation as its error.
    void abort();

signals:
    // `total` is 0 while no length is known.
    void progress(qint64 received, qint64 total);

private:
    void begin();
    void receive();
    void stop(Outcome outcome);
    Result finish();

    QNetworkAccessManager &m_network;
    QString m_path;
    Limits m_limits;
    Request m_request;
    QPointer<QNetworkReply> m_reply;
    std::unique_ptr<QFile> m_file;
    qint64 m_size = 0;
    qint64 m_total = 0;
    qint64 m_discarded = 0;
    std::optional<Outcome> m_stop;
};
