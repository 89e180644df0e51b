#include "core/platform/archive_extractor.h"

#include "entry_name.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <memory>
#include <vector>

namespace {

struct ArchiveCloser
{
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
struct EntryCloser
{
    void operator()(zip_file_t *entry) const { zip_fclose(entry); }
};

struct Planned
{
    zip_uint64_t index;
    QString relative;
    bool isFolder;
    mode_t permissions;
};

constexpr mode_t kDefaultMode = 0644;

mode_t recordedMode(zip_t *archive, zip_uint64_t index)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0)
        return 0;
    return system == ZIP_OPSYS_UNIX ? static_cast<mode_t>(attributes >> 16) : 0;
}

std::expected<std::vector<Planned>, QString> plan(zip_t *archive)
{
    std::vector<Planned> entries;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t index = 0; index < count; ++index) {
        const char *name = zip_get_name(archive, zip_uint64_t(index), 0);
        if (!name)
            return std::unexpected(QStringLiteral("压缩包条目无法读取"));
        const mode_t mode = recordedMode(archive, zip_uint64_t(index));
        const auto place = updater::placeOfEntry(name, mode);
        if (!place)
            return std::unexpected(QStringLiteral("压缩包含有不安全的条目：%1").arg(QString::fromUtf8(name)));
        const mode_t permissions = (mode & 0777) != 0 ? (mode & 0777) : kDefaultMode;
        entries.push_back({zip_uint64_t(index), QString::fromStdString(place->relative.string()), place->isFolder,
                           permissions});
    }
    return entries;
}

std::expected<void, QString> writeEntry(zip_t *archive, const Planned &entry, const QString &target)
{
    const std::unique_ptr<zip_file_t, EntryCloser> input(zip_fopen_index(archive, entry.index, 0));
    if (!input)
        return std::unexpected(QStringLiteral("无法读取 %1").arg(entry.relative));
    const QByteArray path = QFile::encodeName(target);
    ::unlink(path.constData());
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return std::unexpected(QStringLiteral("无法写入 %1").arg(entry.relative));
    char buffer[64 * 1024];
    bool ok = true;
    zip_int64_t read = 0;
    while (ok && (read = zip_fread(input.get(), buffer, sizeof buffer)) > 0)
        ok = ::write(fd, buffer, size_t(read)) == read;
    ok = ok && read == 0 && ::fchmod(fd, entry.permissions) == 0;
    ::close(fd);
    if (!ok)
        return std::unexpected(QStringLiteral("无法写入 %1").arg(entry.relative));
    return {};
}

} // namespace

std::expected<void, QString> ArchiveExtractor::extract(const QString &archivePath, const QString &folder)
{
    int code = 0;
    const std::unique_ptr<zip_t, ArchiveCloser> archive(
        zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY, &code));
    if (!archive)
        return std::unexpected(QStringLiteral("压缩包无法打开"));
    const auto entries = plan(archive.get());
    if (!entries)
        return std::unexpected(entries.error());
    const QDir root(folder);
    for (const Planned &entry : *entries) {
        const QString target = root.filePath(entry.relative);
        const QString parent = entry.isFolder ? target : QFileInfo(target).path();
        if (!QDir().mkpath(parent))
            return std::unexpected(QStringLiteral("无法创建目录 %1").arg(entry.relative));
        if (entry.isFolder)
            continue;
        if (auto written = writeEntry(archive.get(), entry, target); !written)
            return written;
    }
    return {};
}
