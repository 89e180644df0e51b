#pragma once

#include "core/network/file_download.h"
#include "core/platform/archive_extractor.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <expected>

// Installs the local AI tool client from its published archive. Nothing is downloaded without a published
// SHA-256 (code that cannot be checked is never run). The archive streams into a private staging folder
// beside the client's folder, under the update download's time limits and a size cap; it must match the
// checksum and be a whole zip; it is unpacked there within a size limit; and only then are its files moved
// into the client's folder, the installation marked last. A refused download or archive leaves the folder
// as it was, and the staging folder always goes.
class McpClientInstall : public QObject
{
    Q_OBJECT
public:
    // How much the set-up lets the client take; tests lower them.
    struct Limits
    {
        // The download: the update download's time limits and a cap well above the client's size.
        FileDownload::Limits download{DownloadPolicy::kConnectLimit, DownloadPolicy::kReceiveLimit,
                                      qint64(512) * 1024 * 1024};
        // What its entries may unpack to in all; the free space they must find first.
        ArchiveExtractor::Limits unpacked{quint64(1024) * 1024 * 1024, {}};
        // How long the client may take to answer "--version".
        std::chrono::milliseconds check = std::chrono::minutes(2);
    };

    static const Limits &limits();
    static void setLimits(const Limits &limits);

    using QObject::QObject;

    // Nothing, or the reason the client was not installed.
    QCoro::Task<std::expected<void, QString>> run();
    // Stops a running download; run() then ends with its failure.
    void abort();

signals:
    void progress(qint64 received, qint64 total);
    // The download is over; checking and unpacking begin.
    void unpacking();

private:
    QPointer<FileDownload> m_download;
};
