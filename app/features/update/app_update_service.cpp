#include "features/update/app_update_service.h"

#include "core/config/app_config.h"
#include "core/utils/diagnostics.h"

#include <QCoreApplication>
#include <QCoro/QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSaveFile>
#include <QSslConfiguration>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTimer>

namespace {

QString installerPathInAssets()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("assets/updater/updater"));
}

QString installerWorkFolder()
{
    return QDir(QDir::tempPath()).filePath(QStringLiteral("MardenoUpdater"));
}

void removeUpdateFiles()
{
    QFile::remove(AppUpdateService::markerPath());
    QFile::remove(AppUpdateService::archivePath());
}

} // namespace

AppUpdateService &AppUpdateService::instance()
{
    static AppUpdateService *service = new AppUpdateService;
    return *service;
}

QString AppUpdateService::markerPath()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("update_ready.txt"));
}

QString AppUpdateService::archivePath()
{
    return QDir(QDir::tempPath()).filePath(QStringLiteral("vornic_update.zip"));
}

bool AppUpdateService::isUpdateReady() const
{
    return QFile::exists(markerPath()) && QFile::exists(archivePath());
}

void AppUpdateService::notifyReady()
{
    if (m_readyHook)
        m_readyHook();
}

// The installer replaces files in the install folder, so it runs from a copy in the temp folder.
bool AppUpdateService::handOver()
{
    const QString folder = installerWorkFolder();
    const QString target = QDir(folder).filePath(QStringLiteral("updater"));
    if (!QDir().mkpath(folder))
        return false;
    QFile::remove(target);
    if (!QFile::copy(installerPathInAssets(), target))
        return false;
    QFile::setPermissions(target, QFile::permissions(target) | QFile::ExeOwner | QFile::ExeGroup);
    const QStringList arguments{QCoreApplication::applicationFilePath(), archivePath()};
    if (!QProcess::startDetached(target, arguments))
        return false;
    // The event loop may not run yet: the exit is queued and ends the process as soon as it does.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    return true;
}

QCoro::Task<bool> AppUpdateService::checkAndApplyPendingUpdate()
{
    if (!QFile::exists(markerPath()))
        co_return false;
    if (!QFile::exists(archivePath())) {
        QFile::remove(markerPath());
        co_return false;
    }
    if (handOver())
        co_return true;
    removeUpdateFiles();
    co_return false;
}

// The archive is written whole or not at all (QSaveFile), and only then is the marker set, so the next
// start never hands a half-downloaded archive to the installer.
QCoro::Task<> AppUpdateService::downloadUpdateInBackground(QString url)
{
    if (m_downloading || url.isEmpty())
        co_return;
    m_downloading = true;
    QNetworkAccessManager manager;
    QNetworkRequest request{QUrl(url)};
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.addCaCertificates(AppConfig::current().extraCaCertificates());
    request.setSslConfiguration(tls);
    QSaveFile archive(archivePath());
    if (!archive.open(QIODevice::WriteOnly)) {
        m_downloading = false;
        co_return;
    }
    std::unique_ptr<QNetworkReply> reply(manager.get(request));
    QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(),
                     [&archive, raw = reply.get()] { archive.write(raw->readAll()); });
    co_await qCoro(reply.get()).waitForFinished(std::chrono::hours(2));
    m_downloading = false;
    archive.write(reply->readAll());
    if (reply->error() != QNetworkReply::NoError) {
        qCDebug(lcDiag) << "[Update] download failed:" << reply->errorString();
        archive.cancelWriting();
        co_return;
    }
    if (!archive.commit())
        co_return;
    QFile marker(markerPath());
    if (!marker.open(QIODevice::WriteOnly))
        co_return;
    marker.close();
    notifyReady();
}
