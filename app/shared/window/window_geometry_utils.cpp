#include "shared/window/window_geometry_utils.h"

#include "core/utils/storage_utils.h"
#include "shared/window/window_manager.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <optional>

namespace {

constexpr QSize kPreferredFirstSize(1280, 800);
// What the window manager's title bar and borders may add around the window. They are not known before
// the window is first shown, and a first size that fills the screen would push the frame's bottom (the
// action bar) off it.
constexpr QSize kFrameAllowance(16, 48);

// The least part of a window that must lie on one screen for the user to reach its title bar.
constexpr int kReachableWidth = 100;
constexpr int kReachableHeight = 40;

const QScreen *screenOf(const QWidget *window)
{
    return window->screen() ? window->screen() : QGuiApplication::primaryScreen();
}

void centre(QWidget *window)
{
    const QScreen *screen = screenOf(window);
    if (!screen)
        return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

bool isReachable(const QRect &frame)
{
    const int width = qMin(kReachableWidth, frame.width());
    const int height = qMin(kReachableHeight, frame.height());
    const QList<QScreen *> screens = QGuiApplication::screens();
    return std::any_of(screens.cbegin(), screens.cend(), [&](const QScreen *screen) {
        const QRect overlap = frame.intersected(screen->availableGeometry());
        return overlap.width() >= width && overlap.height() >= height;
    });
}

// A window saved on a monitor that is no longer there comes back, shrunk to fit when it must, in the
// middle of the primary screen; one that cannot shrink enough keeps its title bar on screen.
void bringOntoPrimaryScreen(QWidget *window)
{
    const QScreen *primary = QGuiApplication::primaryScreen();
    if (!primary)
        return;
    const QRect available = primary->availableGeometry();
    if (window->width() > available.width() || window->height() > available.height())
        window->resize(window->size().boundedTo(available.size()));
    QRect frame = window->frameGeometry();
    frame.moveCenter(available.center());
    window->move(qMax(frame.left(), available.left()), qMax(frame.top(), available.top()));
}

} // namespace

QCoro::Task<> WindowGeometryUtils::restore()
{
    QWidget *window = WindowManager::instance().window();
    if (!window)
        co_return;
    const auto width = StorageUtils::getWindowWidth();
    const auto height = StorageUtils::getWindowHeight();
    const auto x = StorageUtils::getWindowX();
    const auto y = StorageUtils::getWindowY();

    window->setWindowTitle(QStringLiteral("沃尼手账"));
    window->setMinimumSize(800, 600);
    WindowManager::instance().setPreventClose(true);
    const QScreen *screen = screenOf(window);
    if (width && height)
        window->resize(qRound(*width), qRound(*height));
    else if (screen)
        window->resize(firstSize(screen->availableGeometry(), window->minimumSize()));
    else
        window->resize(kPreferredFirstSize);
    if (x && y)
        window->move(qRound(*x), qRound(*y));
    else
        centre(window);
    if (StorageUtils::getWindowMaximized())
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
    co_return;
}

QSize WindowGeometryUtils::firstSize(const QRect &available, const QSize &minimum)
{
    const QSize room = available.size() - kFrameAllowance;
    return kPreferredFirstSize.boundedTo(room).expandedTo(minimum);
}

QCoro::Task<> WindowGeometryUtils::ensureVisible()
{
    QWidget *window = WindowManager::instance().window();
    if (!window)
        co_return;
    const QPoint position = window->pos();
    if (position.x() < 0 || position.y() < 0)
        window->move(0, 0);
    if (!isReachable(window->frameGeometry()))
        bringOntoPrimaryScreen(window);
    co_return;
}

std::optional<WindowGeometryUtils::Geometry> WindowGeometryUtils::capture()
{
    const QWidget *window = WindowManager::instance().window();
    if (!window)
        return std::nullopt;
    return Geometry{window->size(), window->pos(), window->isMaximized()};
}

QCoro::Task<> WindowGeometryUtils::save(Geometry geometry)
{
    if (!StorageUtils::isInitialized())
        co_return;
    // One write of the file for the three.
    StorageUtils::setWindowSize(geometry.size.width(), geometry.size.height());
    StorageUtils::setWindowPosition(geometry.position.x(), geometry.position.y());
    co_await StorageUtils::setWindowMaximized(geometry.maximized);
}
