/*
 * Unpacks an update archive into a fresh temporary folder in two passes. The first pass turns the
 * entries into a plan without touching the disk, so the entry limit and the free space are checked
 * before a folder exists. The second writes the planned files, holding each to its declared size,
 * and then lifts the contents of a lone top folder up one level. The result carries the folder,
 * the status and the lock that marks the folder as in use, so the caller can remove the folder
 * after a failure too.
 */
#include "zip_extractor.h"

#include "entry_name.h"
#include "folder_listing.h"
#include "run_leftovers.h"
#include "unique_fd.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <vector>
#include <zip.h>

namespace fs = std::filesystem;

namespace updater {

namespace {

struct ArchiveCloser {
    // The archive is only read, so it is discarded rather than closed with zip_close, which would
    // write changes back.
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct EntryCloser {
    void operator()(zip_file_t* entry) const { zip_fclose(entry); }
};
using ArchiveHandle = std::unique_ptr<zip_t, ArchiveCloser>;
using EntryHandle = std::unique_ptr<zip_file_t, EntryCloser>;

// Files whose archive records no permissions get the usual ones; the umask trims them on creation.
constexpr mode_t kDefaultFileMode = 0666;

// What the first pass decided about one entry. The relative path is the place to write to, while
// the archive's own name is kept for messages.
struct PlannedEntry {
    zip_uint64_t index;
    std::string name;
    fs::path relative;
    bool isFolder;
    mode_t permissions;
    std::uintmax_t declaredSize;
};

std::string systemMessage(int errorNumber)
{
    return std::generic_category().message(errorNumber);
}

std::expected<ArchiveHandle, UpdateError> openArchive(const fs::path& path)
{
    // zip_open hands back only a code on failure, as there is no archive object to ask; the code
    // has to be wrapped in a zip_error_t to get its text.
    int code = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &code);
    if (archive)
        return ArchiveHandle(archive);
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    UpdateError cause{zip_error_strerror(&error)};
    zip_error_fini(&error);
    return failure("open zip", cause);
}

std::expected<fs::path, UpdateError> makeExtractionFolder()
{
    std::error_code error;
    const fs::path temporary = fs::temp_directory_path(error);
    if (error)
        return failure("create temp dir", errorFrom(error));
    std::string pattern = (temporary / "vornic_update_XXXXXX").string();
    // mkdtemp writes the chosen letters into the string, so the pattern holds the real folder name
    // afterwards.
    if (!::mkdtemp(pattern.data()))
        return failure("create temp dir", UpdateError{systemMessage(errno)});
    return fs::path(pattern);
}

mode_t recordedMode(zip_t* archive, zip_uint64_t index)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0)
        return 0;
    // Unix archivers keep the file mode in the upper 16 bits: 0x81A40000 gives 0x81A4, which is
    // octal 100644, a regular file with mode 644. For other systems those bits mean something
    // else, so 0 stands for no mode recorded.
    return system == ZIP_OPSYS_UNIX ? static_cast<mode_t>(attributes >> 16) : 0;
}

std::uintmax_t declaredSize(zip_t* archive, zip_uint64_t index)
{
    zip_stat_t facts;
    zip_stat_init(&facts);
    // An entry without a recorded size counts as 0 bytes. It adds nothing to the room needed, and
    // copyEntryBytes then refuses its first byte.
    if (zip_stat_index(archive, index, 0, &facts) != 0 || !(facts.valid & ZIP_STAT_SIZE))
        return 0;
    return facts.size;
}

std::uintmax_t totalDeclared(const std::vector<PlannedEntry>& entries)
{
    constexpr std::uintmax_t most = std::numeric_limits<std::uintmax_t>::max();
    std::uintmax_t total = 0;
    // The sum stops at the largest value instead of wrapping round, since a wrapped total would
    // look small and pass the room check.
    for (const PlannedEntry& entry : entries)
        total = entry.declaredSize > most - total ? most : total + entry.declaredSize;
    return total;
}

std::optional<dev_t> deviceOf(const fs::path& folder)
{
    struct stat info { };
    if (::stat(folder.c_str(), &info) != 0)
        return std::nullopt;
    return info.st_dev;
}

// Nullopt for an entry that must not be written.
std::optional<PlannedEntry> planEntry(zip_t* archive, zip_uint64_t index)
{
    const char* rawName = zip_get_name(archive, index, 0);
    if (!rawName)
        return std::nullopt;
    const std::string name(rawName);
    const mode_t mode = recordedMode(archive, index);
    // The mode is passed along with the name, so both take part in deciding whether and where the
    // entry is written.
    const std::optional<EntryPlace> place = placeOfEntry(name, mode);
    if (!place)
        return std::nullopt;
    // Only the nine read, write and execute bits are kept, so set-user-ID and similar bits are
    // dropped. A recorded mode of 0100755 becomes 0755, and one with none of the nine bits set
    // gets the default.
    const mode_t permissions = (mode & 0777) != 0 ? (mode & 0777) : kDefaultFileMode;
    return PlannedEntry{
        index, name, place->relative, place->isFolder, permissions, declaredSize(archive, index)};
}

