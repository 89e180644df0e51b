#pragma once

#include "update_error.h"
#include "updater_settings.h"

#include <chrono>
#include <filesystem>
#include <ostream>
#include <string>

namespace updater {

// Copies the unpacked update over the install folder.
//
// Each file is written beside its target under a temporary name and then renamed over it, so a program
// reading the install folder never sees half a file; it keeps the source's permission bits. Files named
// like the installer itself are left out at any depth, so the installed copy of it keeps its version.
class DirectoryCopier {
public:
    DirectoryCopier(std::ostream& out, std::string skippedFileName, Pause pause);

    Status copyDirWithRetry(const std::filesystem::path& source, const std::filesystem::path& target,
        int attempts, std::chrono::milliseconds pause);
    Status copyDir(const std::filesystem::path& source, const std::filesystem::path& target);
    static Status copyFile(const std::filesystem::path& source, const std::filesystem::path& target);

private:
    std::ostream& out_;
    std::string skippedFileName_;
    Pause pause_;
};

} // namespace updater
