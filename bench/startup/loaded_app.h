#pragma once

#include "app_library.h"

class QWidget;

// Starts the application as the host does: data/libapp.so of the build tree is loaded (so a probe pays
// what a user's start pays for it, the dynamic linker's work included) and its entry point called with
// the hidden window. False when the library cannot be loaded or the start-up cannot begin.
inline bool startLoadedApp(QWidget *window)
{
    static AppLibrary library(QStringLiteral(VORNIC_BENCH_HOST_DIR));
    return library.load() && library.entryPoint()(window, 0, nullptr) == 0;
}
