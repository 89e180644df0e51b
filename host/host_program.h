#pragma once

#include "app_library.h"

#include <QString>

#include <optional>
#include <string>
#include <vector>

// What the host program does before the application runs: makes the hidden top-level window, loads the
// application from the installation's data/ folder and calls its entry point with the window and the
// program's arguments. The start-up benchmark's probes start through it too, so that their clocks count the
// host's own work as a user's start pays it.
class HostProgram
{
public:
    // Made before QApplication, which strips the options it knows from argv.
    HostProgram(int argc, char **argv);

    // Needs the application object. False, with the reason on standard error, when the application cannot be
    // loaded or does not start; the event loop then has nothing to run. Once started, the event loop ends when
    // the window is gone.
    bool start(const QString &installationFolder);

private:
    std::vector<std::string> m_arguments;
    // Kept while the program runs: its code is the application's.
    std::optional<AppLibrary> m_library;
};
