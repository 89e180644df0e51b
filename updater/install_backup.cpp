#include "install_backup.h"

#include <cerrno>
#include <cstdlib>
#include <unistd.h>

namespace fs = std::filesystem;

namespace updater {

InstallBackup::InstallBackup(fs::path target, fs::path folder)
    : target_(std::move(target))
    , folder_(std::move(folder))
{
}

std::expected<InstallBackup, UpdateError> InstallBackup::create(const fs::path& target)
{
    std::string pattern = (target / ".vornic_backup_XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        return std::unexpected(systemError("create backup folder in", target.string(), errno));
    return InstallBackup(target, fs::path(pattern));
}

// A hard link keeps the old file's content and permission bits without copying it, and leaves the file
// where it is; a file system without hard links gets a copy.
Status InstallBackup::keep(const fs::path& file)
{
    if (!seen_.insert(file).second)
        return {};
    std::error_code error;
    const fs::file_status status = fs::symlink_status(file, error);
    if (!fs::exists(status)) {
        added_.push_back(file);
        return {};
    }
    if (fs::is_directory(status))
        return {};
    const fs::path copy = folder_ / file.lexically_relative(target_);
    fs::create_directories(copy.parent_path(), error);
    if (error)
        return failure("keep " + file.string(), errorFrom(error));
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
    fs::remove_all(folder_, error);
    return {};
}

void InstallBackup::discard()
{
    std::error_code error;
    fs::remove_all(folder_, error);
}

} // namespace updater
