#pragma once

#include "update_error.h"
#include "updater_settings.h"

#include <chrono>
#include <filesystem>
#include <ostream>

namespace updater {

// Waits until the main program no longer runs, so its files can be replaced: tests every step, printing a dot
// after each test that finds it still running, and gives up at the limit.
class ProcessExitWait {
public:
    ProcessExitWait(std::ostream& out, std::chrono::milliseconds step, Pause pause);

    Status waitForProcessExit(const std::filesystem::path& executable, std::chrono::milliseconds limit);

private:
    static bool isReleased(const std::filesystem::path& executable);

    std::ostream& out_;
    std::chrono::milliseconds step_;
    Pause pause_;
};

} // namespace updater
