#include "features/update/app_update_service.h"

#include "core/network/download_policy.h"
#include "core/network/reply_owner.h"
#include "core/platform/platform_paths.h"
#include "core/services/wp_config_service.h"
#include "core/utils/app_shutdown.h"
#include "core/utils/clock.h"
#include "core/utils/diagnostics.h"

#include <QCoreApplication>
#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTimer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>

using namespace std::chrono_literals;

namespace {

const char kTimedOut[] = "vornicTimedOut";
const QString kArchiveName = QStringLiteral("vornic_update.zip");
const QString kMarkerName = QStringLiteral("update_ready.txt");
const QString kUpdaterFolder = QStringLiteral("MardenoUpdater");
const QString kUpdaterName = QStringLiteral("updater");
constexpr std::chrono::milliseconds kHandOverPause = 200ms;

// The size of a regular file at `path`; 0 when there is none (a link there is removed: it is not ours).
qint64 existingSize(const QString &path)
{
    const QFileInfo info(path);
    if (info.isSymLink()) {
        QFile::remove(path);
        return 0;
    }
    return info.isFile() ? info.size() : 0;
}

std::optional<int> statusOf(QNetworkReply *reply)
{
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return status.isValid() ? std::optional(status.toInt()) : std::nullopt;
}

PcUpdateError errorOf(QNetworkReply *reply)
{
    const std::optional<int> status = statusOf(reply);
    const QString message = reply->errorString();
    if (reply->property(kTimedOut).toBool())
        return {QStringLiteral("timeout"), message, status};
    if (DownloadPolicy::wasUnsafeRedirect(reply))
        return {QStringLiteral("unknown"), QStringLiteral("下载地址跳转到了不安全的地址"), status};
    switch (reply->error()) {
    case QNetworkReply::SslHandshakeFailedError:
        return {QStringLiteral("ssl"), message, status};
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
        return {QStringLiteral("network"), message, status};
    default:
        break;
    }
    if (status)
        return PcUpdateError::fromStatus(*status, message);
    return {QStringLiteral("unknown"), message, status};
}

qint64 positiveLength(const QByteArray &header)
{
    bool ok = false;
    const qint64 length = header.trimmed().toLongLong(&ok);
    return ok && length > 0 ? length : 0;
}

// The whole length from "bytes 300-999/1000"; 0 when the header is not of that form.
qint64 rangeTotal(const QByteArray &header)
{
    static const QRegularExpression pattern(QStringLiteral(R"(bytes \d+-\d+/(\d+))"));
    const QRegularExpressionMatch match = pattern.match(QString::fromLatin1(header));
    return match.hasMatch() ? match.captured(1).toLongLong() : 0;
}

QByteArray sha256Of(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return {};
    return hash.result().toHex();
}

} // namespace

// What one GET of the archive has done so far; lives in the download's frame.
struct AppUpdateService::Transfer
{
    QString archive;
    qint64 localSize = 0;
    qint64 headTotal = 0;
    qint64 total = 0;
    qint64 received = 0;
    std::unique_ptr<QFile> file;
    bool fileFailed = false;
};

AppUpdateService &AppUpdateService::instance()
{
    static AppUpdateService *service = new AppUpdateService;
    return *service;
}

AppUpdateService::AppUpdateService()
    : m_environment(defaultEnvironment())
    , m_network(std::make_unique<QNetworkAccessManager>())
{
}

AppUpdateService::~AppUpdateService() = default;

AppUpdateService::Environment AppUpdateService::defaultEnvironment()
{
    const QFileInfo executable(QCoreApplication::applicationFilePath());
    Environment environment;
    environment.installFolder = executable.canonicalPath();
    environment.hostExecutable = executable.canonicalFilePath();
    environment.endProcess = &AppShutdown::exitApp;
    return environment;
}

void AppUpdateService::setEnvironment(Environment environment)
{
    m_environment = std::move(environment);
}

QString AppUpdateService::installFolder()
{
    return instance().m_environment.installFolder;
}

QString AppUpdateService::markerPath()
{
    return QDir(installFolder()).filePath(kMarkerName);
}

QString AppUpdateService::archivePath()
{
    const auto folder = PlatformPaths::privateFolder(QStringLiteral("update"));
    return folder ? QDir(*folder).filePath(kArchiveName) : QString();
}

