/*
 * Runs the start-up as a list of awaited steps under a loading screen, then swaps the window's
 * content for the root component or the error page. start() installs the loading screen and posts
 * bootstrap(), which arms the time limit and awaits runSteps(). The time limit and the end of the
 * steps both lead to finish(), where the first to arrive decides the outcome. Steps run one at a
 * time in list order, and each is reported before its action begins.
 */
#include "main/startup_sequence.h"

#include "core/errors/failure.h"
#include "core/network/shared_http_client.h"
#include "core/services/home_theme_service.h"
#include "core/services/money_visibility.h"
#include "core/services/notification_center.h"
#include "core/services/push_service.h"
#include "core/services/system_notification_service.h"
#include "core/services/wp_config_service.h"
#include "core/utils/ends_at_exit.h"
#include "core/utils/storage_utils.h"
#include "shared/window/window_geometry_utils.h"
#include "main/fatal_error_page.h"
#include "main/init_status.h"
#include "main/loading_page.h"
#include "presentation/shells/app_window_close_handler.h"

#include <QMainWindow>
#include <QTimer>

#include <cstdio>
#include <exception>

namespace {

// A null window skips the show calls, but the geometry work and the close handler still run.
// Restoring is awaited before show(), so the window does not appear until it has finished.
QCoro::Task<> initDesktopWindow(QWidget *window)
{
    co_await WindowGeometryUtils::restore();
    if (window) {
        window->show();
        window->raise();
        window->activateWindow();
    }
    co_await WindowGeometryUtils::ensureVisible();
    AppWindowCloseHandler::install();
}

void startPushChannel()
{
    PushService::instance().start();
    // The flag lasts for the whole process. A second connection would make one CONFIG_UPDATED
    // message fetch the configuration twice.
    static bool subscribed = false;
    if (subscribed)
        return;
    subscribed = true;
    QObject::connect(&PushService::instance(), &PushService::events, &WpConfigService::instance(),
                     [](const QJsonObject &message) {
                         if (message.value(QStringLiteral("type")).toString() == QStringLiteral("CONFIG_UPDATED"))
                             WpConfigService::instance().fetchRemoteConfig();
                     });
}

// The pointer must not be null, since rethrowing a null one is undefined. Failure is tried before
// std::exception so that its own msg() is used whatever it derives from.
QString errorText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const Failure &failure) {
        return failure.msg();
    } catch (const std::exception &exception) {
        return QString::fromUtf8(exception.what());
    } catch (...) {
        return QStringLiteral("未知错误");
    }
}

// A QMainWindow takes ownership of the content and disposes of its previous central widget, which
// is how the loading screen goes away. In any other widget the content becomes a child, and show()
// is needed because setParent() leaves it hidden.
void setWindowContent(QWidget *window, QWidget *content)
{
    if (auto *mainWindow = qobject_cast<QMainWindow *>(window)) {
        mainWindow->setCentralWidget(content);
        return;
    }
    content->setParent(window);
    content->setGeometry(window->rect());
    content->show();
}

} // namespace

StartupSequence::StartupSequence(QWidget *window, std::function<QWidget *()> rootFactory, QObject *parent)
    : QObject(parent), m_window(window), m_rootFactory(std::move(rootFactory)), m_steps(defaultSteps(window))
{
}

QList<StartupSequence::Step> StartupSequence::defaultSteps(QWidget *window)
{
    // The two numbers feed the counter and count finished stages: "1/7" is reported with 0 of 7
    // while it runs and with 1 of 7 once it is done. Rows with an empty action only report.
    return {
        {QStringLiteral("1/7 初始化本地存储..."), 0, 7, [] { return StorageUtils::open(); }},
        {QStringLiteral("1/7 本地存储完成"), 1, 7, [] { return MoneyVisibility::instance().load(); }},
        {QStringLiteral("1/7 资金隐藏开关加载完成"), 1, 7, {}},
        {QStringLiteral("2/7 初始化下载服务..."), 1, 7, {}},
        {QStringLiteral("2/7 下载服务完成"), 2, 7, {}},
        {QStringLiteral("3/7 加载首页主题..."), 2, 7, [] { return HomeThemeService::instance().init(); }},
        {QStringLiteral("3/7 首页主题完成"), 3, 7, {}},
        {QStringLiteral("4/7 初始化通知服务..."), 3, 7,
         []() -> QCoro::Task<> {
             co_await SystemNotificationService::instance().initialize();
             co_await NotificationCenter::instance().init();
         }},
        {QStringLiteral("4/7 通知服务完成"), 4, 7, {}},
        {QStringLiteral("5/7 初始化网络客户端..."), 4, 7,
         []() -> QCoro::Task<> {
             SharedHttpClient::initClient();
             co_return;
         }},
        {QStringLiteral("5/7 网络客户端完成"), 5, 7, {}},
        {QStringLiteral("6/7 加载远程配置缓存..."), 5, 7, [] { return WpConfigService::instance().init(); }},
        {QStringLiteral("6/7 远程配置完成"), 6, 7,
         []() -> QCoro::Task<> {
             startPushChannel();
             co_return;
         }},
        {QStringLiteral("初始化桌面窗口..."), 5, 5, [window = QPointer(window)] { return initDesktopWindow(window); }},
        {QStringLiteral("桌面窗口就绪"), 5, 5, {}},
        {QStringLiteral("正在进入App..."), 7, 7, {}},
    };
}

