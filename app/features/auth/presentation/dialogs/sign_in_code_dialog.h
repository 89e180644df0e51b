#pragma once

#include "features/auth/bloc/auth_state.h"

#include <QDialog>
#include <QPointer>

class AuthBloc;
class AuthTextField;
class BusyButton;
class QPushButton;

// The two dialogs of the sign-in page that finish an account with an SMS code and a password:
// setting the first password of an account registered by SMS code (the server's 421), and
// registering a number that an SMS sign-in found without an account. The page forwards every bloc
// state to an open dialog before it reacts itself.
class SignInCodeDialog : public QDialog
{
    Q_OBJECT
public:
    enum class Kind { SetPassword, Register };

    SignInCodeDialog(Kind kind, AuthBloc &bloc, const QString &phone, const QString &code,
                     QWidget *parent = nullptr);

    Kind kind() const { return m_kind; }
    void react(const AuthState &state);

public slots:
    // "取消" and Escape; neither leaves the dialog while its request runs.
    void reject() override;

private:
    void redraw();
    void sendCode();
    void submit();

    Kind m_kind;
    QPointer<AuthBloc> m_bloc;
    AuthTextField *m_phone;
    AuthTextField *m_code;
    AuthTextField *m_password;
    AuthTextField *m_confirm;
    QPushButton *m_send;
    QPushButton *m_cancel;
    BusyButton *m_submit;
};
