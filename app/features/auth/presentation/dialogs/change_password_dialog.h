#pragma once

#include "features/auth/presentation/dialogs/security_dialog.h"

// "修改密码": sets a new password, confirmed by an SMS code sent to the account's own number. Without
// a number on the account it can neither send a code nor submit. The user stays signed in.
class ChangePasswordDialog : public SecurityDialog
{
    Q_OBJECT
public:
    // `phone` is the account's number as stored, or empty.
    ChangePasswordDialog(AuthBloc &bloc, const QString &phone, QWidget *parent = nullptr);

    QString successText() const override;

protected:
    bool hasCodeTarget() const override;
    void sendCode() override;
    bool canSubmit() const override;
    void submit() override;
    bool isSuccess(const AuthState &state) const override;

private:
    QString m_phone;
    AuthTextField *m_password;
    AuthTextField *m_confirm;
};
