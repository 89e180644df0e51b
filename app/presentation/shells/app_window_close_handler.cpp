/*
 * Turns the window manager's close request into an orderly end: the window is hidden, its geometry
 * is saved, and the application then stays in the tray or winds down and exits. One handler, made
 * by install() and owned by the WindowManager, listens for the signal. The exit action and the
 * tray are reached through function-local statics that the setters can replace.
 */
#include "presentation/shells/app_window_close_handler.h"

#include "shared/window/tray_service.h"
#include "core/utils/app_shutdown.h"
#include "core/utils/storage_utils.h"
#include "core/utils/time_limit.h"
#include "shared/window/window_manager.h"

#include <QPointer>
#include <QWidget>

using namespace std::chrono_literals;

namespace {
std::function<void()> &exitAction()
{
    static std::function<void()> action = AppShutdown::exitApp;
    return action;
}

QPointer<TrayService> &trayOverride()
{
    // Guarded, so that a replacement tray that has been deleted reads as null and tray() falls
    // back to the shared instance.
    static QPointer<TrayService> tray;
    return tray;
}

TrayService &tray()
{
    return trayOverride() ? *trayOverride() : TrayService::instance();
}
} // namespace

AppWindowCloseHandler::AppWindowCloseHandler(QObject *parent)
    : QObject(parent)
{
    connect(&WindowManager::instance(), &WindowManager::closeRequested, this,
            &AppWindowCloseHandler::onWindowClose);
}

void AppWindowCloseHandler::install()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    new AppWindowCloseHandler(&WindowManager::instance());
}

void AppWindowCloseHandler::setExitApp(std::function<void()> exitApp)
{
    exitAction() = std::move(exitApp);
}

void AppWindowCloseHandler::setTray(TrayService *tray)
{
    trayOverride() = tray;
}

void AppWindowCloseHandler::onWindowClose()
{
    const auto geometry = WindowGeometryUtils::capture();
    if (!geometry)
        return;
    // The setting is read only once storage is initialized; before that, closing means leaving.
    const bool closeToTray = StorageUtils::isInitialized() && StorageUtils::getCloseToTray();
    WindowManager::instance().window()->hide();
    persistThenShutdown(*geometry, closeToTray);
}

// Every step swallows its own errors and time-outs, so the path always ends in the tray or in the exit.
QCoro::Task<> AppWindowCloseHandler::persistThenShutdown(WindowGeometryUtils::Geometry geometry,
                                                         bool closeToTray)
{
    co_await TimeLimit::await(WindowGeometryUtils::save(geometry), 2s);
    if (closeToTray && tray().canKeepWindow())
        co_return;
    tray().destroy();
    co_await AppShutdown::windDown();
    exitAction()();
}
