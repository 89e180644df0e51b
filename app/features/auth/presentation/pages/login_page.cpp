/*
 * Offers sign-in by password, by SMS code and by WeChat on one card, and turns each into an event
 * for the bloc. The answers return through react(), which gives open dialogs the state first and
 * then moves on to the dashboard, opens a dialog, pushes the binding page or shows an error.
 * m_codeMode decides which of the two secret fields is visible, checked and sent. The window's
 * width decides which WeChat application id and which WeChat route apply, and it is read afresh at
 * each use.
 */
#include "features/auth/presentation/pages/login_page.h"

#include "core/errors/failure.h"
#include "core/services/wechat_auth_service.h"
#include "core/services/wp_config_service.h"
#include "core/utils/storage_utils.h"
#include "features/auth/bloc/auth_bloc.h"
#include "features/auth/presentation/dialogs/auth_alerts.h"
#include "features/auth/presentation/dialogs/pc_wechat_login_dialog.h"
#include "features/auth/presentation/dialogs/sign_in_code_dialog.h"
#include "features/auth/presentation/pages/wechat_bind_phone_page.h"
#include "features/auth/presentation/widgets/auth_form_rules.h"
#include "features/auth/presentation/widgets/auth_style.h"
#include "features/auth/presentation/widgets/auth_text_field.h"
#include "features/auth/presentation/widgets/password_field.h"
#include "shared/navigation/navigator.h"
#include "shared/theme/app_theme.h"
#include "shared/widgets/busy_button.h"
#include "shared/widgets/divider.h"
#include "shared/widgets/text_label.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// The markers are filled by number, not by where they stand: %1 is the plain text colour, %2 the
// text of the checked tab and %3 its background, although %3 comes before %2 in the string.
QString segmentStyle()
{
    return QStringLiteral(
               "QPushButton { border: none; border-radius: 8px; color: %1; background: transparent; }"
               "QPushButton:checked { background: %3; color: %2; font-weight: 600; }")
        .arg(AppTheme::secondaryText().name(), AppTheme::accent().name(), AppTheme::css(AppTheme::surface()));
}

QString wechatIconPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/assets/icons/wechat.png");
}

} // namespace

LoginPage::LoginPage(AuthBloc *bloc, QWidget *parent) : AuthFormPage(parent)
{
    setObjectName(QStringLiteral("LoginPage"));
    // The card has to be complete before the next call: with a bloc given, attaching happens at
    // once, and redraw() uses the tabs, the fields and the buttons without null checks.
    buildCard();
    attachWhenShown(bloc);
}

void LoginPage::buildCard()
{
    QFrame *card = AuthStyle::cardPage(this, 460);
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(36, 36, 36, 32);
    layout->setSpacing(14);

    layout->addWidget(tile(AuthIcons::Shape::TrendingUp, 60, 14, 32, card), 0, Qt::AlignHCenter);
    layout->addWidget(TextLabel::styled(QStringLiteral("沃尼手账"),
                                        QStringLiteral("font-size: %1px; font-weight: 600;")
                                            .arg(AppTheme::pixelSize(AppTheme::TextStyle::Subtitle)),
                                        card, Qt::AlignCenter));
    layout->addWidget(TextLabel::styled(QStringLiteral("欢迎登录"),
                                        QStringLiteral("font-size: %1px; font-weight: 700;")
                                            .arg(AppTheme::pixelSize(AppTheme::TextStyle::Headline)),
                                        card, Qt::AlignCenter));
    // Each arg() call replaces the lowest marker left, so the colour goes to %1 and the size to %2
    // even though %2 stands first.
    layout->addWidget(TextLabel::styled(QStringLiteral("请输入您的账号信息"),
                                        QStringLiteral("font-size: %2px; color: %1;")
                                            .arg(AppTheme::secondaryText().name())
                                            .arg(AppTheme::pixelSize(AppTheme::TextStyle::BodySmall)),
                                        card, Qt::AlignCenter));
    layout->addWidget(buildModeSwitch());

    m_phone = phoneField(card);
    layout->addWidget(m_phone);
    layout->addWidget(buildCodeRow());

    m_password = new PasswordField(QStringLiteral("密码"), QStringLiteral("请输入密码"), card);
    m_password->setObjectName(QStringLiteral("passwordField"));
    m_password->setRule(AuthFormRules::signInPassword());
    layout->addWidget(m_password);

    m_login = submitButton(QStringLiteral("登 录"), QStringLiteral("loginButton"), card);
    layout->addWidget(m_login);
    layout->addWidget(buildWechatSection());

    // In code mode the phone field hands the focus on to the code. In password mode it tries to
    // sign in at once, and the field rules stop the attempt if the password is missing.
    connect(m_phone, &AuthTextField::submitted, this, [this] {
        if (m_codeMode)
            m_code->setFocus();
        else
            submitLogin();
    });
    connect(m_code, &AuthTextField::submitted, this, &LoginPage::submitLogin);
    connect(m_password, &AuthTextField::submitted, this, &LoginPage::submitLogin);
    connect(m_login, &QPushButton::clicked, this, &LoginPage::submitLogin);
    // This comes last because it sets the tabs, the code row and the password field, which all
    // have to exist. It leaves the page in password mode with the code row hidden.
    setCodeMode(false);
}

