#pragma once

#include "features/auth/presentation/widgets/auth_text_field.h"

#include <QPointer>
#include <QWidget>

class AuthBloc;
class QLineEdit;
class QPushButton;

// The SMS-code input of the registration page: a code field and a get-code button that follows the
// countdown of the application-wide AuthBloc by itself. Before a code is sent the bloc checks that
// the number has no account yet.
class CaptchaWidget : public QWidget
{
    Q_OBJECT
public:
    // `phone` is the page's phone input, read when the button is pressed; `type` the purpose of the code.
    CaptchaWidget(AuthBloc &bloc, QLineEdit *phone, QString type, AuthTextField::Rule rule,
                  QWidget *parent = nullptr);

    AuthTextField *codeField() const { return m_code; }
    QPushButton *sendButton() const { return m_send; }
    // True while the page is busy: the field and the button are disabled.
    void setBusy(bool busy);

private:
    void redraw();
    void send();

    QPointer<AuthBloc> m_bloc;
    QPointer<QLineEdit> m_phone;
    QString m_type;
    AuthTextField *m_code;
    QPushButton *m_send;
    bool m_busy = false;
};
