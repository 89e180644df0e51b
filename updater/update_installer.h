#pragma once

#include "update_error.h"
#include "updater_settings.h"

#include <filesystem>
#include <istream>
#include <ostream>
#include <span>
#include <string>

namespace updater {

// The whole run of the installer: wait for the main program to end, unpack the update, copy it over the
// install folder, tidy up the hand-over files and what a killed run left (RunLeftovers) and start the
// main program again. Returns the exit code.
class UpdateInstaller {
public:
    UpdateInstaller(std::ostream& out, std::istream& in, UpdaterSettings settings = {});

    // The command line after the program's own name: the main program's full path and the archive's.
    int run(std::span<const std::string> arguments);

private:
    int printUsage();
    void printBanner(
        const std::string& executable, const std::string& archive, const std::filesystem::path& target);
    int failWith(const std::string& message);
    // Copies the unpacked update over the install folder; the error is the last line to print.
    Status install(
        const std::filesystem::path& unpacked, const std::filesystem::path& target, const std::string& mainName);
    void waitForEnter();
    void removeKilledExtractions();
    void renameOtherExecutables(const std::filesystem::path& target, const std::string& mainName);
    void moveOntoMain(const std::filesystem::path& file, const std::filesystem::path& mainExecutable);
    void cleanUp(const std::filesystem::path& target, const std::filesystem::path& archive);
    void launch(const std::filesystem::path& program, const std::filesystem::path& target);
    void say(const std::string& line);

    std::ostream& out_;
    std::istream& in_;
    UpdaterSettings settings_;
};

} // namespace updater
