#pragma once

#include "features/auth/bloc/auth_state.h"

#include <QDialog>
#include <QPointer>

class AuthBloc;
class AuthTextField;
class BusyButton;
class QPushButton;
class QVBoxLayout;

// What the two security dialogs of the user centre share: a white modal dialog 400 px wide with a
// centred title, a form checked only when submitted, an SMS-code row whose button follows the
// countdown of the application-wide AuthBloc, and the actions "取消" and "确认修改". While a request
// runs both actions and the code button are disabled and the dialog cannot be left.
//
// The dialog's success state closes it and reports succeeded(); a failure shows the shared error
// dialog over it and leaves the input as it was.
class SecurityDialog : public QDialog
{
    Q_OBJECT
public:
    // The text of the message "修改成功" that the opener shows after a success.
    virtual QString successText() const = 0;

    // The message "修改成功" with `text` and a blue "确定" over the window of `context`; a click beside it
    // closes it too.
    static void showSuccessMessage(QWidget *context, const QString &text);

public slots:
    void reject() override;

signals:
    void succeeded();

protected:
    SecurityDialog(AuthBloc &bloc, const QString &objectName, const QString &title, QWidget *parent);

    AuthBloc *bloc() const { return m_bloc; }
    QVBoxLayout *form() const { return m_form; }
    AuthTextField *codeField() const { return m_code; }
    // Adds the code row to the form.
    void addCodeRow(const QString &hint);
    bool isBusy() const;
    bool isCountingDown() const;
    // Draws the buttons again, as the bloc and the input now say. Subclasses call it once built.
    void redraw();

    // Whether the input names a number to send a code to.
    virtual bool hasCodeTarget() const = 0;
    virtual void sendCode() = 0;
    virtual bool canSubmit() const { return true; }
    // Runs the form's checks, shows their messages and adds the change event when they pass.
    virtual void submit() = 0;
    virtual bool isSuccess(const AuthState &state) const = 0;

private:
    bool canSendCode() const;
    void react(const AuthState &state);

    QPointer<AuthBloc> m_bloc;
    QVBoxLayout *m_form;
    AuthTextField *m_code = nullptr;
    QPushButton *m_send = nullptr;
    QPushButton *m_cancel;
    BusyButton *m_submit;
};
