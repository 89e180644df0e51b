#pragma once

#include <QPointer>
#include <QWidget>

class AuthBloc;
class Failure;

// The signed-in shell around the main screen: it asks AuthBloc for the signed-in user (once, and again
// after every sign-in it sees), sets up the tray icon and the reminder service, and returns to the
// sign-in page when the stored sign-in is refused: a failure of AuthBloc with code 401, or any journal
// request refused for its token (SessionRejection). Its only content is DashboardPage.
class WindowsShell : public QWidget
{
    Q_OBJECT
public:
    explicit WindowsShell(QWidget *parent = nullptr);

private:
    void start();
    void loadUserInfo();
    void onAuthState();
    void returnToSignIn(const Failure &failure);

    QPointer<AuthBloc> m_bloc;
    bool m_userInfoRequested = false;
    bool m_leaving = false;
};
