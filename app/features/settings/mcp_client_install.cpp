/*
 * Fetches the published zip, checks it, unpacks it and swaps its files into the client's folder,
 * all in one coroutine that ends with nothing or with a message for the user. The download is
 * awaited on the event loop, checking and unpacking run on a background pool, and the swap follows
 * in the coroutine. Up to the swap the work stays in a staging folder, so an earlier failure
 * leaves the installed files alone. The limits are one value for the whole process, and a run
 * works on its own copy.
 */
#include "features/settings/mcp_client_install.h"

#include "core/network/network_managers.h"
#include "core/platform/archive_verifier.h"
#include "core/platform/platform_paths.h"
#include "core/platform/staging_folder.h"
#include "core/services/wp_config_service.h"
#include "core/utils/byte_size.h"
#include "core/utils/ends_at_exit.h"
#include "core/utils/worker_pools.h"
#include "features/settings/mcp_client_setup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// Separate names inside one staging folder keep the archive, its unpacked entries and the files
// taken out of the client's folder apart.
const QString kStagedArchive = QStringLiteral("vornic-mcp.zip");
const QString kStagedFiles = QStringLiteral("files");
const QString kStagedPrevious = QStringLiteral("previous");

// A static inside the function is built at first use, so it does not depend on the order in which
// source files initialise their globals.
McpClientInstall::Limits &currentInstallLimits()
{
    static McpClientInstall::Limits limits;
    return limits;
}

QString installDownloadFailure(const FileDownload::Result &result, const McpClientInstall::Limits &limits)
{
    using Outcome = FileDownload::Outcome;
    switch (result.outcome) {
    case Outcome::Complete:
        return {};
    case Outcome::OverCap:
        return QStringLiteral("MCP 客户端文件超过 %1 的上限").arg(ByteSize::text(limits.download.maxBytes));
    case Outcome::PastLength:
        return QStringLiteral("服务器发送的数据多于它声明的长度");
    case Outcome::Short:
        return QStringLiteral("连接提前关闭，文件没有下载完整");
    case Outcome::RangeMismatch:
    case Outcome::LengthMismatch:
        return QStringLiteral("服务器返回的文件长度前后不一致");
    case Outcome::WriteFailed:
        return QStringLiteral("无法保存下载的文件");
    // The one outcome that needs a closer look: the checks below go from the most specific cause
    // to the general message.
    case Outcome::Failed:
        break;
    }
    if (result.timedOut)
        return QStringLiteral("网络连接超时，请检查网络后重试");
    if (result.unsafeRedirect)
        return QStringLiteral("下载地址跳转到了不安全的地址");
    if (result.error == QNetworkReply::SslHandshakeFailedError)
        return QStringLiteral("SSL 证书验证失败，请检查系统时间或网络代理设置");
    // The status is empty when no response came, so it is tested before it is read. A 404 is
    // reported with its number; a connection that broke after a 200 falls through to the general
    // network message.
    if (result.status && *result.status >= 300)
        return QStringLiteral("服务器返回错误 (%1)").arg(*result.status);
    return QStringLiteral("网络连接失败，请检查网络后重试");
}

QString installVerifyFailure(ArchiveVerifier::Problem problem)
{
    switch (problem) {
    // Shares the message after the switch, which run() also asks for when there is no checksum to
    // begin with.
    case ArchiveVerifier::Problem::NoChecksum:
        break;
    case ArchiveVerifier::Problem::Mismatch:
        return QStringLiteral("MCP 客户端校验失败");
    case ArchiveVerifier::Problem::Unreadable:
    case ArchiveVerifier::Problem::NotWhole:
        return QStringLiteral("MCP 客户端压缩包不完整");
    }
    return QStringLiteral("服务器没有公布 MCP 客户端的校验值，无法校验，已停止安装");
}

// Runs off the event loop: hashing and unpacking a large archive would freeze the window.
std::expected<void, QString> unpackStaged(const QString &staging, const QString &published,
                                          const ArchiveExtractor::Limits &limits)
{
    const QString archive = QDir(staging).filePath(kStagedArchive);
    if (const auto verified = ArchiveVerifier::verify(archive, published); !verified)
        return std::unexpected(installVerifyFailure(verified.error()));
    const QString files = QDir(staging).filePath(kStagedFiles);
    // mkdir also fails when the folder already exists, so the archive is unpacked only into a
    // folder made here.
    if (!QDir().mkdir(files))
        return std::unexpected(QStringLiteral("无法创建临时目录"));
    if (const auto unpacked = ArchiveExtractor::extract(archive, files, limits); !unpacked)
        return unpacked;
    const QFileInfo client(QDir(files).filePath(PlatformPaths::mcpClientName()));
    // isFile() follows links, so a link to a real file would pass without the second test.
    if (!client.isFile() || client.isSymLink())
        return std::unexpected(QStringLiteral("压缩包中没有 MCP 客户端程序"));
    return {};
}

