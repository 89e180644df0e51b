#pragma once

#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

// A real process started by a test: a program held running for the installer to wait on, or the installer
// program itself run the way the application runs it. Ended and reaped when it goes out of scope.
class ChildProcess {
public:
    struct Options {
        std::vector<std::string> arguments{};
        std::vector<std::string> extraEnvironment{}; // "NAME=value" entries added to the test's own
        std::filesystem::path outputFile{}; // standard output and error, when given
        bool closedInput = false;
    };

    ChildProcess(const std::filesystem::path& program, const Options& options);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    void kill();
    // Waits for the end and returns the exit code (-1 when it ended by a signal).
    int wait();

private:
    pid_t pid_ = -1;
};