QWidget *LoginPage::buildModeSwitch()
{
    auto *track = new QFrame;
    track->setObjectName(QStringLiteral("modeSwitch"));
    track->setFixedHeight(40);
    track->setStyleSheet(QStringLiteral("QFrame#modeSwitch { background: %1; border-radius: 10px; }")
                             .arg(AppTheme::css(AppTheme::switchTrack())));
    auto *layout = new QHBoxLayout(track);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->setSpacing(0);
    m_passwordTab = new QPushButton(QStringLiteral("密码登录"), track);
    m_passwordTab->setObjectName(QStringLiteral("passwordModeTab"));
    m_codeTab = new QPushButton(QStringLiteral("验证码登录/注册"), track);
    m_codeTab->setObjectName(QStringLiteral("codeModeTab"));
    for (QPushButton *tab : {m_passwordTab, m_codeTab}) {
        tab->setCheckable(true);
        // Without exclusivity a click on the checked tab unchecks it. The clicked handler then
        // calls setCodeMode() with the unchanged mode, which checks the tab again and clears no
        // field.
        tab->setAutoExclusive(false);
        // The Tab key skips the switch, so keyboard users go from field to field.
        tab->setFocusPolicy(Qt::ClickFocus);
        tab->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        tab->setStyleSheet(segmentStyle());
        layout->addWidget(tab);
    }
    connect(m_passwordTab, &QPushButton::clicked, this, [this] { setCodeMode(false); });
    connect(m_codeTab, &QPushButton::clicked, this, [this] { setCodeMode(true); });
    return track;
}

QWidget *LoginPage::buildCodeRow()
{
    // The row gets its parent when buildCard() adds it to the layout. setCodeMode() hides the
    // field and its button together through this one widget.
    m_codeRow = new QWidget;
    m_code = new AuthTextField(QStringLiteral("验证码"), AuthIcons::Shape::Sms,
                               QStringLiteral("请输入6位验证码"), m_codeRow);
    m_code->setObjectName(QStringLiteral("codeField"));
    m_code->setRule(AuthFormRules::signInCode());
    // A hint for input methods only; text typed on a hardware keyboard or pasted is not filtered
    // by it.
    m_code->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
    m_getCode = new QPushButton(QStringLiteral("获取验证码"), m_codeRow);
    m_getCode->setObjectName(QStringLiteral("getCodeButton"));
    m_getCode->setFixedHeight(50);
    m_getCode->setMinimumWidth(110);
    m_getCode->setFocusPolicy(Qt::ClickFocus);
    m_getCode->setStyleSheet(AuthStyle::primaryButtonStyleSheet());
    m_code->setTrailing(m_getCode);
    auto *row = new QHBoxLayout(m_codeRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_code);
    connect(m_getCode, &QPushButton::clicked, this, &LoginPage::sendCaptcha);
    return m_codeRow;
}

QWidget *LoginPage::buildWechatSection()
{
    auto *section = new QWidget;
    auto *layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->setSpacing(12);
    auto *divider = new QHBoxLayout;
    divider->addWidget(Divider::horizontal(section), 1);
    divider->addWidget(TextLabel::styled(QStringLiteral("其他登录方式"),
                                         QStringLiteral("font-size: %2px; color: %1;")
                                             .arg(AppTheme::secondaryText().name())
                                             .arg(AppTheme::pixelSize(AppTheme::TextStyle::Caption)),
                                         section, Qt::AlignCenter));
    divider->addWidget(Divider::horizontal(section), 1);
    layout->addLayout(divider);

    m_wechat = new QToolButton(section);
    m_wechat->setObjectName(QStringLiteral("wechatButton"));
    m_wechat->setAutoRaise(true);
    m_wechat->setIconSize(QSize(40, 40));
    const QPixmap asset(wechatIconPath());
    QIcon icon;
    // A missing or unreadable file gives a null pixmap. The drawn icon then takes its place, with
    // a grey version of its own for the disabled state.
    if (asset.isNull()) {
        icon.addPixmap(AuthIcons::pixmap(AuthIcons::Shape::Wechat, AppTheme::wechatGreen(), 40),
                       QIcon::Normal);
        icon.addPixmap(AuthIcons::pixmap(AuthIcons::Shape::Wechat, AppTheme::disabledText(), 40),
                       QIcon::Disabled);
    } else {
        // The picture is fitted into 80 by 80, twice the icon size of 40, which leaves enough
        // pixels for a screen scaled to 200 %. QIcon derives the disabled look from the normal
        // one.
        icon.addPixmap(asset.scaled(80, 80, Qt::KeepAspectRatio, Qt::SmoothTransformation), QIcon::Normal);
    }
    m_wechat->setIcon(icon);
    layout->addWidget(m_wechat, 0, Qt::AlignHCenter);
    connect(m_wechat, &QToolButton::clicked, this, &LoginPage::handleWechatLogin);
    return section;
}

