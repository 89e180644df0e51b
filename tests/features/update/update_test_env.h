#pragma once

#include "core/services/wp_config_service.h"
#include "features/update/app_update_service.h"
#include "support/storage_test_env.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

// A scratch home and install folder for the update service, a remote configuration of the test's choice,
// and what the service reported while the test ran.
class UpdateTestEnv : public QObject
{
public:
    UpdateTestEnv()
    {
        m_storage.start();
        AppUpdateService::Environment environment = AppUpdateService::defaultEnvironment();
        environment.installFolder = m_install.path();
        environment.endProcess = [this] { ++ended; };
        environment.connectLimit = std::chrono::seconds(5);
        environment.receiveLimit = std::chrono::seconds(5);
        service().setEnvironment(environment);
        service().setReadyHook([this] { ++readyHooks; });
        connect(&service(), &AppUpdateService::pcStatusChanged, this,
                [this](PcUpdateStatus status) { statuses << status; });
        connect(&service(), &AppUpdateService::pcProgressChanged, this,
                [this](double fraction) { fractions << fraction; });
        connect(&service(), &AppUpdateService::pcProgressTextChanged, this,
                [this](const QString &text) { texts << text; });
        useConfig({});
    }

    ~UpdateTestEnv() override
    {
        if (service().isDownloading())
            service().cancelDownload();
        service().setReadyHook({});
        service().setEnvironment(AppUpdateService::defaultEnvironment());
    }

    static AppUpdateService &service() { return AppUpdateService::instance(); }

    void setLimits(std::chrono::milliseconds connect, std::chrono::milliseconds receive)
    {
        AppUpdateService::Environment environment = AppUpdateService::defaultEnvironment();
        environment.installFolder = m_install.path();
        environment.endProcess = [this] { ++ended; };
        environment.connectLimit = connect;
        environment.receiveLimit = receive;
        service().setEnvironment(environment);
    }

    static void useConfig(const QJsonObject &document)
    {
        StorageUtils::preferences().setValue("wp_config_cache",
                                             QString::fromUtf8(QJsonDocument(document).toJson()));
        await(WpConfigService::instance().init());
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
    StorageTestEnv m_storage;
    QTemporaryDir m_install;
};
