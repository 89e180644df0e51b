/*
 * Builds a modal frame and drives it from the bloc's signals, leaving the input and the events to
 * subclasses. A click passes a guard and then calls sendCode() or submit(). Each new state comes
 * back through redraw() at once and through react() one event-loop turn later, where isSuccess()
 * decides whether the dialog closes. The base constructor cannot reach a subclass's overrides, so
 * it does not call redraw(); the subclass has to, after filling form().
 */
#include "features/auth/presentation/dialogs/security_dialog.h"

#include "shared/theme/app_theme.h"
#include "core/errors/error_handler.h"
#include "features/auth/bloc/auth_bloc.h"
#include "features/auth/presentation/widgets/auth_form_rules.h"
#include "features/auth/presentation/widgets/auth_style.h"
#include "features/auth/presentation/widgets/auth_text_field.h"
#include "shared/widgets/busy_button.h"
#include "shared/widgets/dialog_enter_key.h"
#include "shared/widgets/overlay_dialog.h"
#include "shared/widgets/platform_button.h"
#include "shared/widgets/text_label.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kDialogWidth = 400;
constexpr int kCodeButtonHeight = 50;

// The selector names the panel, so the background does not spread to the labels and the button
// inside it. The click on the button ends `dialog` with the result true.
QWidget *successPanel(OverlayDialog *dialog, const QString &text)
{
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("changeSuccessPanel"));
    panel->setStyleSheet(
        QStringLiteral("#changeSuccessPanel { background: %1; }").arg(AppTheme::surface().name()));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(24, 24, 24, 16);
    layout->setSpacing(16);
    auto *title = TextLabel::plain(QStringLiteral("修改成功"), panel);
    title->setFont(AppTheme::font(AppTheme::TextStyle::Title));
    layout->addWidget(title);
    auto *message = TextLabel::plain(text, panel);
    message->setObjectName(QStringLiteral("successText"));
    message->setWordWrap(true);
    layout->addWidget(message);
    auto *confirm = new PlatformButton(QStringLiteral("确定"), [dialog] { dialog->pop(true); }, true);
    confirm->setObjectName(QStringLiteral("successConfirmButton"));
    layout->addWidget(confirm, 0, Qt::AlignRight);
    return panel;
}

} // namespace

SecurityDialog::SecurityDialog(AuthBloc &bloc, const QString &objectName, const QString &title,
                               QWidget *parent)
    : QDialog(parent), m_bloc(&bloc), m_form(new QVBoxLayout)
{
    setObjectName(objectName);
    setWindowTitle(title);
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);
    DialogEnterKey::install(this);
    setFixedWidth(kDialogWidth);
    setStyleSheet(QStringLiteral("QDialog { background: %1; }").arg(AppTheme::css(AppTheme::surface())));

    auto *heading = TextLabel::plain(title, this);
    heading->setObjectName(QStringLiteral("dialogTitle"));
    heading->setAlignment(Qt::AlignCenter);
    heading->setStyleSheet(QStringLiteral("font-size: %1px; font-weight: 600;")
                               .arg(AppTheme::pixelSize(AppTheme::TextStyle::Heading)));
    m_form->setSpacing(12);

    const AuthStyle::DialogActions actions = AuthStyle::dialogActions(QStringLiteral("确认修改"), this);
    m_cancel = actions.cancel;
    m_submit = actions.submit;

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(16);
    layout->addWidget(heading);
    layout->addLayout(m_form);
    layout->addLayout(actions.row);

    // reject() is virtual, so this runs the override below with its busy check.
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_submit, &QPushButton::clicked, this, [this] {
        if (m_bloc && canSubmit() && !isBusy())
            submit();
    });
    connect(&bloc, &AuthBloc::stateChanged, this, [this] {
        // Each queued reaction keeps its own copy of the state, so two states arriving in one turn
        // give two reactions. The dialog is the timer's context: once it is deleted, nothing runs.
        redraw();
        // The reaction waits for the current frame, so every listener has seen the state first.
        QTimer::singleShot(0, this, [this, state = m_bloc->state()] { react(state); });
    });
    connect(&bloc, &AuthBloc::requestRunningChanged, this, &SecurityDialog::redraw);
}

// Until this runs m_send is null, which redraw() allows for. The button has no text before the
// next redraw().
void SecurityDialog::addCodeRow(const QString &hint)
{
    m_code = new AuthTextField(QStringLiteral("验证码"), AuthIcons::Shape::Sms, hint, this);
    m_code->setObjectName(QStringLiteral("codeField"));
    m_code->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
    m_code->setRule(AuthFormRules::required(QStringLiteral("请输入验证码")));
    m_send = new QPushButton(this);
    m_send->setObjectName(QStringLiteral("getCodeButton"));
    m_send->setFixedHeight(kCodeButtonHeight);
    m_send->setMinimumWidth(110);
    m_send->setStyleSheet(AuthStyle::primaryButtonStyleSheet());
    connect(m_send, &QPushButton::clicked, this, [this] {
        if (m_bloc && canSendCode())
            sendCode();
    });
    m_code->setTrailing(m_send);
    m_form->addWidget(m_code);
}

bool SecurityDialog::isBusy() const
{
    return m_bloc && m_bloc->isRequestRunning();
}

bool SecurityDialog::isCountingDown() const
{
    // The presence of a value counts, not its size: a countdown at 0 still blocks the code button.
    return m_bloc && m_bloc->countdown().has_value();
}

bool SecurityDialog::canSendCode() const
{
    return !isBusy() && !isCountingDown() && hasCodeTarget();
}

void SecurityDialog::redraw()
{
    const bool busy = isBusy();
    if (m_send) {
        const std::optional<int> countdown = m_bloc ? m_bloc->countdown() : std::nullopt;
        m_send->setText(countdown ? QStringLiteral("重发(%1)").arg(*countdown) : QStringLiteral("获取验证码"));
        m_send->setEnabled(canSendCode());
    }
    m_cancel->setEnabled(!busy);
    m_submit->setBusy(busy);
    // While a request runs setBusy() alone governs the button; canSubmit() decides again once it
    // has ended.
    if (!busy)
        m_submit->setEnabled(canSubmit());
}

void SecurityDialog::reject()
{
    // QDialog sends Escape and the window's close button through reject() as well, so returning
    // here holds the dialog open for them too. Without a bloc isBusy() is false and the dialog can
    // be closed.
    if (isBusy())
        return;
    QDialog::reject();
}

void SecurityDialog::react(const AuthState &state)
{
    // The reaction was queued, so the dialog may have been closed in the meantime.
    if (!isVisible())
        return;
    if (isSuccess(state)) {
        // Closing comes first, so a listener to succeeded() finds the dialog already hidden.
        // WA_DeleteOnClose deletes through the event loop, not inside accept(), so the object is
        // still alive for the signal.
        accept();
        emit succeeded();
        return;
    }
    if (const auto *failure = std::get_if<AuthFailure>(&state))
        ErrorHandler::showErrorDialog(this, failure->failure);
}

void SecurityDialog::showSuccessMessage(QWidget *context, const QString &text)
{
    auto *dialog = new OverlayDialog(context, {.maxWidth = 368, .maxHeight = 756});
    dialog->setObjectName(QStringLiteral("changeSuccessDialog"));
    dialog->setPanel(successPanel(dialog, text));
    dialog->showForResult();
}
