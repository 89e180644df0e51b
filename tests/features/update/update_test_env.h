/*
 * Puts the one shared update service into a controlled state for the life of a test object and
 * records its signals, hook calls and process endings in public members. Construction starts the
 * storage, swaps in an environment with a temporary install folder, connects the recorders and
 * publishes a checksum; destruction puts the default environment back. In between, a test adjusts
 * limits or configuration, runs the service and reads the members. Because the service is a single
 * instance, two such objects alive at once would overwrite each other's environment and hook.
 */
#pragma once

#include "core/services/wp_config_service.h"
#include "features/update/app_update_service.h"
#include "support/storage_test_env.h"
#include "support/test_wait.h"
#include "support/test_zip.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

// A scratch home and install folder for the update service, a remote configuration of the test's choice
// (by default one that publishes the checksum of `updateArchive()`), and what the service reported while
// the test ran.
class UpdateTestEnv : public QObject
{
public:
    UpdateTestEnv()
    {
        // Storage comes first because publishing the checksum at the end writes to the
        // preferences.
        m_storage.start();
        service().setEnvironment(scratchEnvironment());
        service().setReadyHook([this] { ++readyHooks; });
        connect(&service(), &AppUpdateService::pcStatusChanged, this,
                [this](PcUpdateStatus status) { statuses << status; });
        connect(&service(), &AppUpdateService::pcProgressChanged, this,
                [this](double fraction) { fractions << fraction; });
        connect(&service(), &AppUpdateService::pcProgressTextChanged, this,
                [this](const QString &text) { texts << text; });
        publishChecksumOf(updateArchive());
    }

    ~UpdateTestEnv() override
    {
        // A running download is cancelled while the recorders and the temporary folder still
        // exist. The hook and the environment hold lambdas that capture this object, so both are
        // replaced before it goes away.
        if (service().isDownloading())
            service().cancelDownload();
        service().setReadyHook({});
        service().setEnvironment(AppUpdateService::defaultEnvironment());
    }

    static AppUpdateService &service() { return AppUpdateService::instance(); }

    // Builds on a new scratch environment, so a size limit set earlier with setMaxDownload() is
    // dropped; the later of the two calls wins.
    void setLimits(std::chrono::milliseconds connect, std::chrono::milliseconds receive)
    {
        AppUpdateService::Environment environment = scratchEnvironment();
        environment.connectLimit = connect;
        environment.receiveLimit = receive;
        service().setEnvironment(environment);
    }

    void setMaxDownload(qint64 bytes)
    {
        AppUpdateService::Environment environment = scratchEnvironment();
        environment.maxDownloadBytes = bytes;
        service().setEnvironment(environment);
    }

    // Overwrites the whole cached document before init() runs, so a test that calls this after
    // construction loses the default checksum unless its own document has one.
    static void useConfig(const QJsonObject &document)
    {
        StorageUtils::preferences().setValue("wp_config_cache",
                                             QString::fromUtf8(QJsonDocument(document).toJson()));
        await(WpConfigService::instance().init());
    }

    // A whole update archive of exactly 1000 bytes.
    static QByteArray updateArchive()
    {
        static const QByteArray zip
            = TestZip().file("vornic_notes", QByteArray(300, 'n'), S_IFREG | 0755).paddedTo(1000).bytes();
        return zip;
    }

    static void publishChecksumOf(const QByteArray &bytes)
    {
        useConfig({{"app_download_sha256_windows", QString::fromLatin1(sha256(bytes))}});
    }

    static QByteArray sha256(const QByteArray &bytes)
    {
        return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
    }

    static void writeArchive(const QByteArray &bytes)
    {
        QFile file(AppUpdateService::archivePath());
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }

    // A missing file, an unreadable one and an empty one all give an empty array.
    static QByteArray archive()
    {
        QFile file(AppUpdateService::archivePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QString installPath(const QString &name) const { return m_install.filePath(name); }

    QList<PcUpdateStatus> statuses;
    QList<double> fractions;
    QStringList texts;
    int readyHooks = 0;
    int ended = 0;

private:
    AppUpdateService::Environment scratchEnvironment()
    {
        AppUpdateService::Environment environment = AppUpdateService::defaultEnvironment();
        environment.installFolder = m_install.path();
        // Counts instead of ending, so the test process survives the point where the service would
        // end it.
        environment.endProcess = [this] { ++ended; };
        // No busy machine reaches these: a test of a limit sets its own.
        environment.connectLimit = std::chrono::milliseconds(TestWait::limitMs);
        environment.receiveLimit = std::chrono::milliseconds(TestWait::limitMs);
        return environment;
    }

    StorageTestEnv m_storage;
    QTemporaryDir m_install;
};
