#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class AuthBloc;
class AuthTextField;
class BusyButton;
class QPushButton;
class QToolButton;

// The first WeChat sign-in of a WeChat account the server does not know ends with a binding ticket:
// this page binds the account to a phone number, checked by an SMS code, and opens the shell.
class WechatBindPhonePage : public QWidget
{
    Q_OBJECT
public:
    // Without a bloc the page uses the one its root provides.
    explicit WechatBindPhonePage(QString bindToken, AuthBloc *bloc = nullptr, QWidget *parent = nullptr);

    QString bindToken() const { return m_bindToken; }

private:
    QWidget *buildTopBar();
    QWidget *buildForm();
    void attach(AuthBloc &bloc);
    void redraw();
    void react();
    void openShellAlone();
    void sendCode();
    void bind();

    QString m_bindToken;
    QPointer<AuthBloc> m_bloc;
    QToolButton *m_back = nullptr;
    AuthTextField *m_phone = nullptr;
    AuthTextField *m_code = nullptr;
    QPushButton *m_send = nullptr;
    BusyButton *m_confirm = nullptr;
};
