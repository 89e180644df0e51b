#include "install_backup.h"

#include "run_leftovers.h"

#include <unistd.h>

namespace fs = std::filesystem;

namespace updater {

InstallBackup::InstallBackup(fs::path target, MakeUniqueFolder makeFolder)
    : target_(std::move(target))
    , makeFolder_(std::move(makeFolder))
{
}

Status InstallBackup::makeFolder()
{
    if (!folder_.empty())
        return {};
    std::string pattern = (target_ / ".vornic_backup_XXXXXX").string();
    if (const int error = makeFolder_(pattern); error != 0)
        return std::unexpected(systemError("create backup folder in", target_.string(), error));
    folder_ = pattern;
    lock_ = RunLeftovers::hold(folder_);
    return {};
}

// A file counts as seen once it is kept: one that could not be kept is kept by the next attempt of the
// copy, before it is replaced.
Status InstallBackup::keep(const fs::path& file)
{
    if (seen_.contains(file))
        return {};
    std::error_code error;
    const fs::file_status status = fs::symlink_status(file, error);
    if (!fs::exists(status)) {
        added_.push_back(file);
    } else if (!fs::is_directory(status)) {
        if (Status kept = keepAside(file); !kept)
            return kept;
    }
    seen_.insert(file);
    return {};
}

// A hard link keeps the old file's content and permission bits without copying it, and leaves the file
// where it is; a file system without hard links gets a copy. Part of a copy that a failed attempt left
// goes first.
Status InstallBackup::keepAside(const fs::path& file)
{
    if (Status made = makeFolder(); !made)
        return made;
    const fs::path copy = folder_ / file.lexically_relative(target_);
    std::error_code error;
    fs::create_directories(copy.parent_path(), error);
    if (error)
        return failure("keep " + file.string(), errorFrom(error));
    fs::remove(copy, error);
    if (::link(file.c_str(), copy.c_str()) != 0) {
        fs::copy(file, copy, fs::copy_options::copy_symlinks, error);
        if (error)
            return failure("keep " + file.string(), errorFrom(error));
    }
    kept_.emplace_back(file, copy);
    return {};
}

void InstallBackup::noteAddedFolder(const fs::path& folder)
{
    addedFolders_.push_back(folder);
}

Status InstallBackup::restore()
{
    std::error_code error;
    for (auto file = added_.rbegin(); file != added_.rend(); ++file)
        fs::remove(*file, error);
    Status result;
    for (const auto& [file, copy] : kept_) {
        fs::rename(copy, file, error);
        if (error && result)
            result = failure("restore " + file.string(), errorFrom(error));
    }
    // Deepest first; a folder that still holds something stays.
    for (auto folder = addedFolders_.rbegin(); folder != addedFolders_.rend(); ++folder)
        fs::remove(*folder, error);
    if (!result)
        return failure("the previous files are kept in " + folder_.string(), result.error());
    discard();
    return {};
}

void InstallBackup::discard()
{
    std::error_code error;
    if (!folder_.empty())
        fs::remove_all(folder_, error);
}

} // namespace updater
