#include "presentation/shells/app_window_close_handler.h"

#include "core/utils/window_geometry_utils.h"
#include "core/utils/window_manager.h"

#include <QCoreApplication>
#include <QWidget>

AppWindowCloseHandler::AppWindowCloseHandler(QObject *parent)
    : QObject(parent)
{
    connect(&WindowManager::instance(), &WindowManager::closeRequested, this, &AppWindowCloseHandler::onWindowClose);
}

void AppWindowCloseHandler::install()
{
    new AppWindowCloseHandler(&WindowManager::instance());
}

void AppWindowCloseHandler::onWindowClose()
{
    const auto geometry = WindowGeometryUtils::capture();
    if (!geometry)
        return;
    WindowManager::instance().window()->hide();
    WindowGeometryUtils::save(*geometry);
    QCoreApplication::exit(0);
}
