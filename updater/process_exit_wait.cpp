/*
 * Polls until an executable is free to replace, measured on the steady clock so that a change of
 * system time does not alter the wait.
 */
#include "process_exit_wait.h"

#include "duration_text.h"
#include "platform/process_watch.h"

namespace fs = std::filesystem;

namespace updater {

ProcessExitWait::ProcessExitWait(std::ostream& out, std::chrono::milliseconds step, Pause pause)
    : out_(out)
    , step_(step)
    , pause_(std::move(pause))
{
}

Status ProcessExitWait::waitForProcessExit(const fs::path& executable, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // The deadline is checked before each test, so a limit of zero times out without testing.
    while (std::chrono::steady_clock::now() < deadline) {
        if (isReleased(executable))
            return {};
        pause_(step_);
        out_ << "." << std::flush;
    }
    out_ << std::endl;
    return failure("timed out after " + durationText(limit) + " waiting for process to exit");
}

bool ProcessExitWait::isReleased(const fs::path& executable)
{
    std::error_code error;
    // Only a file known to be absent counts as released here; when the lookup itself fails, the
    // process table decides.
    if (!fs::exists(executable, error) && !error)
        return true;
    return !platform::ProcessWatch::isRunning(executable);
}

} // namespace updater
