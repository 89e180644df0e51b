#pragma once

#include <QCoro/QCoroTask>

// The last steps before the process ends, shared by the window's close path and the tray's exit:
// the background services stop, a settings push under way ends and the local boxes close (within 3
// seconds each); errors are ignored.
class AppShutdown
{
public:
    static QCoro::Task<> windDown();
    // Ends the process with exit code 0.
    static void exitApp();
};