QString AppUpdateService::formatSize(qint64 bytes)
{
    constexpr double kib = 1024.0;
    if (bytes < 1024)
        return QStringLiteral("%1 B").arg(bytes);
    if (bytes < 1024 * 1024)
        return QStringLiteral("%1 KB").arg(bytes / kib, 0, 'f', 1);
    if (bytes >= 1024LL * 1024 * 1024)
        return QStringLiteral("%1 GB").arg(bytes / (kib * kib * kib), 0, 'f', 1);
    return QStringLiteral("%1 MB").arg(bytes / (kib * kib), 0, 'f', 1);
}

bool AppUpdateService::isUpdateReady() const
{
    const QString archive = archivePath();
    return QFile::exists(markerPath()) && !archive.isEmpty() && QFile::exists(archive);
}

void AppUpdateService::notifyReady()
{
    if (m_readyHook)
        m_readyHook();
}

void AppUpdateService::setStatus(PcUpdateStatus status)
{
    emit pcStatusChanged(status);
    if (status == PcUpdateStatus::Ready)
        notifyReady();
}

void AppUpdateService::setProgress(const QString &text, double fraction)
{
    m_lastProgress = fraction;
    m_lastProgressText = text;
    emit pcProgressChanged(fraction);
    emit pcProgressTextChanged(text);
}

void AppUpdateService::fail(std::optional<PcUpdateError> error, bool deleteArchive)
{
    m_downloading = false;
    m_reply.clear();
    m_lastError = std::move(error);
    if (m_lastError)
        qCDebug(lcDiag) << "[Update] download failed:" << m_lastError->kind << m_lastError->statusCode.value_or(0);
    if (deleteArchive) {
        const QString archive = archivePath();
        if (!archive.isEmpty())
            QFile::remove(archive);
    }
    setStatus(PcUpdateStatus::Failed);
}

// Connecting may take the connect limit; after that the reply may stay silent for the receive limit.
// A redirect is followed only to an address the download rules allow.
QNetworkReply *AppUpdateService::watched(QNetworkReply *reply)
{
    auto *limit = new QTimer(reply);
    limit->setSingleShot(true);
    connect(limit, &QTimer::timeout, reply, [reply] {
        reply->setProperty(kTimedOut, true);
        reply->abort();
    });
    limit->start(m_environment.connectLimit);
    const std::chrono::milliseconds receiveLimit = m_environment.receiveLimit;
    const auto restart = [limit, receiveLimit] { limit->start(receiveLimit); };
    connect(reply, &QNetworkReply::metaDataChanged, limit, restart);
    connect(reply, &QNetworkReply::downloadProgress, limit, restart);
    DownloadPolicy::guardRedirects(reply);
    return reply;
}

QCoro::Task<AppUpdateService::HeadInfo> AppUpdateService::headOf(QUrl url)
{
    ReplyOwner reply(watched(m_network->head(DownloadPolicy::requestFor(url))));
    m_reply = reply.get();
    co_await qCoro(reply.get(), &QNetworkReply::finished);
    HeadInfo info;
    if (reply->error() != QNetworkReply::NoError)
        co_return info;
    info.total = positiveLength(reply->rawHeader("Content-Length"));
    // A weak validator cannot guard a byte range.
    const QByteArray etag = reply->rawHeader("ETag");
    info.validator = etag.startsWith("W/") ? QByteArray() : etag;
    if (info.validator.isEmpty())
        info.validator = reply->rawHeader("Last-Modified");
    co_return info;
}

void AppUpdateService::beginTransfer(QNetworkReply *reply, Transfer *transfer)
{
    const int status = statusOf(reply).value_or(0);
    if (transfer->file || status < 200 || status > 299)
        return;
    if (status == 200 && transfer->localSize > 0) {
        QFile::remove(transfer->archive);
        transfer->localSize = 0;
    }
    if (status == 206)
        transfer->total = rangeTotal(reply->rawHeader("Content-Range"));
    if (transfer->total == 0)
        transfer->total = transfer->headTotal;
    if (transfer->total == 0 && status != 206)
        transfer->total = positiveLength(reply->rawHeader("Content-Length"));
    transfer->received = transfer->localSize;
    transfer->file = PlatformPaths::openForWriting(transfer->archive, transfer->localSize > 0);
    if (!transfer->file) {
        transfer->fileFailed = true;
        reply->abort();
    }
}