void StartupSequence::start()
{
    // The window must still exist here, as setWindowContent() uses it without a check.
    setWindowContent(m_window, new LoadingPage);
    // After the first frame: the loading screen is up before any service starts.
    QTimer::singleShot(0, this, [this] { bootstrap(); });
}

QCoro::Task<> StartupSequence::bootstrap()
{
    QPointer guard(this);
    // Armed before the steps, because runSteps() runs synchronously up to its first suspension.
    // The default 30000 ms reads as "30s" in the message, 2500 ms as "2.5s". The timer is not
    // stopped on success; finish() ignores its late call.
    QTimer::singleShot(m_timeLimit, this, [this] {
        finish(QStringLiteral("Initialization timed out after %1s").arg(m_timeLimit.count() / 1000.0));
    });
    const std::optional<QString> error = co_await runSteps();
    if (!guard)
        co_return;
    finish(error);
}

// The steps keep running after a time-out; only their end no longer replaces the root.
QCoro::Task<std::optional<QString>> StartupSequence::runSteps()
{
    QPointer guard(this);
    for (qsizetype i = 0; i < m_steps.size(); ++i) {
        if (!guard)
            co_return std::nullopt;
        // A copy, so the action's closure stays alive in the coroutine frame while its task is
        // awaited, even if setSteps() replaces the list.
        const Step step = m_steps.at(i);
        updateStatus(step.message, step.step, step.total);
        if (!step.action)
            continue;
        std::exception_ptr error;
        try {
            co_await step.action();
        } catch (const EndsAtExit::Ended &) {
            // Passed on instead of becoming an error text: bootstrap() then never reaches
            // finish(), and no fatal page appears for it.
            throw;
        } catch (...) {
            error = std::current_exception();
        }
        if (error)
            co_return errorText(error);
    }
    co_return std::nullopt;
}

// With a limit of 30 s and steps that fail after 40 s, the time-out page stays and the later error
// is dropped. The root factory runs only for the winning call, so no spare root is built.
void StartupSequence::finish(const std::optional<QString> &error)
{
    if (m_finished)
        return;
    m_finished = true;
    if (error) {
        showFatalError(*error);
        return;
    }
    replaceRoot(m_rootFactory());
}

void StartupSequence::updateStatus(const QString &message, int step, int total)
{
    std::printf("[INIT] %s\n", qPrintable(message));
    // Flushed at once, so the last line printed names the current step even if that step hangs or
    // crashes.
    std::fflush(stdout);
    initStatus().set(InitStatus{message, step, total});
}

// Takes over `root`: one that comes too late is deleted here, so the caller must not use it
// afterwards. The flag is set before the signal, so a slot that calls back finds the replacement
// already counted.
void StartupSequence::replaceRoot(QWidget *root)
{
    if (m_rootReplaced) {
        delete root;
        return;
    }
    m_rootReplaced = true;
    if (m_window)
        setWindowContent(m_window, root);
    emit rootReplacedWith(root);
}

// A failed start must be seen: the page comes with the window, even when the failure came before
// the desktop-window step showed it.
void StartupSequence::showFatalError(const QString &errorText)
{
    // Checked before replaceRoot() does so again, so that a late error neither prints nor builds a
    // page.
    if (m_rootReplaced)
        return;
    std::fprintf(stderr, "FATAL: %s\n", qPrintable(errorText));
    std::fflush(stderr);
    replaceRoot(new FatalErrorPage(errorText));
    if (m_window) {
        m_window->show();
        m_window->raise();
    }
}
