#pragma once

#include <QtGlobal>

class QWidget;

// The application's entry point, which the host resolves by name after loading the library.
// `window` is the host's hidden top-level window; the arguments (UTF-8, without the program path) are
// not used. Returns 0 once the start-up is under way, non-zero when it cannot begin.
extern "C" Q_DECL_EXPORT int vornic_app_main(QWidget *window, int argc, const char *const *argv);