// Every name is checked before anything is written; the unsafe ones are reported and left out.
std::vector<PlannedEntry> planEntries(zip_t* archive, std::ostream& out)
{
    std::vector<PlannedEntry> entries;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t position = 0; position < count; ++position) {
        const auto index = static_cast<zip_uint64_t>(position);
        if (auto entry = planEntry(archive, index)) {
            entries.push_back(std::move(*entry));
            continue;
        }
        const char* name = zip_get_name(archive, index, 0);
        out << "WARNING: skipping potentially unsafe path: " << (name ? name : "") << std::endl;
    }
    return entries;
}

// The declared size is a limit: the bytes of an entry that unpacks to more are never written.
Status copyEntryBytes(zip_file_t* entry, std::uintmax_t declaredSize, const UniqueFd& output)
{
    std::array<char, 64 * 1024> buffer;
    std::uintmax_t written = 0;
    while (true) {
        const zip_int64_t read = zip_fread(entry, buffer.data(), buffer.size());
        if (read < 0)
            return failure(zip_file_strerror(entry));
        if (read == 0)
            return {};
        const auto size = static_cast<std::uintmax_t>(read);
        // Written never exceeds the declared size, so the subtraction cannot wrap. With 100000
        // bytes declared, a first read of 65536 leaves room for 34464, and a larger second read
        // fails before any of it is written.
        if (size > declaredSize - written)
            return failure("holds more than the " + std::to_string(declaredSize) + " bytes it declares");
        if (const int error = output.writeAll(buffer.data(), static_cast<std::size_t>(read)); error != 0)
            return failure(systemMessage(error));
        written += size;
    }
}

Status writeFile(zip_t* archive, const PlannedEntry& entry, const fs::path& output)
{
    std::error_code error;
    // The archive need not list a folder before the files in it, or at all, so the parents are
    // made here.
    fs::create_directories(output.parent_path(), error);
    if (error)
        return failure("create dir for " + entry.name, errorFrom(error));
    EntryHandle source(zip_fopen_index(archive, entry.index, 0));
    if (!source)
        return failure("open " + entry.name + " in zip", UpdateError{zip_strerror(archive)});
    UniqueFd target(::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, entry.permissions));
    if (!target.isOpen())
        return failure("create " + output.string(), UpdateError{systemMessage(errno)});
    Status copied = copyEntryBytes(source.get(), entry.declaredSize, target);
    // Closed by hand because some write errors show up only at this point, and the destructor
    // would lose them. The copy's own error comes first when both fail.
    const int closeError = target.close();
    if (copied && closeError != 0)
        copied = failure(systemMessage(closeError));
    if (!copied)
        return failure("write " + entry.name, copied.error());
    return {};
}

// Hidden entries and the "__MACOSX" folder do not count when looking for a single top folder, so
// "app" beside "__MACOSX" is still lifted.
bool isLeftOut(const std::string& name)
{
    return name.starts_with('.') || name == "__MACOSX";
}

// A top folder that holds an entry of its own name would be removed when that entry moves up over it, so it
// first steps aside to a name that neither it nor the extraction folder uses.
std::expected<fs::path, UpdateError> stepAsideIfShadowed(const fs::path& top)
{
    std::error_code error;
    // With "app/app" in the archive, flattenDir would clear "app" in the extraction folder to make
    // room for the inner one, and so delete its own source. Renaming the outer folder to "app~"
    // avoids that.
    if (!fs::exists(top / top.filename(), error))
        return top;
    fs::path aside = top;
    do {
        // One more "~" is added until the name is free in both places; a name found inside the top
        // folder would bring back the same clash.
        aside += "~";
    } while (fs::exists(aside, error) || fs::exists(top / aside.filename(), error));
    fs::rename(top, aside, error);
    if (error)
        return failure("rename " + top.string() + " -> " + aside.string(), errorFrom(error));
    return aside;
}

std::optional<fs::path> singleTopFolder(const fs::path& folder)
{
    const FolderListing listing = FolderListing::of(folder);
    if (listing.error)
        return std::nullopt;
    std::vector<fs::directory_entry> kept;
    for (const fs::directory_entry& entry : listing.entries) {
        if (!isLeftOut(entry.path().filename().string()))
            kept.push_back(entry);
    }
    std::error_code error;
    // symlink_status does not follow links, so a lone link to a folder is not taken for the top
    // folder.
    if (kept.size() != 1 || !fs::is_directory(kept.front().symlink_status(error)))
        return std::nullopt;
    return kept.front().path();
}

