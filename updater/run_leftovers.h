#pragma once

#include "unique_fd.h"

#include <filesystem>
#include <ostream>

namespace updater {

// What an installer run makes and removes again, and what stays of it when the run is killed: its unpack
// folder "vornic_update_XXXXXX" in the system's temporary folder, its backup folder ".vornic_backup_XXXXXX"
// in the install folder and, beside the file it was copying, that file's temporary ".<name>.XXXXXX".
//
// A run holds a lock on each folder it makes for as long as it lives; the system lets go of it when the
// process ends, however it ends. A folder of such a name that no run holds is a killed run's. Only this
// user's folders and files of exactly those names (six letters or digits where mkdtemp and mkstemp put
// them) are removed, and temporaries only beside the files of the package being installed: nothing else
// in those folders is ever touched.
class RunLeftovers {
public:
    // Marks `folder`, just made by this run, as in use while the descriptor returned is open.
    static UniqueFd hold(const std::filesystem::path& folder);

    // Removes the unpack folders of killed runs from `temporary`.
    static void removeExtractions(const std::filesystem::path& temporary, std::ostream& out);
    // Removes the backup folders of killed runs from the install folder, and the temporaries that sit
    // beside the files of the unpacked package there.
    static void removeFromInstall(
        const std::filesystem::path& unpacked, const std::filesystem::path& target, std::ostream& out);
};

} // namespace updater
