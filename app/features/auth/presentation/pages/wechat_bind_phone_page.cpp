/*
 * Shows a phone number and SMS code form and sends both to the bloc together with the binding
 * ticket given to the constructor. The widgets are built first, then a bloc is attached, either
 * the one passed in or the one found when the page is shown. From then on each state change
 * redraws the controls and is examined for a result, while typing in the phone field and changes
 * of the running flag only redraw. A failure appears as a floating note; success disconnects the
 * page from the bloc and replaces the pages with the shell.
 */
#include "features/auth/presentation/pages/wechat_bind_phone_page.h"

#include "shared/theme/app_theme.h"
#include "shared/bloc/bloc_registry.h"
#include "shared/bloc/root_link.h"
#include "features/auth/bloc/auth_bloc.h"
#include "features/auth/presentation/widgets/auth_form_rules.h"
#include "features/auth/presentation/widgets/auth_style.h"
#include "features/auth/presentation/widgets/auth_text_field.h"
#include "shared/navigation/navigator.h"
#include "shared/widgets/busy_button.h"
#include "shared/widgets/character_limit.h"
#include "shared/widgets/floating_note.h"
#include "shared/widgets/text_label.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Grey text in the size of `style`.
QString greyText(AppTheme::TextStyle style)
{
    return QStringLiteral("color: %1; font-size: %2px;")
        .arg(AppTheme::css(AppTheme::secondaryText()))
        .arg(AppTheme::pixelSize(style));
}

// Uses the image file beside the executable, or draws the built-in shape at size 40 if the file is
// missing or unreadable.
QPixmap wechatLogo()
{
    const QPixmap asset(QCoreApplication::applicationDirPath() + QStringLiteral("/assets/icons/wechat.png"));
    if (asset.isNull())
        return AuthIcons::pixmap(AuthIcons::Shape::Wechat, AppTheme::wechatGreen(), 40);
    // The image is fitted into 80 by 80 real pixels and marked as having two per logical pixel, so
    // it takes up at most 40 by 40 on the page, like the fallback, and stays sharp on dense
    // screens. A 200 by 100 image becomes 80 by 40 and shows as 40 by 20.
    QPixmap scaled = asset.scaled(80, 80, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(2.0);
    return scaled;
}

} // namespace

WechatBindPhonePage::WechatBindPhonePage(QString bindToken, AuthBloc *bloc, QWidget *parent)
    : QWidget(parent), m_bindToken(std::move(bindToken))
{
    setObjectName(QStringLiteral("WechatBindPhonePage"));
    // A plain child widget paints no background of its own. Filling it from the palette's Window
    // colour keeps what lies beneath from showing through.
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, AppTheme::surface());
    setPalette(white);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildTopBar());
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(buildForm());
    layout->addWidget(scroll, 1);

    // This has to follow the building of the bar and the form, since attach() calls redraw(),
    // which uses their buttons without null checks.
    if (bloc)
        attach(*bloc);
    RootLink::onShow(this, [this](BlocRegistry &blocs) {
        // A bloc that is already attached is kept. Attaching again would connect the signals a
        // second time, and each state would then be handled twice.
        if (!m_bloc)
            attach(blocs.get<AuthBloc>());
    });
}

QWidget *WechatBindPhonePage::buildTopBar()
{
    auto *bar = new QWidget(this);
    bar->setFixedHeight(56);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 0, 8, 0);
    m_back = new QToolButton(bar);
    m_back->setObjectName(QStringLiteral("backButton"));
    m_back->setAutoRaise(true);
    m_back->setIcon(
        AuthIcons::icon(AuthIcons::Shape::ArrowBack, AppTheme::textColor(AppTheme::TextStyle::Body), 22));
    auto *title = TextLabel::plain(QStringLiteral("绑定手机号"), bar);
    title->setObjectName(QStringLiteral("pageTitle"));
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("font-size: %1px; font-weight: 600;")
                             .arg(AppTheme::pixelSize(AppTheme::TextStyle::HeadingSmall)));
    row->addWidget(m_back);
    row->addWidget(title, 1);
    // An empty space as wide as the back button balances the row, so the title is centred on the
    // whole bar and not just on the part right of the button.
    row->addSpacing(m_back->sizeHint().width());
    connect(m_back, &QToolButton::clicked, this, [this] {
        if (Navigator *navigator = Navigator::of(this))
            navigator->pop();
    });
    return bar;
}

