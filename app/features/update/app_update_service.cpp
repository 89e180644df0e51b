/*
 * Carries an update from download address to running updater. A download goes through headOf(),
 * transfer(), finishTransfer() and markReady(), and ends as Ready or in fail(); applyNow() then
 * checks the archive again, starts a private copy of `updater` and ends the process. Three files
 * hold the state between runs: the archive and its checksum in the private folder, and the marker
 * in the install folder, which makes the next start try the hand-over. Within a run, m_generation
 * ties each coroutine to the download it began with, so after a wait it must compare its number
 * before it touches shared state.
 */
#include "features/update/app_update_service.h"

#include "core/network/network_managers.h"
#include "core/network/reply_owner.h"
#include "core/platform/archive_verifier.h"
#include "core/platform/platform_paths.h"
#include "core/services/wp_config_service.h"
#include "core/utils/app_shutdown.h"
#include "core/utils/byte_size.h"
#include "core/utils/clock.h"
#include "core/utils/diagnostics.h"
#include "core/utils/ends_at_exit.h"
#include "core/utils/worker_pools.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QtConcurrent/QtConcurrentRun>

using namespace std::chrono_literals;

namespace {

// One name serves all versions, so a file found here may belong to an older one. Its length, the
// server's validator and the checksum decide whether it is used.
const QString kArchiveName = QStringLiteral("vornic_update.zip");
const QString kChecksumName = QStringLiteral("vornic_update.sha256");
const QString kMarkerName = QStringLiteral("update_ready.txt");
const QString kUpdaterFolder = QStringLiteral("MardenoUpdater");
const QString kUpdaterName = QStringLiteral("updater");
const QString kVerifyFailed = QStringLiteral("更新文件校验失败，已删除");
constexpr std::chrono::milliseconds kHandOverPause = 200ms;

// The size of a regular file at `path`; 0 when there is none (a link there is removed: it is not ours).
qint64 existingSize(const QString &path)
{
    const QFileInfo info(path);
    // Asked before isFile() and size(), which follow a link and would report on its target.
    // QFile::remove() deletes the link itself, not what it points to.
    if (info.isSymLink()) {
        QFile::remove(path);
        return 0;
    }
    return info.isFile() ? info.size() : 0;
}

// The order matters: a timeout or a refused redirect is reported as such whatever network code
// came with it, then the code is read, and only then the HTTP status. The kind is more than a
// label, since finishTransfer() decides by it whether the partial archive is deleted.
PcUpdateError errorOf(const FileDownload::Result &result)
{
    const QString &message = result.errorString;
    if (result.timedOut)
        return {QStringLiteral("timeout"), message, result.status};
    if (result.unsafeRedirect)
        return {QStringLiteral("unknown"), QStringLiteral("下载地址跳转到了不安全的地址"), result.status};
    switch (result.error) {
    case QNetworkReply::SslHandshakeFailedError:
        return {QStringLiteral("ssl"), message, result.status};
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
        return {QStringLiteral("network"), message, result.status};
    default:
        break;
    }
    if (result.status)
        return PcUpdateError::fromStatus(*result.status, message);
    return {QStringLiteral("unknown"), message, result.status};
}

// For refusals decided on this side, which have no HTTP status to report.
PcUpdateError updateRefusal(const QString &message)
{
    return {QStringLiteral("unknown"), message, std::nullopt};
}

QString updateVerifyFailure(ArchiveVerifier::Problem problem)
{
    switch (problem) {
    case ArchiveVerifier::Problem::NoChecksum:
        return QStringLiteral("服务器没有公布更新文件的校验值，无法校验，不会安装");
    case ArchiveVerifier::Problem::NotWhole:
    case ArchiveVerifier::Problem::Unreadable:
        return QStringLiteral("更新文件不是完整的压缩包，已删除");
    case ArchiveVerifier::Problem::Mismatch:
        break;
    }
    return kVerifyFailed;
}

// A missing or unreadable file gives an empty string. The limit of 256 bytes is ample for a
// SHA-256 in hex, which takes 64 characters and the newline that trimmed() removes.
QString recordedChecksum()
{
    QFile file(AppUpdateService::checksumPath());
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.read(256)).trimmed() : QString();
}

