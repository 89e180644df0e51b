#pragma once

#include "platform/executable_suffix.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>

namespace updater {

using Pause = std::function<void(std::chrono::milliseconds)>;
// The bytes free for this user on the disk that holds the folder; none when that cannot be told.
using FreeSpace = std::function<std::optional<std::uintmax_t>(const std::filesystem::path&)>;

inline std::optional<std::uintmax_t> systemFreeSpace(const std::filesystem::path& folder)
{
    std::error_code error;
    const std::filesystem::space_info space = std::filesystem::space(folder, error);
    if (error)
        return std::nullopt;
    return space.available;
}

// Makes a new folder of a name no other has: the "XXXXXX" that `pattern` ends in is replaced in place.
// Gives 0, or the error number of the failure.
using MakeUniqueFolder = std::function<int(std::string& pattern)>;

inline int systemMakeUniqueFolder(std::string& pattern)
{
    return ::mkdtemp(pattern.data()) ? 0 : errno;
}

// The durations and names the installer works with. Users always get these defaults; tests build the
// installer with short durations and a pause of their own so they never wait for real seconds.
struct UpdaterSettings {
    std::chrono::milliseconds waitStep{500};
    std::chrono::milliseconds waitLimit{std::chrono::seconds(60)};
    int copyAttempts{30};
    std::chrono::milliseconds copyPause{std::chrono::seconds(1)};
    std::chrono::milliseconds closingPause{std::chrono::seconds(2)};
    std::string executableSuffix{platform::kExecutableSuffix};
    Pause pause{[](std::chrono::milliseconds duration) { std::this_thread::sleep_for(duration); }};
    FreeSpace freeSpace{systemFreeSpace};
    MakeUniqueFolder makeUniqueFolder{systemMakeUniqueFolder};

    std::string executableName(std::string_view baseName) const
    {
        return std::string(baseName) + executableSuffix;
    }
};

} // namespace updater