QWidget *WechatBindPhonePage::buildForm()
{
    auto *form = new QWidget;
    auto *layout = new QVBoxLayout(form);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(16);

    auto *logo = TextLabel::plain({}, form);
    logo->setFixedSize(72, 72);
    logo->setAlignment(Qt::AlignCenter);
    logo->setPixmap(wechatLogo());
    QColor logoGround = AppTheme::wechatGreen();
    // 26 of 255 is about a tenth, which leaves a pale green tile behind the logo.
    logoGround.setAlpha(26);
    logo->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 16px;").arg(AppTheme::css(logoGround)));
    layout->addWidget(logo, 0, Qt::AlignHCenter);
    layout->addWidget(TextLabel::styled(QStringLiteral("首次使用微信登录，请绑定手机号"),
                                        greyText(AppTheme::TextStyle::Body), form, Qt::AlignCenter));

    m_phone = new AuthTextField(QStringLiteral("手机号"), AuthIcons::Shape::Phone,
                                QStringLiteral("请输入11位手机号"), form);
    m_phone->setObjectName(QStringLiteral("phoneField"));
    m_phone->setRule(AuthFormRules::bindingPhone());
    // Input is held to 11 characters, and a refused character gives a message on the field, so the
    // user learns why typing has no effect.
    CharacterLimit *phoneLimit = CharacterLimit::keep(m_phone->lineEdit(), 11);
    connect(phoneLimit, &CharacterLimit::refused, m_phone,
            [phone = m_phone] { phone->setError(QStringLiteral("手机号最多11位")); });
    m_phone->lineEdit()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    layout->addWidget(m_phone);

    m_code = new AuthTextField(QStringLiteral("验证码"), AuthIcons::Shape::Sms, QStringLiteral("短信验证码"), form);
    m_code->setObjectName(QStringLiteral("codeField"));
    m_code->setRule(AuthFormRules::required(QStringLiteral("请输入验证码")));
    m_code->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
    // The button starts without text; redraw() gives it its label and its enabled state.
    m_send = new QPushButton(form);
    m_send->setObjectName(QStringLiteral("getCodeButton"));
    m_send->setFixedHeight(52);
    m_send->setMinimumWidth(110);
    m_send->setStyleSheet(AuthStyle::primaryButtonStyleSheet());
    m_code->setTrailing(m_send);
    layout->addWidget(m_code);

    m_confirm = new BusyButton(QStringLiteral("确认绑定"), 20, form);
    m_confirm->setObjectName(QStringLiteral("confirmBindButton"));
    m_confirm->setFixedHeight(48);
    m_confirm->setStyleSheet(AuthStyle::wechatButtonStyleSheet());
    layout->addWidget(m_confirm);
    layout->addWidget(TextLabel::styled(QStringLiteral("绑定后即可使用微信一键登录"),
                                        greyText(AppTheme::TextStyle::Caption), form, Qt::AlignCenter));
    layout->addStretch();

    // Whether a code can be requested depends on the length of the number, so every edit has to
    // refresh the button.
    connect(m_phone->lineEdit(), &QLineEdit::textChanged, this, &WechatBindPhonePage::redraw);
    connect(m_send, &QPushButton::clicked, this, &WechatBindPhonePage::sendCode);
    connect(m_confirm, &QPushButton::clicked, this, &WechatBindPhonePage::bind);
    return form;
}

// Must run once per bloc, as the connections add up. The closing redraw() brings the buttons in
// line with a request or countdown that is already under way, for which no signal would arrive
// now.
void WechatBindPhonePage::attach(AuthBloc &bloc)
{
    m_bloc = &bloc;
    // The controls are refreshed before the state is acted on, because react() may take this page
    // off the navigator.
    connect(&bloc, &AuthBloc::stateChanged, this, [this] {
        redraw();
        react();
    });
    connect(&bloc, &AuthBloc::requestRunningChanged, this, &WechatBindPhonePage::redraw);
    redraw();
}

// Also works without a bloc, when the page counts as idle with no countdown.
void WechatBindPhonePage::redraw()
{
    const bool busy = m_bloc && m_bloc->isRequestRunning();
    const std::optional<int> countdown = m_bloc ? m_bloc->countdown() : std::nullopt;
    m_back->setEnabled(!busy);
    // An existing countdown both changes the label and blocks the button: with 42 left it reads
    // "重发(42)". Only an empty optional, not the value 0, brings back the first label.
    m_send->setText(countdown ? QStringLiteral("重发(%1)").arg(*countdown) : QStringLiteral("获取验证码"));
    m_send->setEnabled(m_phone->text().trimmed().size() == 11 && !busy && !countdown);
    m_confirm->setBusy(busy);
}

// Called only from the bloc's own signal, which is why m_bloc is used without a check.
void WechatBindPhonePage::react()
{
    const AuthState &state = m_bloc->state();
    // Failures of sending the code and of binding end up here alike. The page stays open with its
    // entries, so the user can try again.
    if (const auto *failure = std::get_if<AuthFailure>(&state)) {
        FloatingNote::show(this, failure->failure.msg());
        return;
    }
    if (std::holds_alternative<AuthWechatBindSuccess>(state) ||
        std::holds_alternative<AuthLoginSuccess>(state)) {
        // Drops all connections from the bloc to this page. The page may outlive the pop for a
        // while, and another success state would otherwise pop a second page.
        disconnect(m_bloc, nullptr, this, nullptr);
        openShellAlone();
    }
}

// The shell becomes the only page. This page is popped first and the rest removed a turn later: the
// navigator answers the push of this page on the next turn of the event loop, and removing it in
// the same turn as the pages below would answer that push more than once.
void WechatBindPhonePage::openShellAlone()
{
    QPointer<Navigator> navigator = Navigator::of(this);
    if (!navigator)
        return;
    navigator->pop();
    // The action captures the navigator and not the page, which may be gone by the next turn. With
    // the navigator as context, the timer does nothing if the navigator is destroyed first.
    QTimer::singleShot(0, navigator,
                       [navigator] { navigator->pushNamedAndRemoveAll(QStringLiteral("/home")); });
}

// Does not check the number itself; it relies on redraw() enabling the button only for 11
// characters after trimming, with no request running and no countdown.
void WechatBindPhonePage::sendCode()
{
    if (m_bloc)
        m_bloc->add(AuthSendCaptchaEvent{m_phone->text().trimmed(), QStringLiteral("register")});
}

void WechatBindPhonePage::bind()
{
    // The single & makes both fields validate even if the first one fails, so one press checks the
    // whole form.
    const bool valid = m_phone->validate() & m_code->validate();
    if (!valid || !m_bloc || m_bloc->isRequestRunning())
        return;
    m_bloc->add(AuthWechatBindEvent{m_bindToken, m_phone->text().trimmed(), m_code->text().trimmed()});
}