// The WeChat button depends on the window's width.
void LoginPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A resize can come before a bloc is attached; redraw() then draws the page as idle and
    // without a countdown.
    redraw();
}

void LoginPage::attached(AuthBloc &)
{
    // The task is not awaited: attaching goes on while the account is being read.
    loadLastAccount();
}

// The account remembered at the last sign-out; it replaces whatever was typed before it arrived.
QCoro::Task<> LoginPage::loadLastAccount()
{
    // The page may be closed while the read is pending, and the coroutine would then resume with a
    // dangling `this`. The guard is therefore tested before any member is touched. A missing or
    // empty account leaves the field as it is.
    QPointer guard(this);
    const std::optional<QString> account = co_await StorageUtils::getLastAccount();
    if (!guard || !account || account->isEmpty())
        co_return;
    m_phone->setText(*account);
}

void LoginPage::setCodeMode(bool codeMode)
{
    // Only a real change clears anything, and only the field about to be hidden: going to code
    // mode empties the password, going back empties the code. The phone number stays in both
    // directions.
    if (codeMode != m_codeMode) {
        AuthTextField *cleared = codeMode ? static_cast<AuthTextField *>(m_password) : m_code;
        cleared->setText(QString());
        cleared->setError(QString());
    }
    m_codeMode = codeMode;
    m_passwordTab->setChecked(!codeMode);
    m_codeTab->setChecked(codeMode);
    m_codeRow->setVisible(codeMode);
    m_password->setVisible(!codeMode);
}

void LoginPage::redraw()
{
    const bool busy = isBusy();
    // A null bloc gives no countdown, just as isBusy() gives false for it.
    const std::optional<int> countdown = bloc() ? bloc()->countdown() : std::nullopt;
    m_passwordTab->setEnabled(!busy);
    m_codeTab->setEnabled(!busy);
    m_phone->setEnabled(!busy);
    m_code->setEnabled(!busy);
    m_password->setEnabled(!busy);
    m_getCode->setText(countdown ? QStringLiteral("重发(%1)").arg(*countdown) : QStringLiteral("获取验证码"));
    m_getCode->setEnabled(!busy && !countdown);
    m_login->setBusy(busy);
    // The id depends on the width: with only the narrow-window id configured, the button is
    // enabled in a narrow window and turns grey once the window is widened past the limit.
    m_wechat->setEnabled(!busy && !wechatAppId().isEmpty());
}

// An open dialog reacts to a state before the page does.
void LoginPage::react()
{
    if (!reactsNow())
        return;
    // A copy, so that the dialogs and the branches below all work on the same state even if one of
    // them moves the bloc on.
    const AuthState state = bloc()->state();
    for (const QPointer<SignInCodeDialog> &dialog : std::as_const(m_dialogs)) {
        if (dialog)
            dialog->react(state);
    }
    // Removing entries after the loop leaves its iterators valid. A dialog that has just closed is
    // deleted later by the event loop, so its entry goes null and is dropped at a later state.
    m_dialogs.removeAll(nullptr);

    // After a registration the dialog has already closed itself in the loop above; the page then
    // goes the same way as after a sign-in.
    if (std::holds_alternative<AuthLoginSuccess>(state) ||
        std::holds_alternative<AuthRegisterSuccess>(state)) {
        leave(QStringLiteral("/dashboard"));
    } else if (const auto *needRegister = std::get_if<AuthNeedRegister>(&state)) {
        // The state carries the number and the code of the attempted sign-in, so the dialog opens
        // with both filled in.
        showRegisterFromCodeDialog(needRegister->account, needRegister->code);
    } else if (std::holds_alternative<AuthPasswordSetSuccess>(state)) {
        AuthAlerts::show(this, QStringLiteral("密码设置成功"), QStringLiteral("初始密码已设置，请使用手机号+密码登录"),
                         {{QStringLiteral("确定")}});
    } else if (const auto *wechat = std::get_if<AuthWechatAuthSuccess>(&state)) {
        // The page is covered, not left: m_left stays false, so it reacts again if the user comes
        // back to it.
        if (Navigator *navigator = Navigator::of(this))
            navigator->push(new WechatBindPhonePage(wechat->bindToken, bloc()));
    } else if (const auto *failure = std::get_if<AuthFailure>(&state)) {
        if (failure->failure.code() == 421)
            showSetPasswordDialog(m_phone->text().trimmed());
        else
            AuthAlerts::showError(this, failure->failure);
    }
}