bool writeChecksum(const QString &checksum)
{
    const std::unique_ptr<QFile> file
        = PlatformPaths::openForWriting(AppUpdateService::checksumPath(), false);
    const QByteArray text = checksum.trimmed().toLower().toLatin1() + '\n';
    // The flush pushes buffered bytes out, so a full disk shows up as a failure here and not after
    // the update was announced as ready.
    return file && file->write(text) == text.size() && file->flush();
}

} // namespace

AppUpdateService &AppUpdateService::instance()
{
    // Allocated once and never deleted, so it is not destroyed among the statics at exit, when
    // objects it uses may already be gone.
    static AppUpdateService *service = new AppUpdateService;
    return *service;
}

AppUpdateService::AppUpdateService()
    : m_environment(defaultEnvironment())
{
}

AppUpdateService::~AppUpdateService() = default;

AppUpdateService::Environment AppUpdateService::defaultEnvironment()
{
    const QFileInfo executable(QCoreApplication::applicationFilePath());
    Environment environment;
    // Links are resolved, so the marker and the updater asset are looked for beside the real
    // executable, not beside a link to it.
    environment.installFolder = executable.canonicalPath();
    environment.hostExecutable = executable.canonicalFilePath();
    environment.endProcess = &AppShutdown::exitApp;
    return environment;
}

void AppUpdateService::setEnvironment(Environment environment)
{
    // Paths are worked out from m_environment at each call, so a new install folder moves the
    // marker path at once. The archive path does not depend on it.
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

QString AppUpdateService::checksumPath()
{
    const QString archive = archivePath();
    return archive.isEmpty() ? QString() : QFileInfo(archive).dir().filePath(kChecksumName);
}

QString AppUpdateService::formatSize(qint64 bytes)
{
    return ByteSize::text(bytes);
}

// Looks only for the two files and does not verify the archive; applyNow() does that before the
// hand-over.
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
    // Listeners hear of the new status before the ready hook runs.
    emit pcStatusChanged(status);
    if (status == PcUpdateStatus::Ready)
        notifyReady();
}

void AppUpdateService::setProgress(const QString &text, double fraction)
{
    // Stored before the signals, so a slot that asks lastProgress() or lastProgressText() gets the
    // new values.
    m_lastProgress = fraction;
    m_lastProgressText = text;
    emit pcProgressChanged(fraction);
    emit pcProgressTextChanged(text);
}

// Common end of a failed download. The state is reset, the error stored and the archive removed
// before Failed is sent, so a slot that reacts to it finds lastError() set and may start a new
// download, which m_downloading would otherwise turn away. A null error means a failure without
// details, such as an archive path or file that can't be used.
void AppUpdateService::fail(std::optional<PcUpdateError> error, bool deleteArchive)
{
    m_downloading = false;
    m_head.clear();
    m_download.clear();
    m_lastError = std::move(error);
    if (m_lastError)
        qCDebug(lcDiag) << "[Update] download failed:" << m_lastError->kind << m_lastError->statusCode.value_or(0);
    if (deleteArchive)
        removeArchive();
    setStatus(PcUpdateStatus::Failed);
}

void AppUpdateService::removeArchive()
{
    const QString archive = archivePath();
    if (archive.isEmpty())
        return;
    QFile::remove(archive);
    // The record goes with its archive; left behind, it would describe a file that no longer
    // exists.
    QFile::remove(checksumPath());
}

