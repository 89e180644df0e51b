/*
 * Carries the main window's geometry between the stored preferences and the live widget. restore()
 * applies what was saved or falls back to defaults, and ensureVisible() moves a window with a
 * negative coordinate to the origin. capture() takes a snapshot that save() writes without needing
 * the window. Preferences are neither read nor written until StorageUtils is initialised.
 */
#include "core/utils/window_geometry_utils.h"

#include "core/utils/storage_utils.h"
#include "core/utils/window_manager.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>

#include <optional>

namespace {

// Empty when the key is missing or its value does not convert to an int, so a stored 0 stays
// distinct from nothing stored.
std::optional<int> storedInt(const QString &key)
{
    if (!StorageUtils::isInitialized())
        return std::nullopt;
    bool ok = false;
    const int value = StorageUtils::preferences().value(key).toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

bool storedMaximized()
{
    return StorageUtils::isInitialized()
        && StorageUtils::preferences().value(QStringLiteral("window_maximized"), false).toBool();
}

// Centres the frame, title bar included, since move() places the frame's corner: 1280 by 800 in an
// available 1920 by 1040 at the origin lands at (320, 120).
void centre(QWidget *window)
{
    QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

} // namespace

QCoro::Task<> WindowGeometryUtils::restore()
{
    QWidget *window = WindowManager::instance().window();
    if (!window)
        co_return;
    const auto width = storedInt(QStringLiteral("window_width"));
    const auto height = storedInt(QStringLiteral("window_height"));
    const auto x = storedInt(QStringLiteral("window_x"));
    const auto y = storedInt(QStringLiteral("window_y"));

    window->setWindowTitle(QStringLiteral("沃尼手账"));
    // Qt raises a smaller stored size to this: 640 by 480 opens as 800 by 600.
    window->setMinimumSize(800, 600);
    WindowManager::instance().setPreventClose(true);
    // Width and height count only as a pair; one alone gives the default size. This precedes
    // centre(), which needs the final size.
    if (width && height)
        window->resize(*width, *height);
    else
        window->resize(1280, 800);
    if (x && y)
        window->move(*x, *y);
    else
        centre(window);
    if (storedMaximized())
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
    co_return;
}

QCoro::Task<> WindowGeometryUtils::ensureVisible()
{
    QWidget *window = WindowManager::instance().window();
    if (!window)
        co_return;
    const QPoint position = window->pos();
    if (position.x() < 0 || position.y() < 0)
        window->move(0, 0);
    co_return;
}

std::optional<WindowGeometryUtils::Geometry> WindowGeometryUtils::capture()
{
    const QWidget *window = WindowManager::instance().window();
    if (!window)
        return std::nullopt;
    return Geometry{window->size(), window->pos(), window->isMaximized()};
}

void WindowGeometryUtils::save(const Geometry &geometry)
{
    if (!StorageUtils::isInitialized())
        return;
    QSettings &preferences = StorageUtils::preferences();
    preferences.setValue(QStringLiteral("window_width"), geometry.size.width());
    preferences.setValue(QStringLiteral("window_height"), geometry.size.height());
    preferences.setValue(QStringLiteral("window_x"), geometry.position.x());
    preferences.setValue(QStringLiteral("window_y"), geometry.position.y());
    preferences.setValue(QStringLiteral("window_maximized"), geometry.maximized);
    preferences.sync();
}