// Nothing of the transfer may be touched after abort(): the download may have ended inside it.
void AppUpdateService::receive(QNetworkReply *reply, Transfer *transfer)
{
    const QByteArray chunk = reply->readAll();
    if (!transfer->file || chunk.isEmpty())
        return;
    if (transfer->file->write(chunk) != chunk.size()) {
        transfer->fileFailed = true;
        reply->abort();
        return;
    }
    transfer->received += chunk.size();
    if (transfer->total > 0)
        setProgress(formatSize(transfer->received) + QStringLiteral(" / ") + formatSize(transfer->total),
                    double(transfer->received) / double(transfer->total));
}

void AppUpdateService::attach(QNetworkReply *reply, Transfer *transfer)
{
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply, transfer] { beginTransfer(reply, transfer); });
    connect(reply, &QNetworkReply::readyRead, this, [this, reply, transfer] { receive(reply, transfer); });
}

QCoro::Task<> AppUpdateService::downloadUpdateInBackground(QString url)
{
    if (m_downloading)
        co_return;
    m_lastError.reset();
    m_downloading = true;
    const quint64 generation = ++m_generation;
    setStatus(PcUpdateStatus::Downloading);
    const QUrl address(url);
    if (!DownloadPolicy::isAllowed(address)) {
        fail(PcUpdateError{QStringLiteral("unknown"), QStringLiteral("下载地址必须是 https 地址"), std::nullopt}, false);
        co_return;
    }
    const QString archive = archivePath();
    if (archive.isEmpty()) {
        fail(std::nullopt, false);
        co_return;
    }
    QCoro::Task<HeadInfo> headTask = headOf(address);
    const HeadInfo head = co_await std::move(headTask);
    if (generation != m_generation)
        co_return;

    auto transfer = std::make_unique<Transfer>();
    transfer->archive = archive;
    transfer->headTotal = head.total;
    transfer->localSize = existingSize(archive);
    if (head.total > 0 && transfer->localSize == head.total) {
        setProgress(QStringLiteral("文件已完整，跳过下载..."), 1.0);
        markReady();
        co_return;
    }
    // Without a validator a resumed file could join the start of one version to the end of another.
    if ((head.total > 0 && transfer->localSize > head.total) || head.validator.isEmpty()) {
        QFile::remove(archive);
        transfer->localSize = 0;
    }
    QNetworkRequest request = DownloadPolicy::requestFor(address);
    if (transfer->localSize > 0) {
        request.setRawHeader("Range", "bytes=" + QByteArray::number(transfer->localSize) + "-");
        request.setRawHeader("If-Range", head.validator);
    }
    ReplyOwner reply(watched(m_network->get(request)));
    m_reply = reply.get();
    attach(reply.get(), transfer.get());
    co_await qCoro(reply.get(), &QNetworkReply::finished);
    if (generation != m_generation)
        co_return;
    if (!transfer->fileFailed && reply->isOpen() && reply->bytesAvailable() > 0)
        receive(reply.get(), transfer.get());
    const bool written = transfer->file && transfer->file->flush();
    transfer->file.reset();
    finishTransfer(reply.get(), *transfer, written);
}

void AppUpdateService::finishTransfer(QNetworkReply *reply, const Transfer &transfer, bool written)
{
    if (transfer.fileFailed) {
        fail(std::nullopt, true);
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        const PcUpdateError error = errorOf(reply);
        fail(error, error.kind == QLatin1String("network") || error.kind == QLatin1String("timeout"));
        return;
    }
    if (!written) {
        fail(std::nullopt, true);
        return;
    }
    if (transfer.total > 0 && transfer.received != transfer.total) {
        fail(PcUpdateError{QStringLiteral("network"), QStringLiteral("连接提前关闭"), statusOf(reply)}, true);
        return;
    }
    markReady();
}

