#pragma once

#include "features/auth/presentation/dialogs/security_dialog.h"

// "修改手机号": moves the account to a new number, confirmed by an SMS code sent to that number.
class ChangePhoneDialog : public SecurityDialog
{
    Q_OBJECT
public:
    // `maskedCurrentPhone` is shown as the current number; empty when the account has none.
    ChangePhoneDialog(AuthBloc &bloc, const QString &maskedCurrentPhone, QWidget *parent = nullptr);

    // The new number as it is sent: trimmed.
    QString newPhone() const;
    QString successText() const override;

protected:
    bool hasCodeTarget() const override;
    void sendCode() override;
    void submit() override;
    bool isSuccess(const AuthState &state) const override;

private:
    AuthTextField *m_phone;
};
