#include "presentation/shells/app_window_close_handler.h"

#include "core/utils/storage_utils.h"
#include "core/utils/window_manager.h"

#include <QCoreApplication>
#include <QSettings>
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
    QWidget *window = WindowManager::instance().window();
    if (!window)
        return;
    const bool maximized = window->isMaximized();
    const QRect geometry = maximized ? window->normalGeometry() : window->geometry();
    window->hide();
    if (StorageUtils::isInitialized()) {
        QSettings &preferences = StorageUtils::preferences();
        preferences.setValue(QStringLiteral("window_width"), geometry.width());
        preferences.setValue(QStringLiteral("window_height"), geometry.height());
        preferences.setValue(QStringLiteral("window_x"), geometry.x());
        preferences.setValue(QStringLiteral("window_y"), geometry.y());
        preferences.setValue(QStringLiteral("window_maximized"), maximized);
        preferences.sync();
    }
    QCoreApplication::exit(0);
}
