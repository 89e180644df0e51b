/*
 * Builds the registration form and turns the outcome of a registration request into alerts or a
 * change of page. The constructor lays out the card first and then asks the base class to attach a
 * bloc; attached() adds the SMS-code control, which needs that bloc. Submitting validates the
 * fields and hands the bloc one event. The answer comes back as a bloc state, which react() reads,
 * while redraw() locks the fields for as long as a request is busy. Both ways back to the sign-in
 * page, and the way on to the dashboard, go through leave().
 */
#include "features/auth/presentation/pages/register_page.h"

#include "core/errors/failure.h"
#include "features/auth/bloc/auth_bloc.h"
#include "features/auth/presentation/dialogs/auth_alerts.h"
#include "features/auth/presentation/widgets/auth_form_rules.h"
#include "features/auth/presentation/widgets/auth_style.h"
#include "features/auth/presentation/widgets/auth_text_field.h"
#include "features/auth/presentation/widgets/captcha_widget.h"
#include "features/auth/presentation/widgets/password_field.h"
#include "shared/theme/app_theme.h"
#include "shared/widgets/busy_button.h"
#include "shared/widgets/text_label.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

// The card has to exist before the bloc is attached, because attached() reads m_phone and m_form,
// which buildCard() sets.
RegisterPage::RegisterPage(AuthBloc *bloc, QWidget *parent) : AuthFormPage(parent)
{
    setObjectName(QStringLiteral("RegisterPage"));
    buildCard();
    attachWhenShown(bloc);
}

void RegisterPage::buildCard()
{
    QFrame *card = AuthStyle::cardPage(this, 500);
    m_form = new QVBoxLayout(card);
    m_form->setContentsMargins(36, 28, 36, 28);
    m_form->setSpacing(14);
    m_form->addWidget(buildBackRow());

    m_form->addWidget(tile(AuthIcons::Shape::PersonAdd, 52, 12, 28, card));
    m_form->addWidget(TextLabel::styled(QStringLiteral("创建账户"),
                                        QStringLiteral("font-size: %1px; font-weight: 700;")
                                            .arg(AppTheme::pixelSize(AppTheme::TextStyle::HeadlineSmall)),
                                        card));
    // QString::arg() fills the lowest-numbered marker first, not the leftmost one. The colour
    // therefore goes to %1 and the pixel size to %2, although %2 stands earlier in the text.
    m_form->addWidget(TextLabel::styled(QStringLiteral("填写手机号完成注册"),
                                        QStringLiteral("font-size: %2px; color: %1;")
                                            .arg(AppTheme::secondaryText().name())
                                            .arg(AppTheme::pixelSize(AppTheme::TextStyle::BodySmall)),
                                        card));

    m_phone = phoneField(card);
    m_form->addWidget(m_phone);

    m_password = new PasswordField(QStringLiteral("设置密码"), QStringLiteral("6-20位，含字母+数字，可含特殊字符"), card);
    m_password->setObjectName(QStringLiteral("passwordField"));
    m_password->setRule(AuthFormRules::newPassword(QStringLiteral("请设置密码")));
    m_confirm = new PasswordField(QStringLiteral("确认密码"), QStringLiteral("再次输入密码"), card);
    m_confirm->setObjectName(QStringLiteral("confirmField"));
    // The rule keeps the pointer to m_password and reads its text at each check, so m_password
    // must be created first and live as long as this field.
    m_confirm->setRule(AuthFormRules::confirmTrimmed(m_password));
    m_username = new AuthTextField(QStringLiteral("用户名（可选）"), AuthIcons::Shape::Person,
                                   QStringLiteral("设置后将显示在个人中心"), card);
    m_username->setObjectName(QStringLiteral("usernameField"));

    m_register = submitButton(QStringLiteral("注 册"), QStringLiteral("registerButton"), card);

    auto *loginRow = new QHBoxLayout;
    loginRow->addStretch();
    loginRow->addWidget(TextLabel::styled(QStringLiteral("已有账号？"),
                                          QStringLiteral("color: %1;").arg(AppTheme::secondaryText().name()),
                                          card));
    m_toLogin = new QPushButton(QStringLiteral("立即登录"), card);
    m_toLogin->setObjectName(QStringLiteral("toLoginButton"));
    m_toLogin->setStyleSheet(AuthStyle::textButtonStyleSheet());
    loginRow->addWidget(m_toLogin);
    loginRow->addStretch();

    // m_captcha stays null until attached() has run, so Enter in the phone field does nothing
    // before then.
    connect(m_phone, &AuthTextField::submitted, this, [this] {
        if (m_captcha)
            m_captcha->codeField()->setFocus();
    });
    connect(m_password, &AuthTextField::submitted, m_confirm, [this] { m_confirm->setFocus(); });
    connect(m_confirm, &AuthTextField::submitted, m_username, [this] { m_username->setFocus(); });
    // Enter in the last field submits just as the button does. This path does not pass through the
    // button, so submitRegister() checks for a busy page itself.
    connect(m_username, &AuthTextField::submitted, this, &RegisterPage::submitRegister);
    connect(m_register, &QPushButton::clicked, this, &RegisterPage::submitRegister);
    connect(m_toLogin, &QPushButton::clicked, this, [this] { leave(QStringLiteral("/auth/login")); });

    m_form->addWidget(m_password);
    m_form->addWidget(m_confirm);
    m_form->addWidget(m_username);
    m_form->addWidget(m_register);
    m_form->addLayout(loginRow);
}

