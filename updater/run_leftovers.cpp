/*
 * Finds and removes what killed runs left behind, using a lock on each folder to tell a dead run's
 * folder from a live one's. A run locks its own folders through the same kind of descriptor that
 * the sweep tries to lock. An entry has to pass the name test and the owner and type test before
 * it is opened or removed, and entries that fail are passed over without a message.
 */
#include "run_leftovers.h"

#include "folder_listing.h"

#include <algorithm>
#include <cctype>
#include <fcntl.h>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace updater {

namespace {

constexpr std::string_view kExtractionPrefix = "vornic_update_";
constexpr std::string_view kBackupPrefix = ".vornic_backup_";
// The letters mkdtemp and mkstemp put in place of "XXXXXX".
constexpr std::size_t kUniqueLetters = 6;

// The length must match exactly: "vornic_update_" has 14 characters, so "vornic_update_a1B2c3"
// with 20 passes, while a longer or shorter name does not.
bool isMadeName(const std::string& name, std::string_view prefix)
{
    return name.size() == prefix.size() + kUniqueLetters && name.starts_with(prefix)
        && std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
            [](unsigned char letter) { return std::isalnum(letter) != 0; });
}

bool isOwnEntry(const fs::path& path, bool folder)
{
    struct stat info {};
    // lstat looks at the entry itself, so a symbolic link is neither a folder nor a regular file
    // here and is left alone.
    if (::lstat(path.c_str(), &info) != 0 || info.st_uid != ::geteuid())
        return false;
    return folder ? S_ISDIR(info.st_mode) : S_ISREG(info.st_mode);
}

void report(std::ostream& out, const fs::path& path)
{
    out << "Removed what an interrupted update left: " << path.string() << std::endl;
}

// Removes this user's folders of the name pattern in `parent` that no live run holds. The lock taken here
// is kept while the folder goes, so two runs never remove one folder at once.
void removeAbandonedFolders(const fs::path& parent, std::string_view prefix, std::ostream& out)
{
    for (const fs::directory_entry& entry : FolderListing::of(parent).entries) {
        const fs::path& folder = entry.path();
        if (!isMadeName(folder.filename().string(), prefix) || !isOwnEntry(folder, true))
            continue;
        const UniqueFd lock(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        // A refused lock means another open descriptor holds the folder. flock counts each open()
        // separately, so even a folder this same process holds is skipped.
        if (!lock.isOpen() || ::flock(lock.get(), LOCK_EX | LOCK_NB) != 0)
            continue;
        std::error_code error;
        fs::remove_all(folder, error);
        if (!error)
            report(out, folder);
    }
}

// The temporaries ".<name>.XXXXXX" beside `file` in the install folder.
void removeTemporariesOf(const fs::path& file, std::ostream& out)
{
    const std::string prefix = "." + file.filename().string() + ".";
    for (const fs::directory_entry& entry : FolderListing::of(file.parent_path()).entries) {
        if (!isMadeName(entry.path().filename().string(), prefix) || !isOwnEntry(entry.path(), false))
            continue;
        std::error_code error;
        // remove gives false without an error when the file is already gone, so only a file
        // removed here is reported.
        if (fs::remove(entry.path(), error) && !error)
            report(out, entry.path());
    }
}

} // namespace

UniqueFd RunLeftovers::hold(const fs::path& folder)
{
    UniqueFd lock(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    // The lock belongs to the open descriptor: it lasts until the returned object is closed or
    // destroyed, and O_CLOEXEC keeps a launched program from carrying it on.
    if (lock.isOpen())
        ::flock(lock.get(), LOCK_EX | LOCK_NB);
    return lock;
}

void RunLeftovers::removeExtractions(const fs::path& temporary, std::ostream& out)
{
    removeAbandonedFolders(temporary, kExtractionPrefix, out);
}

void RunLeftovers::removeFromInstall(const fs::path& unpacked, const fs::path& target, std::ostream& out)
{
    removeAbandonedFolders(target, kBackupPrefix, out);
    std::error_code error;
    for (fs::recursive_directory_iterator entry(unpacked, error), end; !error && entry != end;
         entry.increment(error)) {
        // The package's layout is mapped onto the install folder: "lib/a.so" in the package leads
        // to a search for ".a.so.XXXXXX" in the target's "lib".
        if (entry->is_regular_file(error))
            removeTemporariesOf(target / entry->path().lexically_relative(unpacked), out);
    }
}

} // namespace updater
