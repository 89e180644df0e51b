/*
 * Holds the signed-in user's profile and hands it to the avatars, the user menu and the account
 * dialogs. The profile is filled first from the stored token and then from the server's answer,
 * and profileChanged passes each step on to the avatars. The auth bloc is found through the page,
 * and listening to it is tried again at several points until one is there. Signing out runs as a
 * free coroutine on weak pointers, so it can finish after this object has gone.
 */
#include "features/dashboard/presentation/user/user_centre.h"

#include "core/utils/whole_characters.h"
#include "core/utils/ends_at_exit.h"
#include "shared/bloc/bloc_registry.h"
#include "core/errors/error_handler.h"
#include "core/errors/failure.h"
#include "core/services/notification_center.h"
#include "domain/entities/user.h"
#include "core/utils/storage_utils.h"
#include "features/auth/bloc/auth_bloc.h"
#include "features/auth/presentation/dialogs/change_password_dialog.h"
#include "features/auth/presentation/dialogs/change_phone_dialog.h"
#include "features/dashboard/presentation/user/user_avatar_loader.h"
#include "features/dashboard/presentation/user/user_menu_panel.h"
#include "shared/navigation/navigator.h"
#include "shared/widgets/adaptive_dialog.h"
#include "shared/widgets/overlay_dialog.h"
#include "shared/widgets/text_label.h"

#include <QEvent>
#include <QLabel>

namespace {

// A token that cannot be read counts as none. Ended is thrown on, so that the awaiting coroutines
// unwind as well instead of carrying on as if nobody were signed in.
QCoro::Task<std::optional<QString>> storedToken()
{
    try {
        co_return co_await StorageUtils::getToken();
    } catch (const EndsAtExit::Ended &) {
        throw;
    } catch (...) {
    }
    co_return std::nullopt;
}

// Treats an empty text like a missing one, so that the search for an account moves on to the next
// candidate.
std::optional<QString> nonEmpty(const std::optional<QString> &text)
{
    if (text && !text->isEmpty())
        return text;
    return std::nullopt;
}

// The profile's phone, else its e-mail; when it has neither, those of the token's user.
QCoro::Task<std::optional<QString>> accountToRemember(UserProfile profile)
{
    if (const auto known = nonEmpty(profile.phone))
        co_return known;
    if (const auto known = nonEmpty(profile.email))
        co_return known;
    const std::optional<QString> token = co_await storedToken();
    const std::optional<User> user = token ? User::fromToken(*token) : std::nullopt;
    if (!user)
        co_return std::nullopt;
    if (const auto phone = nonEmpty(user->phone()))
        co_return phone;
    co_return nonEmpty(user->email());
}

// Remembers the account and erases the token; a token that cannot be erased would sign the user in
// again at the next start, so that failure is reported instead of a sign-out.
QCoro::Task<std::optional<Failure>> forgetSignIn(std::optional<QString> account)
{
    try {
        // The account goes first: if saving it throws, the token is still in place and the caller
        // gets a failure, so the user stays signed in.
        if (account)
            co_await StorageUtils::saveLastAccount(*account);
        co_await StorageUtils::clearToken();
        co_return std::nullopt;
    } catch (const Failure &failure) {
        co_return failure;
    } catch (const EndsAtExit::Ended &) {
        throw;
    } catch (...) {
    }
    // Reached only through the catch-all above, for an exception that is not a Failure.
    co_return Failure::storage(QStringLiteral("Token清除失败"));
}

QCoro::Task<bool> confirmSignOut(QWidget *page)
{
    auto *message = TextLabel::plain(QStringLiteral("确定要退出当前账号吗？"));
    message->setObjectName(QStringLiteral("confirmText"));
    message->setWordWrap(true);
    const QList<AdaptiveDialogAction> actions{
        {QStringLiteral("取消"), [](OverlayDialog &dialog) { dialog.pop(); }},
        {QStringLiteral("确认"), [](OverlayDialog &dialog) { dialog.pop(true); }, true}};
    // An empty QVariant reads as false, so only a dialog popped with true counts as a
    // confirmation.
    const QVariant confirmed =
        co_await AdaptiveDialog::show(page, QStringLiteral("确认退出"), message, actions);
    co_return confirmed.toBool();
}

// The navigator and the bloc are taken first: the sign-out ends on the sign-in page even when the
// main screen is gone by the time the user confirms.
QCoro::Task<> signOut(QPointer<QWidget> page, QPointer<UserCentre> centre, QPointer<Navigator> navigator,
                      QPointer<AuthBloc> bloc)
{
    if (!page)
        co_return;
    const bool confirmed = co_await confirmSignOut(page);
    if (!confirmed)
        co_return;
    // Read after the confirmation, so a phone changed meanwhile is included, and copied, because
    // the centre may go during the waits below. An empty profile makes the account come from the
    // token.
    const UserProfile profile = centre ? centre->profile() : UserProfile{};
    // This has to come before forgetSignIn: the account may have to be read from the very token
    // that is erased there.
    const std::optional<QString> account = co_await accountToRemember(profile);
    const std::optional<Failure> failure = co_await forgetSignIn(account);
    if (failure) {
        ErrorHandler::showErrorDialog(page ? page.data() : navigator.data(), *failure);
        co_return;
    }
    co_await NotificationCenter::instance().clearOnLogout();
    // Both pointers are checked separately after the last wait, since either object may have gone
    // while the coroutine was suspended.
    if (bloc)
        bloc->add(AuthLogoutEvent{});
    if (navigator)
        navigator->pushNamedAndRemoveAll(QStringLiteral("/auth/login"));
}

} // namespace

