#pragma once

#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

class AuthBloc;
class AuthTextField;
class BusyButton;
class QLabel;
class QPushButton;
class QToolButton;

// The first WeChat sign-in of a WeChat account the server does not know ends with a binding ticket:
// this page binds the account to a phone number, checked by an SMS code, and opens the shell.
class WechatBindPhonePage : public QWidget
{
    Q_OBJECT
public:
    static constexpr int snackBarMsecs = 2000;

    // Without a bloc the page uses the one its root provides.
    explicit WechatBindPhonePage(QString bindToken, AuthBloc *bloc = nullptr, QWidget *parent = nullptr);

    QString bindToken() const { return m_bindToken; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildTopBar();
    QWidget *buildForm();
    void attach(AuthBloc &bloc);
    void redraw();
    void react();
    void openShellAlone();
    void sendCode();
    void bind();
    void showSnackBar(const QString &message);

    QString m_bindToken;
    QPointer<AuthBloc> m_bloc;
    QToolButton *m_back = nullptr;
    AuthTextField *m_phone = nullptr;
    AuthTextField *m_code = nullptr;
    QPushButton *m_send = nullptr;
    BusyButton *m_confirm = nullptr;
    QLabel *m_snackBar = nullptr;
    QTimer m_snackBarTimer;
};
