/*
 * Shows one form for two purposes, with the kind choosing the wording, the type of code requested,
 * the event sent and the success state that closes it. The dialog listens to the bloc only to
 * redraw its buttons; it learns of results when its owner calls react(), so an owner that does not
 * forward states leaves it open after a success. Input goes the other way, from sendCode() and
 * submit() to the bloc as events.
 */
#include "features/auth/presentation/dialogs/sign_in_code_dialog.h"

#include "shared/theme/app_theme.h"
#include "features/auth/bloc/auth_bloc.h"
#include "features/auth/presentation/dialogs/auth_alerts.h"
#include "features/auth/presentation/widgets/auth_form_rules.h"
#include "features/auth/presentation/widgets/auth_style.h"
#include "features/auth/presentation/widgets/auth_text_field.h"
#include "shared/widgets/busy_button.h"
#include "shared/widgets/dialog_enter_key.h"
#include "shared/widgets/text_label.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// textsOf() fills this by position and every field is a QString, so a changed order still compiles
// and puts the wrong text in the wrong place. Change both together.
struct Texts
{
    QString objectName;
    QString title;
    QString explanation;
    QString passwordLabel;
    QString confirmHint;
    QString submit;
    QString codeType;
    QString emptyPassword;
};

// Besides the wording this picks codeType, the type sent with the request for a code: "login" for
// a first password, "register" for a new account.
Texts textsOf(SignInCodeDialog::Kind kind)
{
    if (kind == SignInCodeDialog::Kind::SetPassword)
        return {QStringLiteral("setPasswordDialog"), QStringLiteral("设置登录密码"),
                QStringLiteral("您的账号通过验证码注册，尚未设置密码。\n请获取验证码并设置初始密码后登录。"),
                QStringLiteral("新密码"), QStringLiteral("再次输入新密码"), QStringLiteral("设置并登录"),
                QStringLiteral("login"), QStringLiteral("请输入新密码")};
    return {QStringLiteral("registerFromCodeDialog"), QStringLiteral("注册新账号"),
            QStringLiteral("此手机号尚未注册，请获取验证码并设置密码完成注册。"), QStringLiteral("设置密码"),
            QStringLiteral("再次输入密码"), QStringLiteral("注册并登录"), QStringLiteral("register"),
            QStringLiteral("请设置登录密码")};
}

// Returns its argument so that it can wrap the `new` expression that creates the field.
AuthTextField *obscured(AuthTextField *field)
{
    field->lineEdit()->setEchoMode(QLineEdit::Password);
    return field;
}

} // namespace

SignInCodeDialog::SignInCodeDialog(Kind kind, AuthBloc &bloc, const QString &phone, const QString &code,
                                   QWidget *parent)
    : QDialog(parent), m_kind(kind), m_bloc(&bloc)
{
    const Texts texts = textsOf(kind);
    setObjectName(texts.objectName);
    setWindowTitle(texts.title);
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);
    DialogEnterKey::install(this);
    setStyleSheet(QStringLiteral("QDialog { background: %1; }").arg(AppTheme::css(AppTheme::surface())));

    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("dialogContent"));
    // The selector names the content widget, so the fields inside keep their own backgrounds.
    content->setStyleSheet(
        QStringLiteral("QWidget#dialogContent { background: %1; }").arg(AppTheme::css(AppTheme::surface())));
    content->setMaximumWidth(400);
    auto *form = new QVBoxLayout(content);
    form->setSpacing(12);
    auto *explanation = TextLabel::plain(texts.explanation, content);
    explanation->setObjectName(QStringLiteral("explanation"));
    explanation->setWordWrap(true);
    explanation->setStyleSheet(QStringLiteral("color: %1; font-size: %2px;")
                                   .arg(AppTheme::secondaryText().name())
                                   .arg(AppTheme::pixelSize(AppTheme::TextStyle::BodySmall)));
    form->addWidget(explanation);

    m_phone = new AuthTextField(QStringLiteral("手机号"), AuthIcons::Shape::Phone, {}, content);
    m_phone->setObjectName(QStringLiteral("phoneField"));
    m_phone->setText(phone);
    // sendCode() and submit() both read this field. Being read-only, it keeps the number that gets
    // the code the same as the number submitted with it.
    m_phone->lineEdit()->setReadOnly(true);
    form->addWidget(m_phone);

    m_code = new AuthTextField(QStringLiteral("验证码"), AuthIcons::Shape::Sms,
                               QStringLiteral("请输入6位验证码"), content);
    m_code->setObjectName(QStringLiteral("codeField"));
    m_code->setText(code);
    m_code->setRule(AuthFormRules::required(QStringLiteral("请输入验证码")));
    m_send = new QPushButton(content);
    m_send->setObjectName(QStringLiteral("getCodeButton"));
    m_send->setFixedHeight(50);
    m_send->setMinimumWidth(110);
    m_send->setStyleSheet(AuthStyle::primaryButtonStyleSheet());
    m_code->setTrailing(m_send);
    form->addWidget(m_code);

    m_password = obscured(new AuthTextField(texts.passwordLabel, AuthIcons::Shape::Lock,
                                            QStringLiteral("6-20位，含字母+数字，可含特殊字符"), content));
    m_password->setObjectName(QStringLiteral("passwordField"));
    m_password->setRule(AuthFormRules::newPassword(texts.emptyPassword));
    form->addWidget(m_password);
    m_confirm = obscured(
        new AuthTextField(QStringLiteral("确认密码"), AuthIcons::Shape::Lock, texts.confirmHint, content));
    m_confirm->setObjectName(QStringLiteral("confirmField"));
    // The rule is given the password field itself to compare with, so m_password has to be created
    // before this line.
    m_confirm->setRule(AuthFormRules::confirmExact(m_password));
    form->addWidget(m_confirm);

    auto *scroll = new QScrollArea(this);
    // The content follows the width of the scroll area up to its maximum of 400 px. With the
    // stretch of 1 below, the form takes the spare height and scrolls when it is too tall, while
    // the title and the actions stay in view.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(
        QStringLiteral("QScrollArea { background: %1; }").arg(AppTheme::css(AppTheme::surface())));
    scroll->setWidget(content);

    const AuthStyle::DialogActions actions = AuthStyle::dialogActions(texts.submit, this);
    m_cancel = actions.cancel;
    m_submit = actions.submit;

    auto *layout = new QVBoxLayout(this);
    auto *title = TextLabel::plain(texts.title, this);
    title->setObjectName(QStringLiteral("dialogTitle"));
    title->setStyleSheet(QStringLiteral("font-size: %1px; font-weight: 600;")
                             .arg(AppTheme::pixelSize(AppTheme::TextStyle::Heading)));
    layout->addWidget(title);
    layout->addWidget(scroll, 1);
    layout->addLayout(actions.row);
    resize(440, 560);

    // sendCode() does not check for a running request or countdown itself; it relies on redraw()
    // having disabled this button.
    connect(m_send, &QPushButton::clicked, this, &SignInCodeDialog::sendCode);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_submit, &QPushButton::clicked, this, &SignInCodeDialog::submit);
    connect(&bloc, &AuthBloc::stateChanged, this, &SignInCodeDialog::redraw);
    connect(&bloc, &AuthBloc::requestRunningChanged, this, &SignInCodeDialog::redraw);
    // m_send has no text until this first call. redraw() is not virtual and uses only widgets
    // built above, so the constructor may call it.
    redraw();
}

