// The AI tool client's archive is unpacked in process, and its entries' names, modes and declared sizes
// come from whoever served it. Each input builds one archive of up to six entries (a name, a kind, a
// content, maybe a declared size that lies and a wrong CRC) and unpacks it into a folder that already
// holds a link "sub" to a folder beside it, as a hostile earlier run could have left. Whatever the archive
// holds: nothing lands beside the folder, no link is made, no file keeps setuid, setgid or sticky bits,
// the files never hold more than the limit in all, and an archive with a link, an absolute name or a ".."
// part is refused.
#include "core/platform/archive_extractor.h"
#include "support/test_zip.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr quint64 kFuzzUnpackLimit = 48 * 1024;

const fs::path &scratch()
{
    static const fs::path folder = fs::temp_directory_path() / ("vornic-fuzz-tool-archive-" + std::to_string(::getpid()));
    return folder;
}

bool isUnsafeName(const std::string &name)
{
    if (name.starts_with('/'))
        return true;
    for (const fs::path &part : fs::path(name)) {
        if (part == "..")
            return true;
    }
    return false;
}

// Adds one entry from the input; notes under its name whether it must make the archive be refused (a
// later entry of the same name replaces it).
void addEntry(FuzzedDataProvider &input, TestZip &zip, std::map<std::string, bool> &unsafe)
{
    std::string name = input.ConsumeRandomLengthString(48);
    name = name.substr(0, name.find('\0'));
    if (name.empty())
        name = "x";
    const int kind = input.ConsumeIntegralInRange(0, 3);
    const mode_t bits = input.ConsumeIntegral<std::uint16_t>() & 07777;
    const auto length = input.ConsumeIntegralInRange<qsizetype>(0, 16 * 1024);
    const QByteArray content(length, char(input.ConsumeIntegral<std::uint8_t>()));
    const QByteArray entryName = QByteArray::fromStdString(name);
    switch (kind) {
    case 0:
        zip.file(entryName, content, S_IFREG | bits);
        break;
    case 1:
        zip.folder(entryName.endsWith('/') ? entryName : entryName + '/');
        unsafe[entryName.endsWith('/') ? name : name + '/'] = isUnsafeName(name);
        return;
    case 2:
        zip.link(entryName, content.left(64));
        unsafe[name] = true;
        return;
    default:
        zip.file(entryName, content, bits);
        break;
    }
    if (input.ConsumeBool())
        zip.declaring(input.ConsumeIntegral<std::uint32_t>());
    if (input.ConsumeIntegralInRange(0, 7) == 0)
        zip.withWrongCrc();
    unsafe[name] = isUnsafeName(name);
}

void checkTree(const fs::path &target)
{
    std::uintmax_t total = 0;
    for (auto it = fs::recursive_directory_iterator(target); it != fs::recursive_directory_iterator(); ++it) {
        const fs::file_status status = it->symlink_status();
        if (fs::is_symlink(status) && it->path() != target / "sub")
            std::abort();
        if (!fs::is_regular_file(status))
            continue;
        if ((status.permissions() & (fs::perms::set_uid | fs::perms::set_gid | fs::perms::sticky_bit)) != fs::perms::none)
            std::abort();
        total += fs::file_size(it->path());
    }
    if (total > kFuzzUnpackLimit)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    TestZip zip;
    std::map<std::string, bool> unsafe;
    const int count = input.ConsumeIntegralInRange(1, 6);
    for (int i = 0; i < count && input.remaining_bytes() > 0; ++i)
        addEntry(input, zip, unsafe);
    const bool mustRefuse = std::ranges::any_of(unsafe, [](const auto &entry) { return entry.second; });

    const fs::path target = scratch() / "target";
    const fs::path outside = scratch() / "outside";
    fs::remove_all(scratch());
    fs::create_directories(target);
    fs::create_directories(outside);
    fs::create_directory_symlink("../outside", target / "sub");
    const QString archive = QString::fromStdString((scratch() / "archive.zip").string());
    QFile file(archive);
    if (!file.open(QIODevice::WriteOnly) || file.write(zip.bytes()) < 0)
        return 0;
    file.close();

    const ArchiveExtractor::Limits limits{kFuzzUnpackLimit, [](const QString &) { return std::optional<quint64>(1u << 30); }};
    const auto extracted = ArchiveExtractor::extract(archive, QString::fromStdString(target.string()), limits);

    if (mustRefuse && extracted)
        std::abort();
    if (!fs::is_empty(outside))
        std::abort();
    checkTree(target);
    return 0;
}
