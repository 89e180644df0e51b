/*
 * Unpacks a zip in two passes. plan and checkRoom first go through the archive's whole directory
 * and turn it into a list of PlannedEntry, creating nothing; only when that list is accepted are
 * folders and files made. Paths are then walked by openFolder from one descriptor of the target
 * folder, and a failure travels back as a message that ends the extraction at once.
 */
#include "core/platform/archive_extractor.h"

#include "core/utils/byte_size.h"
#include "entry_name.h"
#include "unique_fd.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

using updater::UniqueFd;

struct ExtractedArchiveCloser
{
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
struct ExtractedEntryCloser
{
    void operator()(zip_file_t *entry) const { zip_fclose(entry); }
};

struct PlannedEntry
{
    zip_uint64_t index;
    std::filesystem::path relative;
    QString name;
    bool isFolder;
    mode_t permissions;
    quint64 declaredSize;
};

constexpr mode_t kDefaultEntryMode = 0644;
constexpr mode_t kFolderMode = 0755;

// Zip keeps a Unix mode in the upper 16 bits of the attributes: 0x81ED0000 gives 0x81ED, octal
// 0100755, a regular file with mode 755. 0 stands for no recorded mode.
mode_t recordedMode(zip_t *archive, zip_uint64_t index)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0)
        return 0;
    return system == ZIP_OPSYS_UNIX ? static_cast<mode_t>(attributes >> 16) : 0;
}

std::optional<quint64> declaredSizeOf(zip_t *archive, zip_uint64_t index)
{
    zip_stat_t facts;
    zip_stat_init(&facts);
    if (zip_stat_index(archive, index, 0, &facts) != 0 || !(facts.valid & ZIP_STAT_SIZE))
        return std::nullopt;
    return facts.size;
}

std::expected<std::vector<PlannedEntry>, QString> plan(zip_t *archive, quint64 maxEntries)
{
    std::vector<PlannedEntry> entries;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    if (count < 0)
        return std::unexpected(QStringLiteral("压缩包条目无法读取"));
    // Counted before a single name is read.
    if (quint64(count) > maxEntries)
        return std::unexpected(
            QStringLiteral("压缩包条目过多：%1 个，上限 %2 个").arg(count).arg(maxEntries));
    for (zip_int64_t position = 0; position < count; ++position) {
        const auto index = zip_uint64_t(position);
        const char *name = zip_get_name(archive, index, 0);
        if (!name)
            return std::unexpected(QStringLiteral("压缩包条目无法读取"));
        const QString shownName = QString::fromUtf8(name);
        const mode_t mode = recordedMode(archive, index);
        // The mode goes in with its file type bits, which is where a Unix zip marks a link.
        const auto place = updater::placeOfEntry(name, mode);
        if (!place)
            return std::unexpected(QStringLiteral("压缩包含有不安全的条目：%1").arg(shownName));
        const std::optional<quint64> declared = declaredSizeOf(archive, index);
        if (!declared)
            return std::unexpected(QStringLiteral("压缩包条目 %1 没有声明大小").arg(shownName));
        // Masking leaves only the nine permission bits: 0104755 becomes 0755, and a mode with none
        // of them becomes 0644.
        const mode_t permissions = (mode & 0777) != 0 ? (mode & 0777) : kDefaultEntryMode;
        entries.push_back({index, place->relative, shownName, place->isFolder, permissions, *declared});
    }
    return entries;
}

// Before anything is written: the declared sizes, summed without overflow, within the limit and the
// free space.
std::expected<void, QString> checkRoom(const std::vector<PlannedEntry> &entries, const QString &folder,
                                       const ArchiveExtractor::Limits &limits)
{
    quint64 total = 0;
    for (const PlannedEntry &entry : entries) {
        // total never passes the limit, so the subtraction cannot wrap, while adding huge declared
        // sizes could. With a limit of 100 and 70 counted, 30 more fits and 31 is refused.
        if (entry.declaredSize > limits.maxUnpackedBytes - total)
            return std::unexpected(QStringLiteral("压缩包解压后超过 %1 的上限")
                                       .arg(ByteSize::text(qint64(limits.maxUnpackedBytes))));
        total += entry.declaredSize;
    }
    const std::optional<quint64> free
        = limits.freeSpace ? limits.freeSpace(folder) : ArchiveExtractor::systemFreeSpace(folder);
    // An unknown figure skips the check; a total equal to the free space passes.
    if (free && total > *free)
        return std::unexpected(QStringLiteral("磁盘空间不足：解压需要 %1，只剩 %2")
                                   .arg(ByteSize::text(qint64(total)), ByteSize::text(qint64(*free))));
    return {};
}

