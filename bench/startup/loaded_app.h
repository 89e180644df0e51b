#pragma once

#include "app_library.h"

#include <QString>

class QWidget;

// Starts the application as the host does: data/libapp.so is loaded (so a probe pays what a user's
// start pays for it, the dynamic linker's work included) and its entry point called with the hidden
// window. The library is this build tree's, or that of the installation or build tree named by
// VORNIC_BENCH_APP_DIR, so that two builds can be measured side by side by the same probe. False when
// the library cannot be loaded or the start-up cannot begin.
inline bool startLoadedApp(QWidget *window)
{
    const QString folder = qEnvironmentVariable("VORNIC_BENCH_APP_DIR", QStringLiteral(VORNIC_BENCH_HOST_DIR));
    static AppLibrary library(folder);
    return library.load() && library.entryPoint()(window, 0, nullptr) == 0;
}
