#pragma once

#include <QObject>
#include <QWidget>

// The signed-in user's corner of the main screen: the profile data read from the token and the server,
// the avatars of both top bars, the pop-over they open, the security dialogs and sign-out.
class UserCentre : public QObject
{
    Q_OBJECT
public:
    // `page` is the main screen; the pop-over covers its window.
    explicit UserCentre(QWidget *page);

    // Fills the profile from the stored token, then from the server; not awaited by the page.
    void loadUserInfoFromJwt();

    // The avatar of the wide top bar (48 px, tooltip) and of the compact one (34 px).
    QWidget *createTopBarAvatar(QWidget *parent);
    QWidget *createMobileAvatar(QWidget *parent);

    void openUserMenuOverlay(QWidget *trigger = nullptr);
    void removeUserMenuOverlay();
};
