#include "presentation/shells/windows_shell.h"

#include "shared/bloc/bloc_registry.h"
#include "core/errors/error_handler.h"
#include "core/network/session_rejection.h"
#include "core/services/push_service.h"
#include "core/services/reminder_service.h"
#include "shared/window/tray_service.h"
#include "features/auth/bloc/auth_bloc.h"
#include "features/dashboard/presentation/pages/dashboard_page.h"
#include "shared/navigation/navigator.h"

#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

WindowsShell::WindowsShell(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("WindowsShell"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // A route's page is built before the navigator takes it: the blocs are found once it is under the root.
    QTimer::singleShot(0, this, &WindowsShell::start);
}

// The tray icon and the reminder service start once per run: later shells' calls do nothing. The main
// screen comes first and is shown at once, so that its requests go out before the shell's own.
void WindowsShell::start()
{
    BlocRegistry *registry = BlocRegistry::find(this);
    if (!registry)
        return;
    m_bloc = &registry->get<AuthBloc>();
    connect(m_bloc, &AuthBloc::stateChanged, this, &WindowsShell::onAuthState);
    connect(&SessionRejection::instance(), &SessionRejection::rejected, this, &WindowsShell::returnToSignIn);
    loadUserInfo();
    // A sign-in refused at once has already sent the user back to the sign-in page.
    if (!m_leaving) {
        auto *page = new DashboardPage(this);
        layout()->addWidget(page);
        page->show();
    }
    TrayService::instance().init();
    ReminderService::instance().setTray(&TrayService::instance());
    ReminderService::instance().setDialogContext(
        [navigator = QPointer<QWidget>(Navigator::of(this))] { return navigator.data(); });
    ReminderService::instance().start();
    // A sign-in made in this run brings the token that the start-up's connection lacked.
    PushService::instance().connectIfIdle();
}

void WindowsShell::loadUserInfo()
{
    if (m_userInfoRequested || !m_bloc)
        return;
    m_bloc->add(AuthGetUserInfoEvent{});
    m_userInfoRequested = true;
}

void WindowsShell::onAuthState()
{
    const AuthState &state = m_bloc->state();
    if (const auto *failure = std::get_if<AuthFailure>(&state)) {
        if (failure->failure.code() == 401)
            returnToSignIn(failure->failure);
        return;
    }
    // Asked after the other listeners have seen the sign-in, which the request's own states replace.
    if (std::holds_alternative<AuthLoginSuccess>(state)) {
        QTimer::singleShot(0, this, [this] {
            if (m_bloc)
                m_bloc->add(AuthGetUserInfoEvent{});
        });
    }
}

// The first refusal leaves, once; refusals of requests still under way add nothing. The sign-in page
// becomes the only page, and the refused sign-in is signed out, so that its token and the journal it
// showed are forgotten.
void WindowsShell::returnToSignIn(const Failure &failure)
{
    if (m_leaving)
        return;
    m_leaving = true;
    QWidget *window = this->window();
    if (m_bloc)
        m_bloc->add(AuthLogoutEvent{});
    if (Navigator *navigator = Navigator::of(this))
        navigator->pushNamedAndRemoveAll(QStringLiteral("/auth/login"));
    // Once the sign-in page is laid out, so that the page the dialog darkens is that one.
    QTimer::singleShot(0, window, [window, failure] { ErrorHandler::showErrorDialog(window, failure); });
}