// The row is created without a parent; adding it to the card's layout in buildCard() gives it one,
// and with it an owner.
QWidget *RegisterPage::buildBackRow()
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    m_back = new QToolButton(row);
    m_back->setObjectName(QStringLiteral("backButton"));
    m_back->setIcon(AuthIcons::icon(AuthIcons::Shape::ArrowBack, AppTheme::secondaryText(), 18));
    m_back->setStyleSheet(
        QStringLiteral("QToolButton { border: 1px solid %1; border-radius: 8px; padding: 4px; }")
            .arg(AppTheme::css(AppTheme::border())));
    // The arrow takes focus by mouse but not by Tab, so keyboard users start in the form fields.
    m_back->setFocusPolicy(Qt::ClickFocus);
    layout->addWidget(m_back);
    layout->addWidget(TextLabel::styled(
        QStringLiteral("返回登录"), QStringLiteral("color: %1;").arg(AppTheme::secondaryText().name()), row));
    layout->addStretch();
    connect(m_back, &QToolButton::clicked, this, [this] { leave(QStringLiteral("/auth/login")); });
    return row;
}

// Completes the form once the bloc is known. Each call creates another control, so it must run
// once per page, and before redraw() or submitRegister() uses m_captcha.
void RegisterPage::attached(AuthBloc &bloc)
{
    m_captcha = new CaptchaWidget(bloc, m_phone->lineEdit(), QStringLiteral("register"),
                                  AuthFormRules::registrationCode(), m_phone->parentWidget());
    m_captcha->setObjectName(QStringLiteral("captchaWidget"));
    // The position is looked up from the phone field rather than fixed. Back row, tile, title and
    // subtitle take 0 to 3 and the phone field 4, so the control goes in at 5 and the password
    // field moves from 5 to 6.
    m_form->insertWidget(m_form->indexOf(m_phone) + 1, m_captcha);

    // Tab walks the fields in order and skips the buttons between them.
    setTabOrder(m_phone->lineEdit(), m_captcha->codeField()->lineEdit());
    // Each pair starts at the field where the previous one ended. Qt builds the chain link by
    // link, so calling these out of order would break the sequence.
    setTabOrder(m_captcha->codeField()->lineEdit(), m_password->lineEdit());
    setTabOrder(m_password->lineEdit(), m_confirm->lineEdit());
    setTabOrder(m_confirm->lineEdit(), m_username->lineEdit());
}