Status flattenSingleTopFolder(const fs::path& folder)
{
    const std::optional<fs::path> top = singleTopFolder(folder);
    // No single top folder is a normal case: the files already lie where they belong.
    if (!top)
        return {};
    const auto source = stepAsideIfShadowed(*top);
    if (!source)
        return std::unexpected(source.error());
    if (Status moved = ZipExtractor::flattenDir(*source, folder); !moved)
        return moved;
    std::error_code error;
    // This removes only an empty folder, which the source is once flattenDir has moved everything
    // out. A failure here does not fail the extraction.
    fs::remove(*source, error);
    return {};
}

} // namespace

ZipExtractor::ZipExtractor(std::ostream& out, FreeSpace freeSpace, std::uint64_t maxEntries)
    : out_(out)
    , freeSpace_(std::move(freeSpace))
    , maxEntries_(maxEntries)
{
}

Extraction ZipExtractor::extractZip(const fs::path& archivePath, const fs::path& installFolder)
{
    const auto archive = openArchive(archivePath);
    if (!archive)
        return {{}, std::unexpected(archive.error())};
    const zip_int64_t count = zip_get_num_entries(archive->get(), 0);
    // The count is tested for being negative before the cast, which would turn -1 into a huge
    // number. An archive with exactly the allowed number of entries passes.
    if (count < 0 || static_cast<std::uint64_t>(count) > maxEntries_) {
        return {{}, failure("the archive holds " + std::to_string(count) + " entries, more than the "
                            + std::to_string(maxEntries_) + " an update may have")};
    }
    const std::vector<PlannedEntry> entries = planEntries(archive->get(), out_);
    // From here back, a failure returns an empty folder path, so there is nothing for the caller
    // to remove.
    if (Status room = checkRoom(totalDeclared(entries), installFolder); !room)
        return {{}, room};
    const auto folder = makeExtractionFolder();
    if (!folder)
        return {{}, std::unexpected(folder.error())};
    // Taken before the first file is written, so that another run's sweep does not see the
    // half-filled folder as abandoned. The lock then moves into the result and lasts as long as
    // that does.
    UniqueFd lock = RunLeftovers::hold(*folder);

    for (const PlannedEntry& entry : entries) {
        const fs::path output = *folder / entry.relative;
        if (entry.isFolder) {
            std::error_code ignored;
            // An error is not reported here, but a file planned below this folder meets it again
            // when writeFile makes its parents.
            fs::create_directories(output, ignored);
            continue;
        }
        if (Status written = writeFile(archive->get(), entry, output); !written)
            return {*folder, written, std::move(lock)};
    }
    return {*folder, flattenSingleTopFolder(*folder), std::move(lock)};
}

Status ZipExtractor::checkRoom(std::uintmax_t needed, const fs::path& installFolder) const
{
    std::error_code error;
    const fs::path temporary = fs::temp_directory_path(error);
    const std::optional<dev_t> temporaryDisk = error ? std::nullopt : deviceOf(temporary);
    // Two folders are on one disk when their device numbers match. The temporary one must be known
    // first, as two unknown devices would otherwise compare equal.
    const bool oneDisk = !installFolder.empty() && temporaryDisk && deviceOf(installFolder) == temporaryDisk;
    constexpr std::uintmax_t most = std::numeric_limits<std::uintmax_t>::max();
    // On one disk the unpacked files and their installed copies need room together, so 300 MB of
    // files ask for 600 MB. The test against half the maximum keeps the doubling from overflowing.
    const std::uintmax_t perDisk = !oneDisk ? needed : needed > most / 2 ? most : needed * 2;
    std::vector<fs::path> folders;
    if (temporaryDisk)
        folders.push_back(temporary);
    if (!installFolder.empty())
        folders.push_back(installFolder);
    for (const fs::path& folder : folders) {
        const std::optional<std::uintmax_t> free = freeSpace_(folder);
        // A disk whose free space cannot be told does not stop the update.
        if (free && perDisk > *free)
            return failure("not enough disk space in " + folder.string() + ": the update needs "
                + std::to_string(perDisk) + " bytes, " + std::to_string(*free) + " are free");
    }
    return {};
}

// Moves each entry of the source by renaming, which copies no data but needs both folders on one
// file system. It stops at the first failure, and what has moved by then stays moved.
Status ZipExtractor::flattenDir(const fs::path& source, const fs::path& destination)
{
    const FolderListing listing = FolderListing::of(source);
    if (listing.error)
        return std::unexpected(errorFrom(listing.error));
    for (const fs::directory_entry& entry : listing.entries) {
        const fs::path target = destination / entry.path().filename();
        std::error_code error;
        // A rename cannot replace a folder that has contents, so whatever holds the name goes
        // first. Its error is overwritten by the rename, which fails in turn if the old entry
        // still blocks it.
        fs::remove_all(target, error);
        fs::rename(entry.path(), target, error);
        if (error)
            return failure("rename " + entry.path().string() + " -> " + target.string(), errorFrom(error));
    }
    return {};
}

} // namespace updater
