/*
 * Passes the command line, without the program name, to UpdateInstaller and returns its result as
 * the exit code.
 */
#include "platform/standard_streams.h"
#include "update_installer.h"

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    updater::platform::StandardStreams::attachClosedToNull();
    // With argc 0 there is no program name to step over.
    const std::vector<std::string> arguments(argv + std::min(argc, 1), argv + argc);
    return updater::UpdateInstaller(std::cout, std::cin).run(arguments);
}
