/*
 * Shows a WeChat QR code in a modal dialog and polls the bloc until the scan is settled. Requests
 * go out as events; each answer comes back through stateChanged, where onStateChanged() first
 * redraws the body and then lets react() start or stop polling or leave the dialog. A settled scan
 * leads to the home page or to the page that binds a phone number. Every one of these exits, and
 * reject(), stops the timer and sets m_done, after which further states are ignored.
 */
#include "features/auth/presentation/dialogs/pc_wechat_login_dialog.h"

#include "shared/theme/app_theme.h"
#include "features/auth/bloc/auth_bloc.h"
#include "features/auth/presentation/pages/wechat_bind_phone_page.h"
#include "features/auth/presentation/widgets/auth_icons.h"
#include "features/auth/presentation/widgets/auth_style.h"
#include "features/auth/presentation/widgets/qr_code_view.h"
#include "shared/navigation/navigator.h"
#include "shared/widgets/load_state_view.h"
#include "shared/widgets/spinner.h"
#include "shared/widgets/text_label.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// One interval shared by all dialogs. It is read again whenever polling starts, so a change
// reaches an open dialog with its next code, not its running timer.
std::chrono::milliseconds &pollInterval()
{
    static std::chrono::milliseconds interval = PcWechatLoginDialog::defaultPollInterval;
    return interval;
}

QPixmap wechatLogo(int size)
{
    const QPixmap asset(QCoreApplication::applicationDirPath() + QStringLiteral("/assets/icons/wechat.png"));
    // A missing or unreadable image file gives a null pixmap; the drawn icon then takes its place.
    if (asset.isNull())
        return AuthIcons::pixmap(AuthIcons::Shape::Wechat, AppTheme::wechatGreen(), size);
    // Twice the pixels at a ratio of 2 keeps the logo sharp on dense screens: size 28 is scaled to
    // fit 56 by 56 pixels and still takes up 28 by 28.
    QPixmap scaled = asset.scaled(size * 2, size * 2, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(2.0);
    return scaled;
}

// The states that change what the dialog shows; others leave it as last drawn.
bool redrawsFor(const AuthState &state)
{
    // The bloc is application-wide, so states of other screens arrive here too. A countdown tick
    // (AuthCaptchaSent), for instance, would otherwise reach the last branch of redraw() and empty
    // the dialog.
    return std::holds_alternative<AuthWechatPollResult>(state) ||
           std::holds_alternative<AuthWechatPollWaiting>(state) ||
           std::holds_alternative<AuthWechatQrcodeLoaded>(state) ||
           std::holds_alternative<AuthWechatBindSuccess>(state) ||
           std::holds_alternative<AuthWechatAuthSuccess>(state) ||
           std::holds_alternative<AuthFailure>(state) || std::holds_alternative<AuthLoginSuccess>(state) ||
           std::holds_alternative<AuthLoading>(state);
}

} // namespace

PcWechatLoginDialog *PcWechatLoginDialog::show(QWidget *page, AuthBloc &bloc)
{
    // The page owns the dialog, which also deletes itself on closing, so callers must not keep the
    // returned pointer beyond that. open() does not wait for the user.
    auto *dialog = new PcWechatLoginDialog(bloc, page);
    dialog->open();
    return dialog;
}

void PcWechatLoginDialog::setPollInterval(std::chrono::milliseconds interval)
{
    pollInterval() = interval;
}