// Locks or frees all the inputs and both ways out together, so the page can be neither edited nor
// left by its buttons during a request. m_captcha is used without a null check, so attached() must
// have run before.
void RegisterPage::redraw()
{
    const bool busy = isBusy();
    m_back->setEnabled(!busy);
    m_phone->setEnabled(!busy);
    m_captcha->setBusy(busy);
    m_password->setEnabled(!busy);
    m_confirm->setEnabled(!busy);
    m_username->setEnabled(!busy);
    m_register->setBusy(busy);
    m_toLogin->setEnabled(!busy);
}

// Handles three outcomes: success, a number that is already registered, and failure. Other states
// pass without effect.
void RegisterPage::react()
{
    if (!reactsNow())
        return;
    // The pointers taken by get_if below point into this local copy, so a later state in the bloc
    // cannot invalidate them while an alert is being opened.
    const AuthState state = bloc()->state();
    if (std::holds_alternative<AuthRegisterSuccess>(state)) {
        // The button's action may run after the page is gone; the QPointer is null by then and the
        // action does nothing.
        AuthAlerts::show(this, QStringLiteral("注册成功"), QStringLiteral("账户注册成功，即将进入系统"),
                         {{QStringLiteral("确认进入系统"), [page = QPointer(this)] {
                               if (page)
                                   page->leave(QStringLiteral("/dashboard"));
                           }}});
    } else if (const auto *registered = std::get_if<AuthUserAlreadyRegistered>(&state)) {
        showAlreadyRegistered(QStringLiteral("手机号 %1 已完成注册，请直接登录。").arg(registered->phone));
    } else if (const auto *failure = std::get_if<AuthFailure>(&state)) {
        const Failure &reason = failure->failure;
        // An existing account can also arrive as a failure, recognised only by this phrase in its
        // message. The test comes before the one for code 403, so a 403 whose message has the
        // phrase still leads to the sign-in offer. If the wording of the message changes, the case
        // falls through to the plain error below.
        if (reason.msg().contains(QStringLiteral("已注册"))) {
            showAlreadyRegistered(m_phone->text().trimmed() + QStringLiteral(" 之前已完成注册，请直接登录。"));
            return;
        }
        // Only the text is replaced for 403; the code is passed on unchanged. A failure with code
        // 500, say, keeps its own message.
        const QString message = reason.code() == 403 ? QStringLiteral("注册失败：验证码无效或已过期，请重新获取")
                                                     : reason.msg();
        AuthAlerts::showError(this, Failure::business(message, reason.code()));
    }
}

// Shared by the dedicated state and by the failure recognised from its text. The second button has
// no action, so choosing it leaves the page and its entries as they are.
void RegisterPage::showAlreadyRegistered(const QString &text)
{
    AuthAlerts::show(this, QStringLiteral("账号已存在"), text,
                     {{QStringLiteral("去登录"), [page = QPointer(this)] {
                           if (page)
                               page->leave(QStringLiteral("/auth/login"));
                       }},
                      {QStringLiteral("取消")}});
}

void RegisterPage::submitRegister()
{
    // The bloc check also protects m_captcha below, which exists only after attached() was given a
    // bloc.
    if (!bloc() || isBusy())
        return;
    // The single & evaluates every operand, so all four fields are validated in one go. With &&
    // the first invalid field would keep the later ones from being checked. The user name is
    // optional and is left out.
    const bool valid = m_phone->validate() & m_captcha->codeField()->validate() & m_password->validate()
                       & m_confirm->validate();
    if (!valid)
        return;
    const QString password = m_password->text().trimmed();
    const QString confirm = m_confirm->text().trimmed();
    const QString username = m_username->text().trimmed();
    if (password != confirm) {
        AuthAlerts::showError(this, Failure::business(QStringLiteral("两次输入的密码不一致")));
        return;
    }
    // A user name that is empty after trimming is sent as no value rather than as an empty string:
    // "  " becomes nullopt, " Li " becomes "Li".
    bloc()->add(AuthRegisterWithPhoneEvent{m_phone->text().trimmed(),
                                           m_captcha->codeField()->text().trimmed(), password, confirm,
                                           username.isEmpty() ? std::nullopt : std::optional(username)});
}