// Asks for length and validator without the body. A failed request is no error here: it yields
// total 0 and no validator, which makes the caller fetch the whole file anew. The reply is owned
// by this coroutine, and m_head only lets cancelDownload() abort it.
QCoro::Task<AppUpdateService::HeadInfo> AppUpdateService::headOf(QUrl url)
{
    ReplyOwner reply(DownloadPolicy::watch(NetworkManagers::downloads().head(DownloadPolicy::requestFor(url)),
                                           m_environment.connectLimit, m_environment.receiveLimit));
    m_head = reply.get();
    co_await EndsAtExit::finished(reply.get());
    HeadInfo info;
    if (reply->error() != QNetworkReply::NoError)
        co_return info;
    bool ok = false;
    const qint64 length = reply->rawHeader("Content-Length").trimmed().toLongLong(&ok);
    // A missing, unreadable or zero length becomes 0, which stands for "unknown" in the
    // comparisons later.
    info.total = ok && length > 0 ? length : 0;
    // A weak validator cannot guard a byte range.
    const QByteArray etag = reply->rawHeader("ETag");
    info.validator = etag.startsWith("W/") ? QByteArray() : etag;
    // An ETag such as W/"5" therefore gives way to Last-Modified. With neither, the validator
    // stays empty and nothing is resumed.
    if (info.validator.isEmpty())
        info.validator = reply->rawHeader("Last-Modified");
    co_return info;
}

