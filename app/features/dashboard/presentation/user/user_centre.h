#pragma once

#include "app_simple/services/api_service.h"
#include "features/dashboard/presentation/user/user_avatar.h"
#include "features/dashboard/presentation/user/user_profile.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

class AuthBloc;
class UserAvatarLoader;
class UserMenuPanel;

// The signed-in user's corner of the main screen: the profile data read from the token and the server,
// the avatars of both top bars, the pop-over they open, the security dialogs and sign-out.
class UserCentre : public QObject
{
    Q_OBJECT
public:
    // `page` is the main screen; the pop-over covers its window.
    explicit UserCentre(QWidget *page);
    ~UserCentre() override;

    // Fills the profile from the stored token, then from the server; not awaited by the page.
    void loadUserInfoFromJwt();

    // The avatar of the wide top bar (48 px, tooltip) and of the compact one (34 px).
    QWidget *createTopBarAvatar(QWidget *parent);
    QWidget *createMobileAvatar(QWidget *parent);

    // Opens the pop-over under `trigger`, by default under the avatar on screen; nothing when one is
    // open already or there is no avatar.
    void openUserMenuOverlay(QWidget *trigger = nullptr);
    void removeUserMenuOverlay();
    UserMenuPanel *userMenuOverlay() const;

    const UserProfile &profile() const { return m_profile; }

    // A text of fewer than 8 characters unchanged; otherwise its first 3 characters, "****" and its
    // last 4.
    static QString maskPhone(const QString &phone);

signals:
    void profileChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QCoro::Task<> loadProfile();
    QWidget *createAvatar(UserAvatar::Kind kind, QWidget *parent);
    QWidget *defaultAnchor() const;
    void refreshAvatars();
    AuthBloc *authBloc();
    void listenToAuth();

    void handleLogout();
    void showChangePhoneDialog();
    void showChangePasswordDialog();
    void showChangeSuccess(const QString &text);

    QPointer<QWidget> m_page;
    ApiService m_api;
    UserProfile m_profile;
    UserAvatarLoader *m_loader;
    QList<QPointer<UserAvatar>> m_avatars;
    QPointer<UserMenuPanel> m_overlay;
    QPointer<AuthBloc> m_listenedBloc;
    quint64 m_profileRequest = 0;
};
