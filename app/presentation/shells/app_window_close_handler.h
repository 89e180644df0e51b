#pragma once

#include "shared/window/window_geometry_utils.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <functional>

class TrayService;

// What the window's close button does once close interception is on: the window hides at once and its
// geometry is saved; then, with close-to-tray on and the tray icon up on a desktop that still shows a
// tray, the application stays in the tray; otherwise the tray icon goes, the background services and
// boxes wind down and the process ends.
class AppWindowCloseHandler : public QObject
{
    Q_OBJECT
public:
    static void install();

    // Tests replace the process exit, and stand in a tray service for a desktop that has a tray.
    static void setExitApp(std::function<void()> exitApp);
    static void setTray(TrayService *tray);

private:
    explicit AppWindowCloseHandler(QObject *parent);
    void onWindowClose();
    static QCoro::Task<> persistThenShutdown(WindowGeometryUtils::Geometry geometry, bool closeToTray);
};