UserCentre::UserCentre(QWidget *page)
    : QObject(page), m_page(page), m_loader(new UserAvatarLoader(this))
{
    // The page's Show event is a further chance to find the auth bloc, for a page that had no
    // registry in reach earlier.
    page->installEventFilter(this);
    connect(this, &UserCentre::profileChanged, this, &UserCentre::refreshAvatars);
}

UserCentre::~UserCentre()
{
    // The panel is made on the window and its actions capture this object, so it must not outlive
    // it.
    delete m_overlay;
}

QString UserCentre::maskPhone(const QString &phone)
{
    // Three characters in front and four behind stay visible, so eight is the shortest text with
    // anything to hide: "01234567890" becomes "012****7890", while seven characters come back
    // unchanged.
    if (WholeCharacters::count(phone) < 8)
        return phone;
    return WholeCharacters::first(phone, 3) + QStringLiteral("****") + WholeCharacters::last(phone, 4);
}

void UserCentre::loadUserInfoFromJwt()
{
    listenToAuth();
    loadProfile();
}

// A failed or empty answer leaves what the token said; only the newest request's answer counts.
QCoro::Task<> UserCentre::loadProfile()
{
    QPointer guard(this);
    // Each call takes the next number; a call that resumes and finds a higher one has been
    // overtaken and drops its answer.
    const quint64 request = ++m_profileRequest;
    const std::optional<QString> token = co_await storedToken();
    if (!guard)
        co_return;
    const std::optional<User> user = token && !token->isEmpty() ? User::fromToken(*token)
                                                                 : std::nullopt;
    if (user) {
        m_profile.takeFromToken(*user);
        emit profileChanged();
    }
    // A copy in the coroutine's own frame, so that the request does not lean on a member that may
    // be destroyed while it is awaited.
    const ApiService api = m_api;
    const ApiResult<QJsonObject> answer = co_await api.getCurrentUser();
    if (!guard || request != m_profileRequest || !answer || answer->isEmpty())
        co_return;
    // No value means there is nothing to take over, so no signal is sent.
    if (const std::optional<UserProfile> next = m_profile.updatedBy(*answer)) {
        m_profile = *next;
        emit profileChanged();
    }
}

QWidget *UserCentre::createTopBarAvatar(QWidget *parent)
{
    return createAvatar(UserAvatar::Kind::TopBar, parent);
}

QWidget *UserCentre::createMobileAvatar(QWidget *parent)
{
    return createAvatar(UserAvatar::Kind::Mobile, parent);
}

QWidget *UserCentre::createAvatar(UserAvatar::Kind kind, QWidget *parent)
{
    listenToAuth();
    auto *avatar = new UserAvatar(kind, *m_loader, parent);
    avatar->setObjectName(kind == UserAvatar::Kind::TopBar ? QStringLiteral("topBarAvatar")
                                                           : QStringLiteral("mobileAvatar"));
    // An avatar made after the profile was loaded gets it here; later changes reach it through
    // refreshAvatars.
    avatar->setSource(m_profile.avatarUrl.value_or(QString()), m_profile.userName.value_or(QString()));
    connect(avatar, &UserAvatar::clicked, this, [this, avatar] { openUserMenuOverlay(avatar); });
    // The avatars belong to their parents and may be deleted by them, which leaves null pointers
    // in the list; they are cleared out whenever one is added.
    m_avatars.removeAll(nullptr);
    m_avatars.append(avatar);
    return avatar;
}

QWidget *UserCentre::defaultAnchor() const
{
    // Newest first, passing over deleted and hidden avatars, so the menu opens at one the user can
    // see.
    for (auto it = m_avatars.crbegin(); it != m_avatars.crend(); ++it) {
        if (*it && (*it)->isVisible())
            return *it;
    }
    return nullptr;
}

