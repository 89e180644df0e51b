/*
 * Collects a new phone number and the SMS code sent to it, then asks the bloc to move the account
 * there. The trimmed field text is the single source of the number: it decides whether a code can
 * be sent, receives the code and is submitted. AuthPhoneChangeSuccess ends the exchange.
 */
#include "features/auth/presentation/dialogs/change_phone_dialog.h"

#include "shared/theme/app_theme.h"
#include "features/auth/bloc/auth_bloc.h"
#include "features/auth/presentation/widgets/auth_style.h"
#include "features/auth/presentation/widgets/auth_text_field.h"
#include "shared/widgets/text_label.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

constexpr int kPhoneLength = 11;

std::optional<QString> newPhoneMessage(const QString &text)
{
    // Only a truly empty field gets this message; three blanks trim to size 0 and get the length
    // message below.
    if (text.isEmpty())
        return QStringLiteral("请输入新手机号");
    // Blanks around the number are not counted: 13 characters with one blank at each end trim to
    // 11 and pass.
    if (text.trimmed().size() != kPhoneLength)
        return QStringLiteral("手机号需为11位");
    return std::nullopt;
}

} // namespace

ChangePhoneDialog::ChangePhoneDialog(AuthBloc &bloc, const QString &maskedCurrentPhone, QWidget *parent)
    : SecurityDialog(bloc, QStringLiteral("changePhoneDialog"), QStringLiteral("修改手机号"), parent)
{
    if (!maskedCurrentPhone.isEmpty()) {
        auto *current = TextLabel::plain(QStringLiteral("当前手机号：") + maskedCurrentPhone, this);
        current->setObjectName(QStringLiteral("currentPhone"));
        current->setStyleSheet(QStringLiteral("color: %1; font-size: %2px;")
                                   .arg(AppTheme::secondaryText().name())
                                   .arg(AppTheme::pixelSize(AppTheme::TextStyle::BodySmall)));
        form()->addWidget(current);
    }
    m_phone = new AuthTextField(QStringLiteral("新手机号"), AuthIcons::Shape::Phone,
                                QStringLiteral("请输入11位手机号"), this);
    m_phone->setObjectName(QStringLiteral("newPhoneField"));
    // A hint for on-screen keyboards; it does not filter what is typed or pasted, so the rule
    // still has to check.
    m_phone->lineEdit()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    m_phone->setRule(newPhoneMessage);
    form()->addWidget(m_phone);
    addCodeRow(QStringLiteral("新手机号短信验证码"));
    // The code button follows the number as it is typed.
    connect(m_phone->lineEdit(), &QLineEdit::textChanged, this, &ChangePhoneDialog::redraw);
    redraw();
}

QString ChangePhoneDialog::newPhone() const
{
    // Goes through the same trimming as the rule, so a number the rule accepts is also one
    // hasCodeTarget() accepts.
    return m_phone->text().trimmed();
}

QString ChangePhoneDialog::successText() const
{
    return QStringLiteral("手机号已成功修改，下次登录请使用新手机号。");
}

bool ChangePhoneDialog::hasCodeTarget() const
{
    return newPhone().size() == kPhoneLength;
}

void ChangePhoneDialog::sendCode()
{
    // The code goes to a number that is new to the account, hence "register" where the password
    // dialog uses "login".
    bloc()->add(AuthSendCaptchaEvent{newPhone(), QStringLiteral("register")});
}

void ChangePhoneDialog::submit()
{
    // `&` checks the code field even when the number is already wrong; `&&` would skip it.
    const bool valid = m_phone->validate() & codeField()->validate();
    if (valid)
        bloc()->add(AuthChangePhoneEvent{newPhone(), codeField()->text().trimmed()});
}

bool ChangePhoneDialog::isSuccess(const AuthState &state) const
{
    return std::holds_alternative<AuthPhoneChangeSuccess>(state);
}
