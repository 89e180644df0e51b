#pragma once

#include "update_error.h"

#include <filesystem>

namespace updater::platform {

// Starts a program and lets it go. The program runs in a session of its own with its standard streams on
// /dev/null, so closing the installer's console neither stops it nor leaves it writing to a vanished
// terminal.
class ProcessLauncher {
public:
    static Status startDetached(
        const std::filesystem::path& program, const std::filesystem::path& workingFolder);
};

} // namespace updater::platform
