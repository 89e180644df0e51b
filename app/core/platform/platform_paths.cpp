/*
 * Works out folder locations, creates folders, and opens or reads files through POSIX calls
 * wrapped in Qt types, so that modes, links and file kinds can be controlled. Failures with a
 * reason travel as the error of a std::expected and pass unchanged from makePrivate through
 * privateFolder; the two functions that hand back an open file or bytes report only that there is
 * none. No state is kept between calls, so each check holds for the moment it runs.
 */
#include "core/platform/platform_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// Why the system refused to make or write something, as the user may act on it.
QString refusalReason(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return QStringLiteral("没有写入权限");
    case EROFS:
        return QStringLiteral("所在的磁盘只读");
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("磁盘空间不足");
    case ENOTDIR:
        return QStringLiteral("路径中有一项不是文件夹");
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

} // namespace

std::expected<QString, QString> PlatformPaths::privateFolder(const QString &name)
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (base.isEmpty())
        return std::unexpected(QStringLiteral("没有可用的缓存目录"));
    const QString root = QDir(base).filePath(QStringLiteral("vornic"));
    const QString folder = QDir(root).filePath(name);
    // The parent goes first, so the inner folder is made only inside one already shown to be this
    // user's. With a cache folder /home/u/.cache and name "a", that is /home/u/.cache/vornic, then
    // /home/u/.cache/vornic/a.
    for (const QString &path : {root, folder}) {
        if (const auto made = makePrivate(path); !made)
            return std::unexpected(made.error());
    }
    return folder;
}

std::expected<void, QString> PlatformPaths::makePrivate(const QString &path)
{
    if (!QDir().mkpath(path))
        return std::unexpected(QStringLiteral("无法创建目录"));
    struct stat info
    {
    };
    const QByteArray native = QFile::encodeName(path);
    // mkpath also succeeds when the folder already exists, so ownership is checked afterwards.
    // lstat describes a link itself, not its target, so a link fails S_ISDIR and the chmod below
    // never reaches through it.
    if (::lstat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
        return std::unexpected(QStringLiteral("目录不属于当前用户"));
    if ((info.st_mode & 0777) != 0700 && ::chmod(native.constData(), 0700) != 0)
        return std::unexpected(QStringLiteral("无法设置目录权限"));
    return {};
}

QString PlatformPaths::mcpFolder()
{
    const QString home = qEnvironmentVariable("HOME");
    const QString relative = QStringLiteral(".vornic/vornic-mcp");
    return home.isEmpty() ? relative : QDir(home).filePath(relative);
}

QString PlatformPaths::mcpClientName()
{
    return QStringLiteral("vornic-mcp");
}

std::unique_ptr<QFile> PlatformPaths::openForWriting(const QString &path, bool append)
{
    // O_NOFOLLOW covers just the last part of the path; links among its parent folders are still
    // followed. The mode 0600 applies only to a file this call creates.
    const int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | (append ? O_APPEND : O_TRUNC);
    const int fd = ::open(QFile::encodeName(path).constData(), flags, 0600);
    if (fd < 0)
        return nullptr;
    auto file = std::make_unique<QFile>();
    // Once this succeeds the QFile owns the descriptor and closes it; until then it must be closed
    // by hand.
    if (!file->open(fd, QIODevice::WriteOnly | (append ? QIODevice::Append : QIODevice::Truncate),
                    QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return nullptr;
    }
    return file;
}

std::expected<void, QString> PlatformPaths::makeWritableFile(const QString &path)
{
    const QFileInfo file(path);
    // The folders that are missing, from the outermost one in.
    QStringList missing;
    QString existing = file.absolutePath();
    // Climbs until something exists; the root is its own parent, which ends the loop. For
    // /home/u/a/b/f with only /home/u there, missing becomes /home/u/a, /home/u/a/b.
    while (!QFileInfo::exists(existing) && QFileInfo(existing).absolutePath() != existing) {
        missing.prepend(existing);
        existing = QFileInfo(existing).absolutePath();
    }
    if (!QFileInfo(existing).isDir())
        return std::unexpected(QStringLiteral("%1 不是文件夹").arg(existing));
    for (const QString &folder : missing) {
        // EEXIST is accepted because another process may have made the folder since the climb.
        if (::mkdir(QFile::encodeName(folder).constData(), 0777) != 0 && errno != EEXIST) {
            const QFileInfo made(folder);
            return std::unexpected(QStringLiteral("无法在 %1 中创建文件夹 %2：%3")
                                       .arg(made.absolutePath(), made.fileName(), refusalReason(errno)));
        }
    }
    const int fd
        = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0)
        return std::unexpected(QStringLiteral("无法写入 %1：%2").arg(path, refusalReason(errno)));
    ::close(fd);
    // A file saved whole is written beside it first and then put in its place.
    const QString folder = file.absolutePath();
    QByteArray probe = QFile::encodeName(QDir(folder).filePath(QStringLiteral(".write-check-XXXXXX")));
    // mkstemp writes the name it chose over the X's in probe, which is why unlink can use the same
    // buffer.
    const int probeFd = ::mkstemp(probe.data());
    if (probeFd < 0)
        return std::unexpected(QStringLiteral("无法在 %1 中写入文件：%2").arg(folder, refusalReason(errno)));
    ::close(probeFd);
    ::unlink(probe.constData());
    return {};
}

std::optional<QByteArray> PlatformPaths::readRegularFile(const QString &path, qint64 maxBytes)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat info {};
    // The size and kind come from the open descriptor, so they describe the very file read below,
    // even if the path is replaced meanwhile. A file of exactly maxBytes passes.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > maxBytes) {
        ::close(fd);
        return std::nullopt;
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::nullopt;
    }
    const QByteArray bytes = file.read(info.st_size);
    // A file that shrank since fstat gives none, not a cut-off result; an empty file gives empty
    // bytes, which differs from none.
    if (bytes.size() != info.st_size)
        return std::nullopt;
    return bytes;
}