void SignInCodeDialog::redraw()
{
    // Without a bloc the buttons stay as they were last drawn.
    if (!m_bloc)
        return;
    const bool busy = m_bloc->isRequestRunning();
    const std::optional<int> countdown = m_bloc->countdown();
    m_send->setText(countdown ? QStringLiteral("重发(%1)").arg(*countdown) : QStringLiteral("获取验证码"));
    // A countdown of 42 reads "重发(42)" and blocks the button; so does 0, because only a missing
    // value ends the wait.
    m_send->setEnabled(!busy && !countdown);
    m_cancel->setEnabled(!busy);
    m_submit->setBusy(busy);
}

void SignInCodeDialog::reject()
{
    if (m_bloc && m_bloc->isRequestRunning())
        return;
    QDialog::reject();
}

void SignInCodeDialog::sendCode()
{
    if (m_bloc)
        m_bloc->add(AuthSendCaptchaEvent{m_phone->text().trimmed(), textsOf(m_kind).codeType});
}

void SignInCodeDialog::submit()
{
    // The single & is needed: it evaluates all three calls, where && would stop at the first
    // failure. With an empty code, for example, both password fields are still checked in the same
    // press.
    const bool valid = m_code->validate() & m_password->validate() & m_confirm->validate();
    if (!valid || !m_bloc || m_bloc->isRequestRunning())
        return;
    const QString phone = m_phone->text().trimmed();
    const QString code = m_code->text().trimmed();
    // The sign-in page trims its password in the same way, so " abc123 " is set as "abc123" here
    // and matches when typed with or without the spaces there.
    const QString password = m_password->text().trimmed();
    const QString confirm = m_confirm->text().trimmed();
    if (m_kind == Kind::SetPassword)
        m_bloc->add(AuthSetPasswordEvent{phone, code, password, confirm});
    else
        m_bloc->add(AuthRegisterWithPhoneEvent{phone, code, password, confirm, std::nullopt});
}

void SignInCodeDialog::react(const AuthState &state)
{
    // Each kind closes only on its own success state. accept() does not pass through reject(), so
    // the busy check cannot hold the dialog open here.
    if (m_kind == Kind::SetPassword && std::holds_alternative<AuthPasswordSetSuccess>(state)) {
        accept();
        return;
    }
    if (m_kind == Kind::Register && std::holds_alternative<AuthRegisterSuccess>(state)) {
        accept();
        return;
    }
    const auto *failure = std::get_if<AuthFailure>(&state);
    if (!failure)
        return;
    // 421 is the code on which the sign-in page opens this dialog, so it is not reported as an
    // error here. The register dialog has no such exception.
    if (m_kind == Kind::SetPassword && failure->failure.code() == 421)
        return;
    AuthAlerts::showError(this, failure->failure);
}
