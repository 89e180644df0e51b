#pragma once

#include "app_library.h"

#include <QString>

class QWidget;

// The folder whose data/libapp.so a probe loads: this build tree's, or that of the installation or build
// tree named by VORNIC_BENCH_APP_DIR, so that two builds can be measured side by side by the same probe.
inline QString benchAppFolder()
{
    return qEnvironmentVariable("VORNIC_BENCH_APP_DIR", QStringLiteral(VORNIC_BENCH_HOST_DIR));
}

// Starts the application with the given window: data/libapp.so is loaded (so a probe pays what a user's
// start pays for it, the dynamic linker's work included) and its entry point called. False when the
// library cannot be loaded or the start-up cannot begin. The start-up probes start through the host's own
// code instead (HostProgram), which makes the window as a user's start does.
inline bool startLoadedApp(QWidget *window)
{
    static AppLibrary library(benchAppFolder());
    return library.load() && library.entryPoint()(window, 0, nullptr) == 0;
}
