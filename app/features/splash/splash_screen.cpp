/*
 * Runs the start sequence behind a spinner: redirect() wraps redirectSteps(), which clears caches
 * if needed, offers an update, picks a route and replaces the splash by it. The steps are
 * coroutines, and the widget can be destroyed while one of them waits, so they hold a QPointer and
 * test it before going on. A failure in the sequence is logged and leads to the login page, while
 * EndsAtExit::Ended passes through every handler. The update status used first is the one already
 * at hand; backgroundRefresh() fetches a newer one afterwards and prompts only if no dialog was
 * shown and the splash is still visible.
 */
#include "features/splash/splash_screen.h"

#include "core/services/settings_sync_service.h"
#include "core/services/wp_config_service.h"
#include "core/utils/clock.h"
#include "core/utils/day_key.h"
#include "core/utils/diagnostics.h"
#include "core/utils/ends_at_exit.h"
#include "core/utils/jwt_utils.h"
#include "core/utils/storage_utils.h"
#include "features/update/update_dialog.h"
#include "shared/navigation/navigator.h"
#include "shared/widgets/spinner.h"

#include <QJsonObject>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <exception>

namespace {

const QString kLogin = QStringLiteral("/auth/login");
const QString kDashboard = QStringLiteral("/dashboard");

// A failed clearing is swallowed, since old caches must not keep the program from starting. Only
// EndsAtExit::Ended goes on to the caller, so the waiting coroutines end with the process.
QCoro::Task<> clearAppCache()
{
    try {
        co_await StorageUtils::clearAllCaches();
    } catch (const EndsAtExit::Ended &) {
        throw;
    } catch (...) {
    }
}

// An exception_ptr can't be inspected directly, so it is thrown again here to reach its what(). It
// must not be null: std::rethrow_exception requires an exception.
QString describe(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &exception) {
        return QString::fromUtf8(exception.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

// The token payload's "exp": none when absent, else whether it can be read as whole seconds.
enum class Expiry { Missing, Future, PastOrInvalid };

Expiry expiryOf(const QJsonObject &payload)
{
    if (!payload.contains(QStringLiteral("exp")))
        return Expiry::Missing;
    const QJsonValue exp = payload.value(QStringLiteral("exp"));
    // Text, null, or a number that is not finite counts as expired, not as missing: a token
    // without "exp" is accepted, one with a broken "exp" is not.
    if (!exp.isDouble() || !std::isfinite(exp.toDouble()))
        return Expiry::PastOrInvalid;
    // Fractions of a second are dropped before the change to milliseconds: 1000.9 becomes 1000 s,
    // then 1000000 ms. The bound below keeps the value well inside qint64, where the cast would
    // otherwise be undefined.
    const double msecs = std::trunc(exp.toDouble()) * 1000.0;
    if (std::abs(msecs) > 8.64e15)
        return Expiry::PastOrInvalid;
    return static_cast<qint64>(msecs) > Clock::nowMsecs() ? Expiry::Future : Expiry::PastOrInvalid;
}

} // namespace

SplashScreen::SplashScreen(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("SplashScreen"));
    auto *layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(new Spinner(this), 0, Qt::AlignCenter);
    layout->addStretch();
    // Starts from the event loop, after the constructor has returned, so the code that creates the
    // splash can place it first. With the splash as context, the call is dropped if it is
    // destroyed before that.
    QTimer::singleShot(0, this, [this] { redirect(); });
}

// The token's form is judged where it is read, alike for every user of it; the start adds its expiry.
QCoro::Task<QString> SplashScreen::resolveInitialRoute()
{
    const std::optional<QString> token = co_await StorageUtils::getToken();
    if (!token)
        co_return kLogin;
    const std::optional<QJsonObject> payload = JwtUtils::parsePayload(*token);
    // A payload without "exp" still leads to the dashboard. One that can't be parsed falls through
    // and is erased like an expired one, so the next start finds no token.
    if (payload && expiryOf(*payload) != Expiry::PastOrInvalid)
        co_return kDashboard;
    co_await StorageUtils::clearToken();
    co_return kLogin;
}

bool SplashScreen::promptDue(std::optional<bool> status)
{
    // No status means no prompt, true prompts whatever was skipped, and false prompts unless the
    // stored skip equals today's day key, compared as text. A skip thus lasts until the key
    // changes.
    if (!status)
        return false;
    if (*status)
        return true;
    return StorageUtils::getUpdateSkipToday() != QString::number(DayKey::today());
}

QCoro::Task<> SplashScreen::redirect()
{
    QPointer guard(this);
    std::exception_ptr error;
    try {
        co_await redirectSteps();
    } catch (const EndsAtExit::Ended &) {
        throw;
    } catch (...) {
        // Kept so that the fallback runs after the handler has ended. The splash may be gone by
        // then, hence the guard before the navigator is looked up.
        error = std::current_exception();
    }
    if (!error)
        co_return;
    qCDebug(lcDiag) << "[Splash] _redirect error: " << describe(error);
    if (guard && Navigator::of(guard))
        Navigator::of(guard)->replaceNamed(guard, kLogin);
}

QCoro::Task<> SplashScreen::redirectSteps()
{
    QPointer guard(this);
    WpConfigService &config = WpConfigService::instance();
    if (co_await config.checkCacheVersionChanged() && guard)
        co_await clearAppCache();
    if (!guard)
        co_return;
    const std::optional<bool> status = config.updateStatus();
    if (promptDue(status)) {
        // Set before the wait, and read below as mayPrompt, so one start doesn't ask twice.
        m_updateDialogShown = true;
        const std::optional<bool> started =
            co_await UpdateDialog::show(this, *status, config.latestAppVersion(), config.appUpdateNotes());
        if (!guard)
            co_return;
        // A forced update being downloaded keeps the splash on screen until the update takes over.
        if (*status && started == std::optional<bool>(true)) {
            scheduleBackgroundRefresh(false);
            co_return;
        }
    }
    const QString route = co_await resolveInitialRoute();
    if (!guard)
        co_return;
    const bool mayPrompt = !m_updateDialogShown;
    if (Navigator *navigator = Navigator::of(this))
        navigator->replaceNamed(this, route);
    if (route == kDashboard)
        schedulePullSettings();
    scheduleBackgroundRefresh(mayPrompt);
}

// Asked once the main screen, which the route has just made, has asked for its own first data: the
// server answers in turn, and the screen waits for its accounts, not for the settings.
void SplashScreen::schedulePullSettings()
{
    QTimer::singleShot(0, [] { SettingsSyncService::instance().pullSettings(); });
}

void SplashScreen::scheduleBackgroundRefresh(bool mayPrompt)
{
    // Runs on after the splash is gone; only its prompt needs the splash still on screen.
    QTimer::singleShot(0, &WpConfigService::instance(),
                       [splash = QPointer(this), mayPrompt] { backgroundRefresh(splash, mayPrompt); });
}

QCoro::Task<> SplashScreen::backgroundRefresh(QPointer<SplashScreen> splash, bool mayPrompt)
{
    try {
        WpConfigService &config = WpConfigService::instance();
        if (!co_await config.fetchRemoteConfig() || !mayPrompt)
            co_return;
        if (co_await config.checkCacheVersionChanged())
            co_await clearAppCache();
        const std::optional<bool> status = config.updateStatus();
        // The waits above give the splash time to be replaced, so it is tested here, with the
        // status worked out again from the fetched configuration.
        if (!promptDue(status) || !splash || !splash->isVisible())
            co_return;
        splash->m_updateDialogShown = true;
        co_await UpdateDialog::show(splash, *status, config.latestAppVersion(), config.appUpdateNotes());
    } catch (const EndsAtExit::Ended &) {
        throw;
    } catch (...) {
        qCDebug(lcDiag) << "[Splash] background refresh error: " << describe(std::current_exception());
    }
}