std::expected<void, QString> markInstalled(const QString &published)
{
    const std::unique_ptr<QFile> mark
        = PlatformPaths::openForWriting(McpClientSetup::installedMarkPath(), false);
    // Stored in one form whatever the published spelling: " 9F3A " becomes "9f3a" and a line end,
    // five bytes.
    const QByteArray text = published.trimmed().toLower().toLatin1() + '\n';
    // write() may only fill QFile's buffer; flush() brings out a failure such as a full disk while
    // it can still be reported.
    if (!mark || mark->write(text) != text.size() || !mark->flush())
        return std::unexpected(QStringLiteral("无法写入安装记录"));
    return {};
}

} // namespace

const McpClientInstall::Limits &McpClientInstall::limits()
{
    return currentInstallLimits();
}

// Counts for runs started afterwards; a run already going keeps the limits it copied.
void McpClientInstall::setLimits(const Limits &limits)
{
    currentInstallLimits() = limits;
}

QCoro::Task<std::expected<void, QString>> McpClientInstall::run()
{
    const Limits limits = currentInstallLimits();
    const QString published = WpConfigService::instance().mcpWindowsSha256();
    // Tested before a folder is made or a request is sent, so a refusal here leaves no trace.
    if (published.isEmpty())
        co_return std::unexpected(installVerifyFailure(ArchiveVerifier::Problem::NoChecksum));
    const QUrl url(WpConfigService::instance().mcpWindowsUrl());
    if (!DownloadPolicy::isAllowed(url))
        co_return std::unexpected(QStringLiteral("下载地址必须是 https 地址"));
    if (const auto made = McpClientSetup::makeFolder(); !made)
        co_return std::unexpected(made.error());
    StagingFolder::sweep(McpClientSetup::folder());
    std::expected<StagingFolder, QString> staging = StagingFolder::beside(McpClientSetup::folder());
    if (!staging)
        co_return std::unexpected(staging.error());

    FileDownload download(NetworkManagers::downloads(), staging->filePath(kStagedArchive), limits.download);
    // The download lives in this coroutine's frame. The QPointer empties itself when the frame
    // ends, so a later abort() does nothing.
    m_download = &download;
    connect(&download, &FileDownload::progress, this, &McpClientInstall::progress);
    const QPointer<McpClientInstall> guard(this);
    FileDownload::Request request;
    request.url = url;
    const FileDownload::Result result = co_await download.get(request);
    // This object may be destroyed during the wait, so the guard comes before the signal below is
    // emitted.
    if (!guard)
        co_return std::unexpected(QStringLiteral("已取消"));
    if (result.outcome != FileDownload::Outcome::Complete)
        co_return std::unexpected(installDownloadFailure(result, limits));

    emit unpacking();
    // From here on the coroutine uses only its own locals and static functions, not this object,
    // which is why the second wait needs no guard. The worker gets copies of its arguments.
    const QString stagingPath = staging->path();
    QFuture<std::expected<void, QString>> unpacking = QtConcurrent::run(
        &WorkerPools::background(), unpackStaged, stagingPath, published, limits.unpacked);
    co_await EndsAtExit::finished(unpacking);
    const std::expected<void, QString> unpacked = unpacking.result();
    if (!unpacked)
        co_return unpacked;
    // The mark goes first and comes back last, so that a run ended midway never counts as installed.
    // The last version's files go with the staging folder, but for the configuration written for the
    // user, so that the folder holds this version alone.
    QFile::remove(McpClientSetup::installedMarkPath());
    // Names, not paths: the list holds just ".mcp.json".
    const QStringList kept{QFileInfo(McpClientSetup::configPath()).fileName()};
    if (const auto cleared = staging->takeFrom(McpClientSetup::folder(), kept, kStagedPrevious); !cleared) {
        // The folder may be half emptied by now, so it is removed whole, the kept configuration
        // included, and the next set-up starts from nothing.
        McpClientSetup::removeClient();
        co_return cleared;
    }
    if (const auto moved = staging->moveInto(kStagedFiles, McpClientSetup::folder()); !moved) {
        McpClientSetup::removeClient();
        co_return moved;
    }
    co_return markInstalled(published);
}

void McpClientInstall::abort()
{
    // Null before the download starts and after run() has ended. Unpacking is not interrupted:
    // nothing tells the worker to stop.
    if (m_download)
        m_download->abort();
}