PcWechatLoginDialog::PcWechatLoginDialog(AuthBloc &bloc, QWidget *page)
    : QDialog(page), m_bloc(&bloc), m_page(page)
{
    setObjectName(QStringLiteral("PcWechatLoginDialog"));
    setWindowTitle(QStringLiteral("微信扫码登录"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);
    setFixedWidth(360);
    setStyleSheet(QStringLiteral("QDialog { background: %1; border-radius: 16px; }")
                      .arg(AppTheme::css(AppTheme::surface())));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(28, 28, 28, 28);
    layout->setSpacing(16);
    auto *titleRow = new QHBoxLayout;
    auto *title = TextLabel::plain(QStringLiteral("微信扫码登录"), this);
    title->setObjectName(QStringLiteral("dialogTitle"));
    title->setStyleSheet(QStringLiteral("font-size: %1px; font-weight: 700;")
                             .arg(AppTheme::pixelSize(AppTheme::TextStyle::Subtitle)));
    auto *close = new QToolButton(this);
    close->setObjectName(QStringLiteral("closeButton"));
    close->setAutoRaise(true);
    close->setIcon(AuthIcons::icon(AuthIcons::Shape::Close, AppTheme::secondaryText(), 18));
    titleRow->addWidget(title);
    titleRow->addStretch();
    titleRow->addWidget(close);
    layout->addLayout(titleRow);

    // buildCodeBody() also sets m_code, which react() fills, so it has to run before stateChanged
    // is connected.
    m_body = new LoadStateView(buildCodeBody(), this);
    m_body->setLoadingView(buildLoadingBody());
    m_body->setErrorInk(AppTheme::errorRed());
    m_body->setRetry(QStringLiteral("重新获取"), [this] { fetchCode(); },
                     AuthIcons::icon(AuthIcons::Shape::Refresh, AppTheme::accent(), 16));
    layout->addWidget(m_body);

    m_pollTimer.setInterval(pollInterval());
    connect(&m_pollTimer, &QTimer::timeout, this, [this] {
        // Ticks before the first code, after the bloc is gone or while the dialog is hidden ask
        // for nothing.
        if (!m_sceneId.isEmpty() && m_bloc && isVisible())
            m_bloc->add(AuthWechatPollEvent{m_sceneId});
    });
    connect(close, &QToolButton::clicked, this, &PcWechatLoginDialog::reject);
    connect(&bloc, &AuthBloc::stateChanged, this, &PcWechatLoginDialog::onStateChanged);
    // Draws whatever state the bloc was left in, but does not call react(): an AuthLoginSuccess
    // from earlier must not close a dialog that has just opened.
    redraw();
    // The first code is asked for once the dialog is on screen.
    QTimer::singleShot(0, this, &PcWechatLoginDialog::fetchCode);
}

QWidget *PcWechatLoginDialog::buildCodeBody()
{
    auto *body = new QWidget;
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    auto *frame = new QFrame(body);
    frame->setObjectName(QStringLiteral("qrFrame"));
    frame->setFixedSize(220, 220);
    // The selector names the frame because labels are QFrames too and would otherwise get the
    // border as well.
    frame->setStyleSheet(
        QStringLiteral("QFrame#qrFrame { background: %1; border: 1px solid %2; border-radius: 12px; }")
            .arg(AppTheme::css(AppTheme::surface()), AppTheme::css(AppTheme::border())));
    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    m_code = new QrCodeView(196, frame);
    m_code->setObjectName(QStringLiteral("qrCode"));
    frameLayout->addWidget(m_code, 0, Qt::AlignCenter);
    layout->addWidget(frame, 0, Qt::AlignHCenter);

    auto *hint = new QHBoxLayout;
    auto *logo = TextLabel::plain({}, body);
    logo->setPixmap(wechatLogo(28));
    auto *text = TextLabel::plain(QStringLiteral("请使用微信扫一扫"), body);
    text->setObjectName(QStringLiteral("scanHint"));
    hint->addStretch();
    hint->addWidget(logo);
    hint->addWidget(text);
    hint->addStretch();
    layout->addLayout(hint);
    return body;
}

// The spinner in WeChat's green, where the code will stand.
QWidget *PcWechatLoginDialog::buildLoadingBody()
{
    auto *loading = new QWidget;
    auto *loadingLayout = new QVBoxLayout(loading);
    loadingLayout->setContentsMargins(0, 60, 0, 60);
    auto *spinner = new Spinner(loading, 40);
    // Changes a copy of the palette and sets it on this spinner alone, so other spinners keep
    // their colour.
    QPalette green = spinner->palette();
    green.setColor(QPalette::Highlight, AppTheme::wechatGreen());
    spinner->setPalette(green);
    loadingLayout->addWidget(spinner, 0, Qt::AlignCenter);
    return loading;
}

void PcWechatLoginDialog::onStateChanged()
{
    // An answer to a poll still under way may arrive after closing; without m_done it would
    // navigate a second time or act on a dialog the user has dismissed.
    if (!m_bloc || m_done)
        return;
    // A late "waiting" after a failed poll keeps the failure and its way to a new code on screen.
    const bool lateWait = std::holds_alternative<AuthWechatPollWaiting>(m_bloc->state()) && !isPolling();
    // Drawing comes before react(), which may close the dialog.
    if (redrawsFor(m_bloc->state()) && !lateWait)
        redraw();
    react();
}

// A failed poll shows its reason and "重新获取" rather than an empty dialog.
void PcWechatLoginDialog::redraw()
{
    // Reads the bloc unchecked, so callers must make sure it is still there, as onStateChanged()
    // does.
    const AuthState &state = m_bloc->state();
    if (std::holds_alternative<AuthWechatQrcodeLoaded>(state) ||
        std::holds_alternative<AuthWechatPollWaiting>(state)) {
        m_body->showContent();
    } else if (std::holds_alternative<AuthLoading>(state)) {
        m_body->showLoading();
    } else if (const auto *failure = std::get_if<AuthFailure>(&state)) {
        m_body->showError(failure->failure.msg());
    } else if (const auto *poll = std::get_if<AuthWechatPollResult>(&state);
               poll && poll->status == u"error") {
        m_body->showError(poll->message);
    } else {
        // Poll results "success" and "bind_required" also end up here; the dialog is blank only
        // until react() closes it.
        m_body->showEmpty();
    }
}

void PcWechatLoginDialog::react()
{
    // A copy, because closing and navigating can move the bloc to another state while `poll` or
    // `unbound` still points into this one.
    const AuthState state = m_bloc->state();
    if (const auto *loaded = std::get_if<AuthWechatQrcodeLoaded>(&state)) {
        m_code->setContent(loaded->qrcodeUrl);
        startPolling(loaded->sceneId);
    } else if (const auto *poll = std::get_if<AuthWechatPollResult>(&state)) {
        // Any outcome ends polling for this code, "error" included; only a newly loaded code
        // starts it again.
        stopPolling();
        if (poll->status == u"success")
            closeAndReplacePage();
        else if (poll->status == u"bind_required")
            closeAndBind(poll->bindToken.value_or(QString()));
    } else if (std::holds_alternative<AuthWechatBindSuccess>(state) ||
               std::holds_alternative<AuthLoginSuccess>(state)) {
        // A sign-in or binding completed outside the poll also ends the dialog, since the bloc is
        // shared.
        closeAndReplacePage();
    } else if (const auto *unbound = std::get_if<AuthWechatAuthSuccess>(&state)) {
        closeAndBind(unbound->bindToken);
    }
}

void PcWechatLoginDialog::startPolling(const QString &sceneId)
{
    m_sceneId = sceneId;
    m_pollTimer.setInterval(pollInterval());
    // Starting a timer that already runs restarts it, so a new code gets a full interval before
    // its first poll.
    m_pollTimer.start();
}

void PcWechatLoginDialog::stopPolling()
{
    m_pollTimer.stop();
}

void PcWechatLoginDialog::fetchCode()
{
    // Runs from the delayed first call and from "重新获取"; the dialog may have been closed before the
    // delayed call comes.
    if (m_bloc && !m_done)
        m_bloc->add(AuthWechatQrcodeEvent{});
}

void PcWechatLoginDialog::reject()
{
    stopPolling();
    // Set before the reset is added, so the AuthInitial that follows is not handled here. The
    // reset also stops an SMS-code countdown. Escape and the window's own close button come
    // through reject() as well.
    m_done = true;
    if (m_bloc)
        m_bloc->add(AuthResetStateEvent{});
    QDialog::reject();
}

void PcWechatLoginDialog::closeAndReplacePage()
{
    stopPolling();
    m_done = true;
    // accept() emits signals whose handlers may destroy the page; the QPointer then reads null and
    // navigation is skipped.
    QPointer<QWidget> page = m_page;
    QDialog::accept();
    if (Navigator *navigator = page ? Navigator::of(page) : nullptr)
        navigator->replaceNamed(page, QStringLiteral("/home"));
}

void PcWechatLoginDialog::closeAndBind(const QString &bindToken)
{
    stopPolling();
    m_done = true;
    QPointer<QWidget> page = m_page;
    QDialog::accept();
    // Pushed on top, so the sign-in page stays beneath, unlike the replacement by "/home".
    // `bindToken` is still valid after closing because it belongs to react(), which has not
    // returned yet.
    if (Navigator *navigator = page ? Navigator::of(page) : nullptr)
        navigator->push(new WechatBindPhonePage(bindToken, m_bloc));
}