// A sign-in always carries a password: a blank one is refused by the field rule.
void LoginPage::submitLogin()
{
    // The submitted signals of the fields lead here as well as the button, so the busy check
    // cannot be left to the button's disabled state.
    if (!bloc() || isBusy())
        return;
    bool valid = m_phone->validate();
    // The second check stands to the left of && so that it runs even when the phone number has
    // failed. Written the other way round, a wrong number would leave an empty password unchecked
    // until the next attempt.
    valid = (m_codeMode ? m_code->validate() : m_password->validate()) && valid;
    if (!valid)
        return;
    const QString phone = m_phone->text().trimmed();
    if (m_codeMode)
        bloc()->add(AuthFastLoginEvent{phone, m_code->text().trimmed()});
    else
        bloc()->add(AuthLoginWithPhoneEvent{phone, m_password->text().trimmed()});
}

void LoginPage::sendCaptcha()
{
    const QString phone = m_phone->text().trimmed();
    // Only the number matters here, so the code field is not validated. A wrong number is reported
    // in an alert and no event is sent.
    if (!AuthFormRules::isPhone(phone)) {
        AuthAlerts::showError(this, Failure::business(QStringLiteral("请输入正确的手机号")));
        return;
    }
    // "login" is also the type the set-password dialog uses; the register dialog asks for its own
    // code with "register".
    if (bloc())
        bloc()->add(AuthSendCaptchaEvent{phone, QStringLiteral("login")});
}

// The width is read when the button is pressed: a window resized since the last redraw takes the
// branch of its new width.
void LoginPage::handleWechatLogin()
{
    // The id is looked up again for the present width, and an empty one ends the click without a
    // message.
    if (!bloc() || wechatAppId().isEmpty())
        return;
    if (isWideWindow()) {
        PcWechatLoginDialog::show(this, *bloc());
        return;
    }
    signInWithWechatClient();
}

QCoro::Task<> LoginPage::signInWithWechatClient()
{
    // The coroutine stops at two points, and the page may be closed during either wait. The guard
    // is tested after each of them, before anything of the page is used.
    QPointer guard(this);
    // Declared outside the try block so that the text outlives the exception it was taken from.
    QString error;
    try {
        const bool installed = co_await WechatAuthService::instance().isWeChatInstalled();
        if (!guard)
            co_return;
        if (!installed) {
            AuthAlerts::showError(this, Failure::business(QStringLiteral("请先安装微信客户端")));
            co_return;
        }
        const WechatAuthResult result = co_await WechatAuthService::instance().sendAuth();
        // The bloc is held by a weak pointer and may also have gone during the wait, so it is
        // tested along with the page.
        if (!guard || !bloc())
            co_return;
        bloc()->add(AuthWechatLoginEvent{result.authCode});
        co_return;
    } catch (const std::exception &thrown) {
        error = QString::fromUtf8(thrown.what());
    }
    // This part is reached only after an exception. The text is stripped of its prefix, so
    // "Exception: timeout" is shown as "timeout".
    if (guard)
        AuthAlerts::showError(this, Failure::business(error.remove(QStringLiteral("Exception: "))));
}

bool LoginPage::isWideWindow() const
{
    // The width is that of the top-level window, not of the page, and the limit itself already
    // counts as wide.
    return window()->width() >= wideWindowWidth;
}

// Wide windows sign in by QR code with the desktop application id, narrow ones through the client.
QString LoginPage::wechatAppId() const
{
    // redraw() and handleWechatLogin() both take the id from here, so the button's state and its
    // action follow the same rule.
    const WpConfigService &config = WpConfigService::instance();
    return isWideWindow() ? config.wxPcAppId() : config.wxMobileAppId();
}

void LoginPage::showSetPasswordDialog(const QString &phone)
{
    // bloc() is dereferenced unchecked: the call comes from react(), where reactsNow() has already
    // required a bloc. The page is the dialog's parent, so the dialog does not outlive it.
    auto *dialog = new SignInCodeDialog(SignInCodeDialog::Kind::SetPassword, *bloc(), phone, QString(), this);
    // The entry in m_dialogs is what gets states forwarded to the dialog; without it a success
    // would not close it. open() returns at once, so react() finishes while the dialog is on
    // screen.
    m_dialogs.append(dialog);
    dialog->open();
}

void LoginPage::showRegisterFromCodeDialog(const QString &account, const QString &code)
{
    auto *dialog = new SignInCodeDialog(SignInCodeDialog::Kind::Register, *bloc(), account, code, this);
    m_dialogs.append(dialog);
    dialog->open();
}