// The folder `relative` below `root`, made where missing; no part of the way is a link that is followed.
std::expected<UniqueFd, QString> openFolder(const UniqueFd &root, const std::filesystem::path &relative)
{
    const QString shown = QString::fromStdString(relative.string());
    // Works on a duplicate, so root stays open for the next entry. For a file at the top level the
    // path is empty, no step is made and the duplicate itself is returned.
    UniqueFd current(::fcntl(root.get(), F_DUPFD_CLOEXEC, 0));
    for (const std::filesystem::path &part : relative) {
        if (part.empty() || part == ".")
            continue;
        // The entry rule already refuses these; a walk that met one would leave the folder.
        if (part.has_root_directory() || part == "..")
            return std::unexpected(QStringLiteral("压缩包含有不安全的条目：%1").arg(shown));
        // EEXIST may mean a folder, a file or a link; the openat below tells them apart, since it
        // accepts only a real folder.
        if (::mkdirat(current.get(), part.c_str(), kFolderMode) != 0 && errno != EEXIST)
            return std::unexpected(QStringLiteral("无法创建目录 %1").arg(shown));
        UniqueFd next(::openat(current.get(), part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next.isOpen())
            return std::unexpected(QStringLiteral("无法创建目录 %1").arg(shown));
        current = std::move(next);
    }
    if (!current.isOpen())
        return std::unexpected(QStringLiteral("无法创建目录 %1").arg(shown));
    return current;
}

// The declared size is a limit: an entry is read one byte past what is left of it, so that one holding
// more is caught without unpacking the rest.
std::expected<void, QString> copyEntry(zip_file_t *input, const PlannedEntry &entry, const UniqueFd &output)
{
    std::array<char, 64 * 1024> buffer;
    quint64 written = 0;
    while (true) {
        // For a declared size of 100 the first read asks for 101 bytes. Getting 100 leaves a
        // request for 1, which must return 0; that read to the end is also what lets libzip
        // compare the CRC and report a mismatch as a negative result.
        const quint64 wanted = std::min<quint64>(buffer.size(), entry.declaredSize - written + 1);
        const zip_int64_t read = zip_fread(input, buffer.data(), wanted);
        if (read < 0)
            return std::unexpected(QStringLiteral("压缩包已损坏：%1").arg(entry.name));
        if (read == 0)
            return {};
        if (quint64(read) > entry.declaredSize - written)
            return std::unexpected(QStringLiteral("压缩包条目 %1 的内容多于它声明的大小").arg(entry.name));
        if (output.writeAll(buffer.data(), size_t(read)) != 0)
            return std::unexpected(QStringLiteral("无法写入 %1").arg(entry.name));
        written += quint64(read);
    }
}

std::expected<void, QString> writeEntry(zip_t *archive, const PlannedEntry &entry, const UniqueFd &root)
{
    const auto folder = openFolder(root, entry.relative.parent_path());
    if (!folder)
        return std::unexpected(folder.error());
    const std::unique_ptr<zip_file_t, ExtractedEntryCloser> input(zip_fopen_index(archive, entry.index, 0));
    if (!input)
        return std::unexpected(QStringLiteral("无法读取 %1").arg(entry.name));
    const std::string leaf = entry.relative.filename().string();
    ::unlinkat(folder->get(), leaf.c_str(), 0);
    // The old name is removed first so that O_EXCL can create a new file: an existing link is
    // replaced, not written through. The unlink result is ignored because a missing file is an
    // ordinary case, and a name that is still taken makes this call fail. Mode 0600 keeps the file
    // private until it is complete.
    UniqueFd output(
        ::openat(folder->get(), leaf.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!output.isOpen())
        return std::unexpected(QStringLiteral("无法写入 %1").arg(entry.name));
    if (auto copied = copyEntry(input.get(), entry, output); !copied)
        return copied;
    // fchmod is not narrowed by the umask as a mode given to openat would be. The close is checked
    // because some write errors surface only then.
    if (::fchmod(output.get(), entry.permissions) != 0 || output.close() != 0)
        return std::unexpected(QStringLiteral("无法写入 %1").arg(entry.name));
    return {};
}

} // namespace

std::expected<void, QString> ArchiveExtractor::extract(const QString &archivePath, const QString &folder,
                                                       const Limits &limits)
{
    int code = 0;
    const std::unique_ptr<zip_t, ExtractedArchiveCloser> archive(
        zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code));
    if (!archive)
        return std::unexpected(QStringLiteral("压缩包无法打开"));
    const auto entries = plan(archive.get(), limits.maxEntries);
    if (!entries)
        return std::unexpected(entries.error());
    if (auto room = checkRoom(*entries, folder, limits); !room)
        return room;
    // The folder must exist already and must not itself be a link.
    const UniqueFd root(
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!root.isOpen())
        return std::unexpected(QStringLiteral("无法打开目录 %1").arg(folder));
    // Entries are written in archive order, so of two files with one name the later stands.
    for (const PlannedEntry &entry : *entries) {
        // Folders get kFolderMode, narrowed by the umask; their recorded permissions are not
        // applied.
        if (entry.isFolder) {
            if (const auto made = openFolder(root, entry.relative); !made)
                return std::unexpected(made.error());
            continue;
        }
        if (auto written = writeEntry(archive.get(), entry, root); !written)
            return written;
    }
    return {};
}

std::optional<quint64> ArchiveExtractor::systemFreeSpace(const QString &folder)
{
    struct statvfs facts
    {
    };
    if (::statvfs(QFile::encodeName(folder).constData(), &facts) != 0)
        return std::nullopt;
    // Blocks available to unprivileged users, times the fragment size: 1,000 blocks of 4,096 bytes
    // are 4,096,000 bytes.
    return quint64(facts.f_bavail) * quint64(facts.f_frsize);
}