// Checks address, published checksum and archive path before any request, then compares the file
// on disk with what the server reports to skip, resume or start over. The address is taken by
// value because the coroutine runs on after the caller has returned.
QCoro::Task<> AppUpdateService::downloadUpdateInBackground(QString url)
{
    if (m_downloading)
        co_return;
    m_lastError.reset();
    m_downloading = true;
    // This download's own number. Say it is 4: a cancel makes m_generation 5, and a new start 6.
    // When the old coroutine wakes, 4 differs from 6, and it leaves without marking the new
    // download as failed or ready.
    const quint64 generation = ++m_generation;
    setStatus(PcUpdateStatus::Downloading);
    const QUrl address(url);
    if (!DownloadPolicy::isAllowed(address)) {
        fail(updateRefusal(QStringLiteral("下载地址必须是 https 地址")), false);
        co_return;
    }
    // Downloaded code that cannot be checked is never installed, so without a published checksum
    // nothing is fetched either.
    if (WpConfigService::instance().appDownloadSha256Windows().isEmpty()) {
        fail(updateRefusal(updateVerifyFailure(ArchiveVerifier::Problem::NoChecksum)), false);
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

    FileDownload::Request request;
    request.url = address;
    request.validator = head.validator;
    request.knownTotal = head.total;
    request.resumeFrom = existingSize(archive);
    // With a reported length of 1000, a file of 1000 bytes skips the transfer, one of 400 resumes
    // at byte 400 if there is a validator, and one of 1200 is deleted and fetched again. Equal
    // length proves nothing about the content, so the skipped case still goes through markReady(),
    // which is also why it needs no validator.
    if (head.total > 0 && request.resumeFrom == head.total) {
        setProgress(QStringLiteral("文件已完整，跳过下载..."), 1.0);
        co_await markReady(generation);
        co_return;
    }
    // Without a validator a resumed file could join the start of one version to the end of another.
    if ((head.total > 0 && request.resumeFrom > head.total) || head.validator.isEmpty()) {
        removeArchive();
        request.resumeFrom = 0;
    }
    FileDownload::Result result = co_await transfer(request);
    if (generation != m_generation)
        co_return;
    // Tried again only once, and only after a resume. A mismatch on a request from byte 0, or on
    // the second attempt, goes to finishTransfer() and fails.
    if (result.outcome == FileDownload::Outcome::RangeMismatch && request.resumeFrom > 0) {
        // The server's range does not continue the file: the whole file again, from its first byte.
        removeArchive();
        request.resumeFrom = 0;
        result = co_await transfer(request);
        if (generation != m_generation)
            co_return;
    }
    co_await finishTransfer(result, generation);
}

QCoro::Task<FileDownload::Result> AppUpdateService::transfer(FileDownload::Request request)
{
    const FileDownload::Limits limits{m_environment.connectLimit, m_environment.receiveLimit,
                                      m_environment.maxDownloadBytes};
    // Lives in the coroutine's frame, so it lasts exactly as long as the transfer. m_download is a
    // QPointer and becomes null by itself when the object is destroyed.
    FileDownload download(NetworkManagers::downloads(), archivePath(), limits);
    m_download = &download;
    connect(&download, &FileDownload::progress, this, [this](qint64 received, qint64 total) {
        // Without a known total there is no fraction to show, and the last progress stays. With
        // 1048576 of 4194304 bytes received, the fraction is 0.25.
        if (total > 0)
            setProgress(formatSize(received) + QStringLiteral(" / ") + formatSize(total),
                        double(received) / double(total));
    });
    co_return co_await download.get(request);
}

// Turns the outcome into a status; the caller has already compared the generation. Complete only
// means that the transfer ended well, and markReady() still has to verify the file. All other
// outcomes end in fail() and delete the archive, except Failed, where the kind of error decides.
QCoro::Task<> AppUpdateService::finishTransfer(FileDownload::Result result, quint64 generation)
{
    using Outcome = FileDownload::Outcome;
    switch (result.outcome) {
    case Outcome::Complete:
        co_await markReady(generation);
        co_return;
    case Outcome::Failed: {
        const PcUpdateError error = errorOf(result);
        fail(error, error.kind == QLatin1String("network") || error.kind == QLatin1String("timeout"));
        co_return;
    }
    case Outcome::WriteFailed:
        // No error details: the trouble was in storing the file, not in the server's answer.
        fail(std::nullopt, true);
        co_return;
    case Outcome::Short:
        fail(PcUpdateError{QStringLiteral("network"), QStringLiteral("连接提前关闭"), result.status}, true);
        co_return;
    case Outcome::PastLength:
        fail(updateRefusal(QStringLiteral("服务器发送的数据多于文件的长度，已删除")), true);
        co_return;
    case Outcome::OverCap:
        fail(updateRefusal(QStringLiteral("更新文件超过 %1 的上限，已删除")
                               .arg(formatSize(m_environment.maxDownloadBytes))),
             true);
        co_return;
    case Outcome::RangeMismatch:
    case Outcome::LengthMismatch:
        fail(updateRefusal(QStringLiteral("服务器返回的文件长度前后不一致，已删除")), true);
        co_return;
    }
}

// Ready means whole and verified: the archive matches the published checksum and reads as a whole zip
// archive. The check runs off the event loop, since hashing a large archive would freeze the window.
QCoro::Task<> AppUpdateService::markReady(quint64 generation)
{
    // Held in a local, so the checksum recorded below is the very one the archive was verified
    // against, even if the configuration is refreshed during the check.
    const QString published = WpConfigService::instance().appDownloadSha256Windows();
    QFuture<std::expected<void, ArchiveVerifier::Problem>> check
        = QtConcurrent::run(&WorkerPools::background(), &ArchiveVerifier::verify, archivePath(), published);
    co_await EndsAtExit::finished(check);
    const std::expected<void, ArchiveVerifier::Problem> verified = check.result();
    // A cancel during the hashing can't be undone by its result: the coroutine leaves before it
    // writes a checksum or marker.
    if (generation != m_generation)
        co_return;
    if (!verified) {
        fail(updateRefusal(updateVerifyFailure(verified.error())), true);
        co_return;
    }
    if (!writeChecksum(published)) {
        fail(std::nullopt, true);
        co_return;
    }
    setProgress(QStringLiteral("更新已就绪"), 1.0);
    // Written last, after the archive is verified and its checksum recorded, because the marker is
    // what makes the next start attempt a hand-over. If the process ends earlier, this download
    // has not been announced.
    if (!writeMarker()) {
        fail(std::nullopt, true);
        co_return;
    }
    m_downloading = false;
    m_head.clear();
    m_download.clear();
    setStatus(PcUpdateStatus::Ready);
}

void AppUpdateService::cancelDownload()
{
    // Raised before the aborts. QNetworkReply::abort() emits finished() at once, which can wake
    // the waiting coroutine inside this call; it must already see a different generation, or it
    // would report the cancel as a failure. The pointers are copied and cleared first for the same
    // reason, so code woken here finds no download in the members.
    ++m_generation;
    const QPointer<QNetworkReply> head = m_head;
    const QPointer<FileDownload> download = m_download;
    m_head.clear();
    m_download.clear();
    if (head)
        head->abort();
    if (download)
        download->abort();
    m_downloading = false;
    setStatus(PcUpdateStatus::Idle);
}

QCoro::Task<> AppUpdateService::cleanupPartialDownload()
{
    removeArchive();
    m_lastError.reset();
    co_return;
}

// --- Hand-over --------------------------------------------------------------------------------------

// The computer's own time: the marker belongs to this installation, not to the journal.
bool AppUpdateService::writeMarker()
{
    // The time is informative only: the methods here test whether the marker exists and don't read
    // its text.
    const QDateTime now = Clock::now().toLocalTime();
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
    // An old copy is removed, not overwritten, so neither its permissions nor a link in its place
    // carries over to the new one.
    QFile::remove(target);
    const std::unique_ptr<QFile> copy = PlatformPaths::openForWriting(target, false);
    if (!copy || copy->write(bytes) != bytes.size() || !copy->flush())
        return std::nullopt;
    // Only the owner may read, write or run the copy. The file is closed when `copy` goes out of
    // scope on return, so applyNow() doesn't start a program that is still open for writing.
    if (!copy->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        return std::nullopt;
    return target;
}

// The archive is checked once more right before `updater` gets it, against the checksum it was verified
// with when it became ready: whatever changed it since is never installed.
QCoro::Task<AppUpdateService::HandOver> AppUpdateService::applyNow()
{
    // Prepared first, since without a copy to run there is no point in hashing the archive. In
    // that case the marker and archive are left as they are.
    const std::optional<QString> updater = makeUpdaterCopy();
    if (!updater)
        co_return HandOver::NotStarted;
    const QString archive = archivePath();
    if (archive.isEmpty() || !QFile::exists(archive)) {
        cleanupAfterFailedHandOver();
        co_return HandOver::NotStarted;
    }
    // Compared with the recorded checksum, not the published one: at start the configuration may
    // not be fetched yet, or may already describe a newer version.
    QFuture<std::expected<void, ArchiveVerifier::Problem>> check = QtConcurrent::run(
        &WorkerPools::background(), &ArchiveVerifier::verify, archive, recordedChecksum());
    co_await EndsAtExit::finished(check);
    const std::expected<void, ArchiveVerifier::Problem> verified = check.result();
    if (!verified) {
        removeArchive();
        co_return HandOver::Refused;
    }
    QProcess process;
    process.setProgram(*updater);
    // The host executable comes first, then the archive. The process is detached with its streams
    // on the null device, so it outlives this program and doesn't depend on its terminal or pipes.
    process.setArguments({m_environment.hostExecutable, archive});
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    if (!process.startDetached())
        co_return HandOver::NotStarted;
    // Gives the updater a moment to come up before this process ends. The return below is reached
    // only if no endProcess is set or it comes back.
    co_await EndsAtExit::sleep(kHandOverPause);
    if (m_environment.endProcess)
        m_environment.endProcess();
    co_return HandOver::Started;
}

// Leaves the archive: a new download of the same length then completes at once.
void AppUpdateService::cleanupAfterFailedHandOver()
{
    const QDir install(installFolder());
    // Without the marker the next start doesn't repeat a hand-over that just failed.
    QFile::remove(markerPath());
    const QFileInfo leftovers(install.filePath(QStringLiteral("update")));
    // A link named "update" is left alone, so the recursive removal can't reach into a folder
    // elsewhere.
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
    QCoro::Task<HandOver> handOver = instance().applyNow();
    if (co_await std::move(handOver) == HandOver::Started)
        co_return true;
    // Reached for NotStarted and Refused alike. The archive stays in the first case; in the second
    // applyNow() has already deleted it.
    cleanupAfterFailedHandOver();
    co_return false;
}

// A refused archive is reported like a failed download, so the overlay says why nothing was installed.
QCoro::Task<> AppUpdateService::restartWithUpdate()
{
    writeMarker();
    QCoro::Task<HandOver> handOver = applyNow();
    // Started and NotStarted both end here without a message. After a failed start the marker
    // normally remains, so the next start tries again; only a missing archive makes applyNow()
    // remove it.
    if (co_await std::move(handOver) != HandOver::Refused)
        co_return;
    cleanupAfterFailedHandOver();
    fail(updateRefusal(kVerifyFailed), true);
}
