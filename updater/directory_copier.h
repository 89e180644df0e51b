#pragma once

#include "update_error.h"
#include "updater_settings.h"

#include <chrono>
#include <filesystem>
#include <ostream>
#include <string>

namespace updater {

class InstallBackup;

// Copies the unpacked update over the install folder.
//
// Each file is written beside its target under a temporary name and then renamed over it, so a program
// reading the install folder never sees half a file; it keeps the source's permission bits. Files named
// like the installer itself are left out at any depth, so the installed copy of it keeps its version.
// With a backup, every file is kept aside before it is replaced, and every file and folder the copy adds
// is noted, so that a failed install can be undone.
class DirectoryCopier {
public:
    DirectoryCopier(
        std::ostream& out, std::string skippedFileName, Pause pause, InstallBackup* backup = nullptr);

    Status copyDirWithRetry(const std::filesystem::path& source, const std::filesystem::path& target,
        int attempts, std::chrono::milliseconds pause);
    Status copyDir(const std::filesystem::path& source, const std::filesystem::path& target);
    static Status copyFile(const std::filesystem::path& source, const std::filesystem::path& target,
        InstallBackup* backup = nullptr);

private:
    std::ostream& out_;
    std::string skippedFileName_;
    Pause pause_;
    InstallBackup* backup_;
};

} // namespace updater