void AppUpdateService::markReady()
{
    const QString expected = WpConfigService::instance().appDownloadSha256Windows();
    if (!expected.isEmpty() && sha256Of(archivePath()) != expected.toLatin1()) {
        fail(PcUpdateError{QStringLiteral("unknown"), QStringLiteral("更新文件校验失败，已删除"), std::nullopt}, true);
        return;
    }
    setProgress(QStringLiteral("更新已就绪"), 1.0);
    if (!writeMarker()) {
        fail(std::nullopt, true);
        return;
    }
    m_downloading = false;
    m_reply.clear();
    setStatus(PcUpdateStatus::Ready);
}

void AppUpdateService::cancelDownload()
{
    ++m_generation;
    const QPointer<QNetworkReply> reply = m_reply;
    m_reply.clear();
    if (reply)
        reply->abort();
    m_downloading = false;
    setStatus(PcUpdateStatus::Idle);
}

QCoro::Task<> AppUpdateService::cleanupPartialDownload()
{
    const QString archive = archivePath();
    if (!archive.isEmpty())
        QFile::remove(archive);
    m_lastError.reset();
    co_return;
}

// --- Hand-over --------------------------------------------------------------------------------------

bool AppUpdateService::writeMarker()
{
    const QDateTime now = Clock::now();
    const QByteArray text
        = (now.date().toString(Qt::ISODate) + QLatin1Char('T') + now.time().toString(QStringLiteral("HH:mm:ss.zzz")))
              .toLatin1();
    const std::unique_ptr<QFile> marker = PlatformPaths::openForWriting(markerPath(), false);
    return marker && marker->write(text) == text.size() && marker->flush();
}

// `updater` replaces the files of the install folder, so it runs from a copy of its own, written afresh
// into the user's private folder on every hand-over.
std::optional<QString> AppUpdateService::makeUpdaterCopy() const
{
    const auto folder = PlatformPaths::privateFolder(kUpdaterFolder);
    if (!folder)
        return std::nullopt;
    QFile asset(QDir(m_environment.installFolder).filePath(QStringLiteral("assets/updater/") + kUpdaterName));
    if (!asset.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = asset.readAll();
    const QString target = QDir(*folder).filePath(kUpdaterName);
    QFile::remove(target);
    const std::unique_ptr<QFile> copy = PlatformPaths::openForWriting(target, false);
    if (!copy || copy->write(bytes) != bytes.size() || !copy->flush())
        return std::nullopt;
    if (!copy->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        return std::nullopt;
    return target;
}

QCoro::Task<bool> AppUpdateService::applyNow()
{
    const std::optional<QString> updater = makeUpdaterCopy();
    if (!updater)
        co_return false;
    const QString archive = archivePath();
    if (archive.isEmpty() || !QFile::exists(archive)) {
        cleanupAfterFailedHandOver();
        co_return false;
    }
    QProcess process;
    process.setProgram(*updater);
    process.setArguments({m_environment.hostExecutable, archive});
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    if (!process.startDetached())
        co_return false;
    co_await QCoro::sleepFor(kHandOverPause);
    if (m_environment.endProcess)
        m_environment.endProcess();
    co_return true;
}

// Leaves the archive: a new download of the same length then completes at once.
void AppUpdateService::cleanupAfterFailedHandOver()
{
    const QDir install(installFolder());
    QFile::remove(markerPath());
    const QFileInfo leftovers(install.filePath(QStringLiteral("update")));
    if (leftovers.isDir() && !leftovers.isSymLink())
        QDir(leftovers.filePath()).removeRecursively();
    QFile::remove(install.filePath(QStringLiteral("update_restart.bat")));
    QFile::remove(install.filePath(QStringLiteral("update_restart_hidden.vbs")));
}

QCoro::Task<bool> AppUpdateService::checkAndApplyPendingUpdate()
{
    if (!QFile::exists(markerPath()))
        co_return false;
    const QString archive = archivePath();
    if (archive.isEmpty() || !QFile::exists(archive)) {
        QFile::remove(markerPath());
        co_return false;
    }
    QCoro::Task<bool> handOver = instance().applyNow();
    if (co_await std::move(handOver))
        co_return true;
    cleanupAfterFailedHandOver();
    co_return false;
}

QCoro::Task<> AppUpdateService::restartWithUpdate()
{
    writeMarker();
    QCoro::Task<bool> handOver = applyNow();
    co_await std::move(handOver);
}
