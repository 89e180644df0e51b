#pragma once

#include <filesystem>

namespace updater::platform {

// Tells whether a program file is still in use by a running process.
//
// Linux lets a running program's file be renamed or replaced, so trying that proves nothing. Instead the
// process table is read: every process's /proc/<pid>/exe names the file it runs, with links resolved.
// Processes whose entry cannot be read (another user's, or a zombie that has already ended) do not count.
class ProcessWatch {
public:
    static bool isRunning(const std::filesystem::path& executable);
};

} // namespace updater::platform
