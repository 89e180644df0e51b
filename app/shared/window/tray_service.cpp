#include "shared/window/tray_service.h"

#include "core/utils/app_shutdown.h"
#include "core/utils/time_limit.h"

#include "core/utils/diagnostics.h"
#include "core/utils/storage_utils.h"
#include "shared/widgets/tool_tip_text.h"
#include "shared/window/window_geometry_utils.h"
#include "shared/window/window_manager.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QSettings>
#include <QWidget>

using namespace std::chrono_literals;

namespace {

const QString kToolTip = QStringLiteral("沃尼手账");
const QString kShowKey = QStringLiteral("show");
const QString kExitKey = QStringLiteral("exit");

QString iconPath(const QString &name)
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/assets/icons/") + name;
}

} // namespace

TrayService &TrayService::instance()
{
    static TrayService *service = new TrayService;
    return *service;
}

TrayService::TrayService(QObject *parent)
    : TrayService(Options{}, parent)
{
}

TrayService::TrayService(Options options, QObject *parent)
    : QObject(parent), m_options(std::move(options))
{
    if (!m_options.exitApp)
        m_options.exitApp = AppShutdown::exitApp;
    m_flashTimer.setInterval(m_options.flashInterval);
    connect(&m_flashTimer, &QTimer::timeout, this, &TrayService::flipIcon);
}

TrayService::~TrayService()
{
    destroy();
}

void TrayService::init()
{
    if (m_initialized)
        return;
    if (!m_options.trayAvailable()) {
        qCInfo(lcDiag) << "[Tray] no system tray, running without an icon";
        return;
    }
    if (!loadIcons()) {
        qCWarning(lcDiag) << "[Tray] tray icons missing under" << iconPath(QString());
        return;
    }
    m_trayIcon = new QSystemTrayIcon(this);
    m_trayIcon->setIcon(m_normalIcon);
    m_trayIcon->setToolTip(kToolTip);
    m_menu = buildMenu();
    m_trayIcon->setContextMenu(m_menu);
    connect(m_trayIcon, &QSystemTrayIcon::activated, this, &TrayService::onActivated);
    m_trayIcon->show();
    m_initialized = true;
}

bool TrayService::canKeepWindow() const
{
    return m_initialized && m_options.trayAvailable();
}

bool TrayService::loadIcons()
{
    m_normalIcon = QIcon(iconPath(QStringLiteral("app_icon.ico")));
    m_alertIcon = QIcon(iconPath(QStringLiteral("tray_alert.ico")));
    return !m_normalIcon.availableSizes().isEmpty() && !m_alertIcon.availableSizes().isEmpty();
}

QMenu *TrayService::buildMenu()
{
    auto *menu = new QMenu;
    QAction *show = menu->addAction(QStringLiteral("显示主界面"));
    show->setData(kShowKey);
    menu->addSeparator();
    QAction *exit = menu->addAction(QStringLiteral("退出"));
    exit->setData(kExitKey);
    connect(menu, &QMenu::triggered, this, [this](QAction *action) {
        onTrayMenuItemClick(action->data().toString());
    });
    return menu;
}

// The context menu opens on its own on a right click; only the left click is ours.
void TrayService::onActivated(QSystemTrayIcon::ActivationReason reason)
{
    if (reason == QSystemTrayIcon::Trigger)
        showMainWindow();
}

QCoro::Task<> TrayService::onTrayMenuItemClick(QString key)
{
    if (key == kShowKey) {
        co_await showMainWindow();
        co_return;
    }
    if (key != kExitKey)
        co_return;
    // The window goes at once; what it looked like is taken before it is hidden.
    const auto geometry = WindowGeometryUtils::capture();
    if (QWidget *window = WindowManager::instance().window())
        window->hide();
    exitFlow(geometry);
}

QCoro::Task<> TrayService::showMainWindow()
{
    QPointer guard(this);
    if (QWidget *window = WindowManager::instance().window()) {
        window->show();
        window->raise();
        window->activateWindow();
    }
    co_await WindowGeometryUtils::ensureVisible();
    if (guard)
        stopFlashing();
}

void TrayService::startFlashing(const QString &tooltip)
{
    if (!m_initialized)
        return;
    // It names a stock from the server: shown as written, never read as markup.
    m_trayIcon->setToolTip(ToolTipText::plain(tooltip));
    if (!m_flashTimer.isActive())
        m_flashTimer.start();
}

void TrayService::stopFlashing()
{
    m_flashTimer.stop();
    m_alertIconShown = false;
    if (!m_initialized)
        return;
    m_trayIcon->setIcon(m_normalIcon);
    m_trayIcon->setToolTip(kToolTip);
}

void TrayService::flipIcon()
{
    m_alertIconShown = !m_alertIconShown;
    if (m_trayIcon)
        m_trayIcon->setIcon(m_alertIconShown ? m_alertIcon : m_normalIcon);
}

void TrayService::destroy()
{
    m_flashTimer.stop();
    if (!m_initialized)
        return;
    // The exit can come from the menu's own signal: the icon and menu go once that has returned.
    m_trayIcon->disconnect(this);
    m_trayIcon->hide();
    m_trayIcon->deleteLater();
    m_trayIcon = nullptr;
    if (m_menu)
        m_menu->deleteLater();
    m_menu = nullptr;
    m_initialized = false;
}

// The menu's exit ends the process whatever the close-to-tray switch says: the icon goes first, then
// the window's geometry is saved and the background services and the local stores are wound up.
QCoro::Task<> TrayService::exitFlow(std::optional<WindowGeometryUtils::Geometry> geometry)
{
    QPointer guard(this);
    destroy();
    if (geometry)
        co_await TimeLimit::await(WindowGeometryUtils::save(*geometry), 2s);
    co_await AppShutdown::windDown();
    if (guard)
        m_options.exitApp();
}
