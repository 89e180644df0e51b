/*
 * Builds a temporary sibling of a target folder and moves entries between the two by rename, which
 * needs both on one filesystem. An object from beside owns its folder on disk through m_path, and
 * the destructor deletes whatever is in it by then, including entries that moveInto swapped out or
 * takeFrom carried away. The shared name prefix is what lets sweep find folders whose owner never
 * reached its destructor.
 */
#include "core/platform/staging_folder.h"

#include "unique_fd.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <utility>

namespace {

// For /opt/app this gives ".app.staging-"; beside and sweep must both use it, or leftovers would
// not be found.
QString stagingPrefix(const QString &target)
{
    return QLatin1Char('.') + QFileInfo(target).fileName() + QStringLiteral(".staging-");
}

updater::UniqueFd openRealFolder(const QString &path)
{
    return updater::UniqueFd(
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

} // namespace

std::expected<StagingFolder, QString> StagingFolder::beside(const QString &target)
{
    const QString parent = QFileInfo(target).absolutePath();
    if (!QDir().mkpath(parent))
        return std::unexpected(QStringLiteral("无法创建目录 %1").arg(parent));
    QByteArray pattern
        = QFile::encodeName(QDir(parent).filePath(stagingPrefix(target) + QStringLiteral("XXXXXX")));
    // mkdtemp creates the folder with mode 0700 and replaces the X's in place, so pattern then
    // holds the real path.
    if (!::mkdtemp(pattern.data()))
        return std::unexpected(QStringLiteral("无法创建临时目录"));
    return StagingFolder(QFile::decodeName(pattern));
}

void StagingFolder::sweep(const QString &target)
{
    const QDir parent(QFileInfo(target).absolutePath());
    // Hidden is needed because the names start with a dot. A folder still in use matches too, so
    // sweep must run before beside for the same target.
    const QStringList leftovers = parent.entryList({stagingPrefix(target) + QLatin1Char('*')},
                                                   QDir::Dirs | QDir::Hidden | QDir::NoSymLinks);
    for (const QString &name : leftovers)
        QDir(parent.filePath(name)).removeRecursively();
}

StagingFolder::StagingFolder(QString path) : m_path(std::move(path)) {}

// The source is left with an empty path, so its destructor deletes nothing and the folder has a
// single owner.
StagingFolder::StagingFolder(StagingFolder &&other) noexcept : m_path(std::exchange(other.m_path, QString()))
{
}

StagingFolder::~StagingFolder()
{
    if (!m_path.isEmpty())
        QDir(m_path).removeRecursively();
}

QString StagingFolder::filePath(const QString &name) const
{
    return QDir(m_path).filePath(name);
}

std::expected<void, QString> StagingFolder::moveInto(const QString &name, const QString &target) const
{
    const updater::UniqueFd from = openRealFolder(filePath(name));
    const updater::UniqueFd to = openRealFolder(target);
    if (!from.isOpen() || !to.isOpen())
        return std::unexpected(QStringLiteral("无法打开目录 %1").arg(target));
    const QStringList entries
        = QDir(filePath(name))
              .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        const QByteArray native = QFile::encodeName(entry);
        // A plain move is tried first, since an exchange needs both names to exist. On EEXIST the
        // two entries swap in one step, so the name is never absent from the target. A failure
        // stops the loop, and entries already moved stay where they are.
        if (::renameat2(from.get(), native.constData(), to.get(), native.constData(), RENAME_NOREPLACE) == 0)
            continue;
        if (errno == EEXIST
            && ::renameat2(from.get(), native.constData(), to.get(), native.constData(), RENAME_EXCHANGE)
                   == 0)
            continue;
        return std::unexpected(QStringLiteral("无法移动 %1").arg(entry));
    }
    return {};
}

std::expected<void, QString> StagingFolder::takeFrom(const QString &target, const QStringList &kept,
                                                     const QString &name) const
{
    // mkdir fails if the name is already there, so each call needs a fresh one; the moves below
    // then start with an empty destination.
    if (!QDir(m_path).mkdir(name))
        return std::unexpected(QStringLiteral("无法创建临时目录"));
    const updater::UniqueFd from = openRealFolder(target);
    const updater::UniqueFd to = openRealFolder(filePath(name));
    if (!from.isOpen() || !to.isOpen())
        return std::unexpected(QStringLiteral("无法打开目录 %1").arg(target));
    const QStringList entries
        = QDir(target).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        // Only top-level names are compared, so a kept folder stays with all its contents.
        if (kept.contains(entry))
            continue;
        const QByteArray native = QFile::encodeName(entry);
        if (::renameat2(from.get(), native.constData(), to.get(), native.constData(), RENAME_NOREPLACE) != 0)
            return std::unexpected(QStringLiteral("无法移走 %1").arg(entry));
    }
    return {};
}
