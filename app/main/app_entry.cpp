#include "main/app_entry.h"

#include "shared/theme/app_style.h"
#include "shared/theme/app_theme.h"
#include "app/stock_trade_app.h"
#include "core/services/push_service.h"
#include "core/utils/chinese_locale.h"
#include "core/utils/diagnostics.h"
#include "shared/window/window_manager.h"
#include "features/update/app_update_service.h"
#include "main/startup_sequence.h"
#include "shared/widgets/modal_backdrop.h"

#include <QCoro/QCoroTask>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>

namespace {

// Long enough for the first screen to be made, short enough that nothing waits for the channel.
constexpr std::chrono::seconds kPushChannelHold{1};

// The push channel follows the foreground: it runs while the window has the focus.
void followApplicationState()
{
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, &PushService::instance(),
                     [](Qt::ApplicationState state) {
                         if (state == Qt::ApplicationActive)
                             PushService::instance().start();
                         else
                             PushService::instance().stop();
                     });
}

QCoro::Task<> appMain(QPointer<QWidget> window)
{
    WindowManager::instance().attach(window);
    window->hide();
    if (co_await AppUpdateService::checkAndApplyPendingUpdate())
        co_return;
    if (!window)
        co_return;
    Diagnostics::silence();
    PushService::instance().holdUntil(QDeadlineTimer(kPushChannelHold));
    followApplicationState();
    ChineseLocale::install();
    ModalBackdrop::install();
    // The theme's font from the loading page on: the start-up then loads the one font family the main
    // screen uses, instead of the desktop's default family first.
    AppStyle::install();
    AppTheme::apply();
    auto *startup = new StartupSequence(window, [] { return new StockTradeApp; }, window);
    startup->start();
}

} // namespace

int vornic_app_main(QWidget *window, int, const char *const *)
{
    if (!window || !qApp)
        return 1;
    appMain(window);
    return 0;
}
