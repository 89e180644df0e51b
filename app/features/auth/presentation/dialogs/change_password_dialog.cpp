/*
 * Lays out the password form and tells the shared security dialog when a code can be sent, what to
 * submit and which state means success. The number given at construction serves for both the code
 * and the change, and the bloc carries both requests. An empty number blocks both.
 */
#include "features/auth/presentation/dialogs/change_password_dialog.h"

#include "features/auth/bloc/auth_bloc.h"
#include "features/auth/presentation/widgets/auth_form_rules.h"
#include "features/auth/presentation/widgets/auth_text_field.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace {

AuthTextField *hidden(AuthTextField *field)
{
    field->lineEdit()->setEchoMode(QLineEdit::Password);
    return field;
}

} // namespace

ChangePasswordDialog::ChangePasswordDialog(AuthBloc &bloc, const QString &phone, QWidget *parent)
    : SecurityDialog(bloc, QStringLiteral("changePasswordDialog"), QStringLiteral("修改密码"), parent),
      m_phone(phone)
{
    // Without a number the read-only field shows "未绑定", but m_phone stays empty; the checks below
    // read m_phone, not the field.
    const bool hasPhone = !phone.isEmpty();
    const AuthIcons::Shape icon = hasPhone ? AuthIcons::Shape::Phone : AuthIcons::Shape::Email;
    auto *account = new AuthTextField(QStringLiteral("手机号"), icon, {}, this);
    account->setObjectName(QStringLiteral("accountField"));
    account->setText(hasPhone ? phone : QStringLiteral("未绑定"));
    account->lineEdit()->setReadOnly(true);
    form()->addWidget(account);

    addCodeRow(QStringLiteral("手机短信验证码"));

    m_password = hidden(new AuthTextField(QStringLiteral("新密码"), AuthIcons::Shape::Lock,
                                          QStringLiteral("6-20位，含字母+数字，可含特殊字符"), this));
    m_password->setObjectName(QStringLiteral("newPasswordField"));
    m_password->setRule(AuthFormRules::newPassword(QStringLiteral("请输入新密码")));
    form()->addWidget(m_password);

    m_confirm = hidden(
        new AuthTextField(QStringLiteral("确认密码"), AuthIcons::Shape::Lock, QStringLiteral("再次输入新密码"), this));
    m_confirm->setObjectName(QStringLiteral("confirmPasswordField"));
    // The rule is given the password field itself, so m_password has to exist first.
    m_confirm->setRule(AuthFormRules::confirmExact(m_password));
    form()->addWidget(m_confirm);
    // Virtual calls reach this class's overrides only from here on; during the base constructor
    // they would not, and m_phone would not be set yet.
    redraw();
}

QString ChangePasswordDialog::successText() const
{
    return QStringLiteral("密码已成功修改，下次登录请使用新密码。");
}

bool ChangePasswordDialog::hasCodeTarget() const
{
    return !m_phone.isEmpty();
}

void ChangePasswordDialog::sendCode()
{
    // The number already belongs to an account, hence the purpose "login" and not "register".
    bloc()->add(AuthSendCaptchaEvent{m_phone, QStringLiteral("login")});
}

bool ChangePasswordDialog::canSubmit() const
{
    return !m_phone.isEmpty();
}

void ChangePasswordDialog::submit()
{
    // `&` instead of `&&` runs all three checks: with `&&` a wrong code would leave both password
    // fields unchecked.
    const bool valid = codeField()->validate() & m_password->validate() & m_confirm->validate();
    if (valid)
        bloc()->add(AuthChangePasswordEvent{m_phone, codeField()->text().trimmed(),
                                            m_password->text().trimmed(), m_confirm->text().trimmed()});
}

bool ChangePasswordDialog::isSuccess(const AuthState &state) const
{
    return std::holds_alternative<AuthPasswordSetSuccess>(state);
}
