#pragma once

#include "features/auth/presentation/pages/auth_form_page.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>

class AuthBloc;
class AuthTextField;
class BusyButton;
class PasswordField;
class QPushButton;
class QToolButton;
class SignInCodeDialog;

// The screen of "/auth/login": sign-in with a phone number and a password or an SMS code, on-the-spot
// registration of an unknown number, the first password of an account made by SMS code, and WeChat.
// Every request goes through the application-wide AuthBloc.
class LoginPage : public AuthFormPage
{
    Q_OBJECT
public:
    // Windows at least this wide sign in with WeChat by QR code, narrower ones through the WeChat client.
    static constexpr int wideWindowWidth = 720;

    // Without a bloc the page uses the one its root provides.
    explicit LoginPage(AuthBloc *bloc = nullptr, QWidget *parent = nullptr);

    bool isCodeMode() const { return m_codeMode; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void attached(AuthBloc &bloc) override;
    void redraw() override;
    void react() override;

private:
    void buildCard();
    QWidget *buildModeSwitch();
    QWidget *buildCodeRow();
    QWidget *buildWechatSection();
    QCoro::Task<> loadLastAccount();

    void setCodeMode(bool codeMode);
    void submitLogin();
    void sendCaptcha();
    void handleWechatLogin();
    QCoro::Task<> signInWithWechatClient();
    bool isWideWindow() const;
    QString wechatAppId() const;
    void showSetPasswordDialog(const QString &phone);
    void showRegisterFromCodeDialog(const QString &account, const QString &code);

    bool m_codeMode = false;
    QList<QPointer<SignInCodeDialog>> m_dialogs;

    QPushButton *m_passwordTab = nullptr;
    QPushButton *m_codeTab = nullptr;
    AuthTextField *m_phone = nullptr;
    QWidget *m_codeRow = nullptr;
    AuthTextField *m_code = nullptr;
    QPushButton *m_getCode = nullptr;
    PasswordField *m_password = nullptr;
    BusyButton *m_login = nullptr;
    QToolButton *m_wechat = nullptr;
};
