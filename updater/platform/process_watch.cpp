/*
 * Finds a running program by walking /proc and comparing the exe link of each numbered folder with
 * the wanted file's resolved path, up to the first match.
 */
#include "process_watch.h"

#include <algorithm>
#include <cctype>
#include <system_error>

namespace fs = std::filesystem;

namespace updater::platform {

namespace {

bool isProcessFolder(const fs::directory_entry& entry)
{
    const std::string name = entry.path().filename().string();
    return !name.empty() && std::ranges::all_of(name, [](unsigned char c) { return std::isdigit(c); });
}

bool runs(const fs::directory_entry& processFolder, const fs::path& executable)
{
    std::error_code error;
    const fs::path program = fs::read_symlink(processFolder.path() / "exe", error);
    return !error && program == executable;
}

} // namespace

bool ProcessWatch::isRunning(const fs::path& executable)
{
    std::error_code error;
    // The kernel's link names a path free of symbolic links, so without this step a program
    // reached through a linked folder would not match. A missing file ends here as not running.
    const fs::path resolved = fs::canonical(executable, error);
    if (error)
        return false;
    fs::directory_iterator it("/proc", error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        if (isProcessFolder(*it) && runs(*it, resolved))
            return true;
    }
    return false;
}

} // namespace updater::platform
