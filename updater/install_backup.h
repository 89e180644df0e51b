#pragma once

#include "unique_fd.h"
#include "update_error.h"
#include "updater_settings.h"

#include <filesystem>
#include <set>
#include <utility>
#include <vector>

namespace updater {

// What an install changes in the install folder, so that a failed install can put the previous version
// back: every file it replaces is kept aside until the install completes, and the files and folders it
// adds are noted. The kept files live in a hidden folder ".vornic_backup_*" inside the install folder (the
// same disk, so keeping and restoring are a link and a rename). That folder is made when the first file is
// kept, as a step of the copy: an install folder that cannot take it for a moment (a virus scan, a file
// manager) fails that attempt of the copy, which is tried again, rather than the whole install.
class InstallBackup {
public:
    InstallBackup(std::filesystem::path target, MakeUniqueFolder makeFolder);

    // Before `file` in the install folder is written: the first time, a file that is there is kept aside
    // (it stays in place until it is replaced), and a missing one is noted as added. Later calls for the
    // same file change nothing, so a repeated copy keeps the first, original version. A file that cannot be
    // kept must not be written.
    Status keep(const std::filesystem::path& file);
    // After the install made a folder that was not there.
    void noteAddedFolder(const std::filesystem::path& folder);

    // Puts every kept file back, removes what the install added and then the backup folder. On a
    // failure the backup folder stays, so nothing kept is lost; the error names it.
    Status restore();
    // The install is complete: the kept files go.
    void discard();

    // Empty until a file was kept.
    const std::filesystem::path& folder() const { return folder_; }

private:
    Status makeFolder();
    Status keepAside(const std::filesystem::path& file);

    std::filesystem::path target_;
    MakeUniqueFolder makeFolder_;
    std::filesystem::path folder_;
    // Held while the backup lives, so that no other run takes the folder for a killed run's.
    UniqueFd lock_;
    std::set<std::filesystem::path> seen_;
    std::vector<std::pair<std::filesystem::path, std::filesystem::path>> kept_; // file, its copy
    std::vector<std::filesystem::path> added_;
    std::vector<std::filesystem::path> addedFolders_;
};

} // namespace updater