void UserCentre::openUserMenuOverlay(QWidget *trigger)
{
    // One menu at a time: a second request while it is open does nothing.
    if (m_overlay)
        return;
    QWidget *anchor = trigger ? trigger : defaultAnchor();
    if (!anchor || !anchor->window())
        return;
    QWidget *window = anchor->window();
    const QRect area(anchor->mapTo(window, QPoint(0, 0)), anchor->size());
    UserMenuPanel::Actions actions{
        [this] { removeUserMenuOverlay(); },
        [this] { showChangePasswordDialog(); },
        [this] { showChangePhoneDialog(); },
        [this] { handleLogout(); },
    };
    // QRect's right() and bottom() name the last pixel inside, hence the + 1: an avatar 48 wide at
    // x = 100 has right() 147, and its edge is at 148.
    m_overlay = new UserMenuPanel(window, area.right() + 1, area.bottom() + 1, m_profile, *m_loader,
                                  std::move(actions));
}

UserMenuPanel *UserCentre::userMenuOverlay() const
{
    return m_overlay;
}

void UserCentre::removeUserMenuOverlay()
{
    if (!m_overlay)
        return;
    // The call can come from one of the panel's own actions, so the panel is hidden now and
    // deleted later rather than destroyed while its code runs. Clearing the pointer at once lets a
    // new menu open before the old one is deleted.
    m_overlay->hide();
    m_overlay->deleteLater();
    m_overlay = nullptr;
}

void UserCentre::refreshAvatars()
{
    const QString url = m_profile.avatarUrl.value_or(QString());
    const QString name = m_profile.userName.value_or(QString());
    for (const QPointer<UserAvatar> &avatar : std::as_const(m_avatars)) {
        if (avatar)
            avatar->setSource(url, name);
    }
}

AuthBloc *UserCentre::authBloc()
{
    // Null when the page has gone or no registry is found from it; callers have to check.
    BlocRegistry *registry = m_page ? BlocRegistry::find(m_page) : nullptr;
    return registry ? &registry->get<AuthBloc>() : nullptr;
}

// The avatars are drawn again whenever the signed-in user is read or a request starts.
void UserCentre::listenToAuth()
{
    // Called from several places, so this check keeps the signal from being connected twice.
    if (m_listenedBloc)
        return;
    m_listenedBloc = authBloc();
    if (!m_listenedBloc)
        return;
    connect(m_listenedBloc, &AuthBloc::stateChanged, this, [this] {
        const AuthState &state = m_listenedBloc->state();
        if (std::holds_alternative<AuthUserInfoLoaded>(state) || std::holds_alternative<AuthLoading>(state))
            refreshAvatars();
    });
}

bool UserCentre::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_page && event->type() == QEvent::Show)
        listenToAuth();
    // The event is only observed, never swallowed, so the page still handles its own Show.
    return QObject::eventFilter(watched, event);
}

void UserCentre::handleLogout()
{
    // The task is not kept: a QCoro task starts at once and runs on without its handle. Everything
    // it needs is passed in, not reached through this object.
    signOut(m_page, this, m_page ? Navigator::of(m_page) : nullptr, authBloc());
}

void UserCentre::showChangePhoneDialog()
{
    AuthBloc *bloc = authBloc();
    if (!bloc || !m_page)
        return;
    // The dialog works on the shared bloc, so the state left by an earlier request is reset before
    // it opens.
    bloc->add(AuthResetStateEvent{});
    const QString phone = m_profile.phone.value_or(QString());
    // This dialog gets the masked number, whereas the password dialog gets the whole one.
    const QString shownPhone = phone.isEmpty() ? QString() : maskPhone(phone);
    auto *dialog = new ChangePhoneDialog(*bloc, shownPhone, m_page->window());
    connect(dialog, &SecurityDialog::succeeded, this, [this, dialog] {
        if (!dialog->newPhone().isEmpty()) {
            // The new number is taken straight from the dialog, without loading the profile again,
            // so the next menu or dialog already has it.
            m_profile.phone = dialog->newPhone();
            emit profileChanged();
        }
        showChangeSuccess(dialog->successText());
    });
    dialog->open();
}

void UserCentre::showChangePasswordDialog()
{
    AuthBloc *bloc = authBloc();
    if (!bloc || !m_page)
        return;
    bloc->add(AuthResetStateEvent{});
    auto *dialog = new ChangePasswordDialog(*bloc, m_profile.phone.value_or(QString()), m_page->window());
    connect(dialog, &SecurityDialog::succeeded, this,
            [this, dialog] { showChangeSuccess(dialog->successText()); });
    dialog->open();
}

void UserCentre::showChangeSuccess(const QString &text)
{
    // The page is held weakly and may have gone by the time the dialog succeeds; then no message
    // is shown.
    if (m_page)
        SecurityDialog::showSuccessMessage(m_page, text);
}
