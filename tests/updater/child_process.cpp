/*
 * Spawns a program with a merged environment and optional redirection, then tracks it by process
 * id. A positive id means a child is still to be reaped; a successful wait clears it, which turns
 * later kill and wait calls, including the destructor's, into no-ops.
 */
#include "child_process.h"

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>

extern char** environ;

namespace {

std::vector<std::string> environmentWith(const std::vector<std::string>& extra)
{
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text(*entry);
        // The name keeps its "=", so an extra "PATH=/x" replaces "PATH=/bin" but leaves "PATHS=/y"
        // alone.
        const std::string name = text.substr(0, text.find('=') + 1);
        const bool replaced
            = std::ranges::any_of(extra, [&](const std::string& e) { return e.starts_with(name); });
        if (!replaced)
            environment.push_back(text);
    }
    environment.insert(environment.end(), extra.begin(), extra.end());
    return environment;
}

std::vector<char*> pointersTo(std::vector<std::string>& texts)
{
    // The pointers borrow the strings' buffers, so the vector passed in must outlive them and stay
    // unmodified until the spawn.
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    // posix_spawn finds the end of both arrays by this null entry.
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

ChildProcess::ChildProcess(const std::filesystem::path& program, const Options& options)
{
    std::vector<std::string> arguments{program.string()};
    arguments.insert(arguments.end(), options.arguments.begin(), options.arguments.end());
    std::vector<std::string> environment = environmentWith(options.extraEnvironment);
    std::vector<char*> argumentPointers = pointersTo(arguments);
    std::vector<char*> environmentPointers = pointersTo(environment);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (options.closedInput)
        posix_spawn_file_actions_addclose(&actions, 0);
    if (!options.outputFile.empty()) {
        posix_spawn_file_actions_addopen(
            &actions, 1, options.outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Runs after the open, so standard error shares the file and its offset, and neither
        // stream overwrites the other.
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    }
    const int result = posix_spawn(
        &pid_, program.c_str(), &actions, nullptr, argumentPointers.data(), environmentPointers.data());
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns its error number directly instead of setting errno.
    if (result != 0)
        throw std::runtime_error("cannot start " + program.string());
}

ChildProcess::~ChildProcess()
{
    if (pid_ > 0) {
        kill();
        wait();
    }
}

void ChildProcess::kill()
{
    if (pid_ > 0)
        ::kill(pid_, SIGKILL);
}

int ChildProcess::wait()
{
    int status = 0;
    if (pid_ <= 0 || ::waitpid(pid_, &status, 0) != pid_)
        return -1;
    // Once reaped, the id may be reused by the system, so a later kill must not signal it.
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
