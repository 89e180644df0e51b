#pragma once

#include "core/services/reminder_tray.h"
#include "shared/window/window_geometry_utils.h"

#include <QCoro/QCoroTask>
#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSystemTrayIcon>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>

class QMenu;

// The application's icon in the notification area: tooltip "沃尼手账", a menu with "显示主界面" and
// "退出", a left click that brings the window back, and flashing between the normal and the alert
// icon to draw attention to a new alert.
//
//     TrayService::instance().init();                       // once the shell is up
//     TrayService::instance().startFlashing(QStringLiteral("AI 推演完成"));
//     TrayService::instance().stopFlashing();               // the bell was opened
//
// Where the desktop has no tray (or the icons are missing) init() leaves the service not set up:
// everything else then does nothing and closing the window ends the process, as it does when the tray
// has gone since.
class TrayService : public QObject, public ReminderTray
{
    Q_OBJECT
public:
    struct Options
    {
        std::chrono::milliseconds flashInterval{600};
        std::function<bool()> trayAvailable = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };
        // Ends the process once the menu's exit has tidied up.
        std::function<void()> exitApp;
    };

    static TrayService &instance();

    explicit TrayService(QObject *parent = nullptr);
    explicit TrayService(Options options, QObject *parent = nullptr);
    ~TrayService() override;

    // Sets up the icon, tooltip and menu; a later call after a success does nothing.
    void init();
    bool isInitialized() const { return m_initialized; }
    // Whether a hidden window can come back through the icon: it is set up and the desktop shows a tray
    // now (a panel can go, or come back without a tray, while the program runs).
    bool canKeepWindow() const;

    QCoro::Task<> onTrayMenuItemClick(QString key);
    QCoro::Task<> showMainWindow();

    // Shows `tooltip` and switches the icon every flash interval until stopFlashing(). A call while
    // flashing only changes the tooltip.
    void startFlashing(const QString &tooltip) override;
    void stopFlashing();
    bool isFlashing() const { return m_flashTimer.isActive(); }
    bool alertIconShown() const { return m_alertIconShown; }

    // Removes the icon; init() may set it up again.
    void destroy();

    // The icon while set up, else null.
    QSystemTrayIcon *trayIcon() const { return m_trayIcon; }

private:
    bool loadIcons();
    QMenu *buildMenu();
    void onActivated(QSystemTrayIcon::ActivationReason reason);
    void flipIcon();
    QCoro::Task<> exitFlow(std::optional<WindowGeometryUtils::Geometry> geometry);

    Options m_options;
    QIcon m_normalIcon;
    QIcon m_alertIcon;
    QPointer<QSystemTrayIcon> m_trayIcon;
    QPointer<QMenu> m_menu;
    QTimer m_flashTimer;
    bool m_initialized = false;
    bool m_alertIconShown = false;
};
