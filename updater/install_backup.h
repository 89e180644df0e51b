#pragma once

#include "update_error.h"

#include <expected>
#include <filesystem>
#include <set>
#include <utility>
#include <vector>

namespace updater {

// What an install changes in the install folder, so that a failed install can put the previous version
// back: every file it replaces is kept aside until the install completes, and the files and folders it
// adds are noted. The kept files live in a hidden folder ".vornic_backup_*" inside the install folder (the
// same disk, so keeping and restoring are a link and a rename).
class InstallBackup {
public:
    static std::expected<InstallBackup, UpdateError> create(const std::filesystem::path& target);

    // Before `file` in the install folder is written: the first time, a file that is there is kept aside
    // (it stays in place until it is replaced), and a missing one is noted as added. Later calls for the
    // same file change nothing, so a repeated copy keeps the first, original version.
    Status keep(const std::filesystem::path& file);
    // After the install made a folder that was not there.
    void noteAddedFolder(const std::filesystem::path& folder);

    // Puts every kept file back, removes what the install added and then the backup folder. On a
    // failure the backup folder stays, so nothing kept is lost; the error names it.
    Status restore();
    // The install is complete: the kept files go.
    void discard();

    const std::filesystem::path& folder() const { return folder_; }

private:
    InstallBackup(std::filesystem::path target, std::filesystem::path folder);

    std::filesystem::path target_;
    std::filesystem::path folder_;
    std::set<std::filesystem::path> seen_;
    std::vector<std::pair<std::filesystem::path, std::filesystem::path>> kept_; // file, its copy
    std::vector<std::filesystem::path> added_;
    std::vector<std::filesystem::path> addedFolders_;
};

} // namespace updater
