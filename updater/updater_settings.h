#pragma once

#include "platform/executable_suffix.h"

#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace updater {

using Pause = std::function<void(std::chrono::milliseconds)>;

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

    std::string executableName(std::string_view baseName) const
    {
        return std::string(baseName) + executableSuffix;
    }
};

} // namespace updater
