#pragma once

#include "features/auth/presentation/pages/auth_form_page.h"

class AuthBloc;
class AuthTextField;
class BusyButton;
class CaptchaWidget;
class PasswordField;
class QPushButton;
class QToolButton;
class QVBoxLayout;

// The screen of "/auth/register": a new user registers with a phone number, an SMS code, a password
// typed twice and an optional user name, and is signed in at once. A number that already has an
// account is sent back to the sign-in page.
class RegisterPage : public AuthFormPage
{
    Q_OBJECT
public:
    // Without a bloc the page uses the one its root provides.
    explicit RegisterPage(AuthBloc *bloc = nullptr, QWidget *parent = nullptr);

protected:
    // The SMS-code control follows the shared countdown, so it is made once the bloc is known.
    void attached(AuthBloc &bloc) override;
    void redraw() override;
    void react() override;

private:
    void buildCard();
    QWidget *buildBackRow();
    void submitRegister();
    void showAlreadyRegistered(const QString &text);

    QVBoxLayout *m_form = nullptr;
    QToolButton *m_back = nullptr;
    AuthTextField *m_phone = nullptr;
    CaptchaWidget *m_captcha = nullptr;
    PasswordField *m_password = nullptr;
    PasswordField *m_confirm = nullptr;
    AuthTextField *m_username = nullptr;
    BusyButton *m_register = nullptr;
    QPushButton *m_toLogin = nullptr;
};
