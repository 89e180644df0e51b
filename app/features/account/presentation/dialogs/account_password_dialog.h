#pragma once

#include "app_simple/services/api_service.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

class BusyButton;
class OverlayDialog;
class QLabel;
class QLineEdit;
class QPushButton;

// Asks for the user's login password before an account is deleted or its data cleared, and has the
// server check it. A click outside does not close it; "取消" (or Escape) does, except that "取消" and
// the confirm button are inert while a check runs. The password is checked for blanks trimmed, sent
// as typed and forgotten when the dialog closes.
class AccountPasswordDialog : public QWidget
{
    Q_OBJECT
public:
    enum class Purpose { Delete, Clear };

    AccountPasswordDialog(Purpose purpose, const QString &accountName, ApiService api, QWidget *parent = nullptr);

    // Opens the dialog over the context's window; completes true once the server accepted the
    // password (the dialog is closed by then), false when the user gave up.
    static QCoro::Task<bool> ask(QWidget *context, Purpose purpose, QString accountName,
                                 ApiService api = ApiService());

    QLineEdit *passwordField() const { return m_password; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *confirmButton() const;
    QString errorText() const;
    bool isVerifying() const { return m_verifying; }

signals:
    void accepted();
    void cancelled();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QCoro::Task<> confirm();
    void setVerifying(bool verifying);
    void setError(const QString &message);
    void finish(bool accepted);

    ApiService m_api;
    QLineEdit *m_password;
    QLabel *m_error;
    QPushButton *m_cancel;
    BusyButton *m_confirm;
    bool m_verifying = false;
    bool m_closed = false;
};
