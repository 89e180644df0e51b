/*
 * Checks the login password with the server and hands the outcome to a waiting coroutine.
 * confirm() shows the dialog and waits; Enter or the confirm button leads through submit() to
 * verify(), which pops true on acceptance and otherwise shows the reason and lets the user try
 * again. m_verifying is the shared state: while it is set, neither a second submit nor a reject()
 * gets through.
 */
#include "app_simple/widgets/snapshot_password_dialog.h"

#include "shared/theme/app_theme.h"
#include "app_simple/services/api_call.h"
#include "app_simple/widgets/import_dialog_parts.h"
#include "app_simple/widgets/import_icons.h"
#include "core/utils/json_values.h"
#include "shared/widgets/busy_button.h"
#include "shared/widgets/platform_button.h"
#include "shared/widgets/text_label.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// A `msg` that is missing, empty or not a string gives the fixed text, because setFieldError()
// hides the error line for an empty one and a refusal would go unseen.
QString refusalText(const QJsonObject &reply)
{
    const QJsonValue msg = reply.value(QStringLiteral("msg"));
    const QString text = msg.isString() ? msg.toString() : QString();
    return text.isEmpty() ? QStringLiteral("密码错误") : text;
}

} // namespace

SnapshotPasswordDialog::SnapshotPasswordDialog(ApiService api, QWidget *context)
    : OverlayDialog(context, {.maxWidth = 400, .maxHeight = 360, .barrierDismissible = false}),
      m_api(std::move(api))
{
    setObjectName(QStringLiteral("SnapshotPasswordDialog"));
    setPanel(buildPanel());
    // Takes the panel from panel(), so it has to come after setPanel().
    ImportDialogParts::withoutDefaultButtons(panel());
}

QCoro::Task<bool> SnapshotPasswordDialog::confirm(ApiService api, QWidget *context)
{
    auto *dialog = new SnapshotPasswordDialog(std::move(api), context);
    const QVariant accepted = co_await dialog->showForResult();
    // A dialog closed without a result yields an invalid QVariant, which reads as false, so
    // cancelling counts as not confirmed.
    co_return accepted.toBool();
}

void SnapshotPasswordDialog::showEvent(QShowEvent *event)
{
    OverlayDialog::showEvent(event);
    // Lets the user type the password at once, without a click into the field.
    m_password->setFocus();
}

// Escape, like "取消", leaves while no verification runs.
void SnapshotPasswordDialog::reject()
{
    if (!m_verifying)
        OverlayDialog::reject();
}

QWidget *SnapshotPasswordDialog::buildPanel()
{
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("passwordPanel"));
    panel->setStyleSheet(QStringLiteral("#passwordPanel { background: %1; border-radius: 8px; }")
                             .arg(AppTheme::css(AppTheme::surface())));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(10);
    layout->addWidget(TextLabel::create(QStringLiteral("验证账户密码"), AppTheme::TextStyle::Subtitle));
    QLabel *explanation = TextLabel::coloured(QStringLiteral("该账户已有持仓快照，覆盖保存需要验证您的登录密码"),
                                              AppTheme::TextStyle::Body, AppTheme::secondaryText());
    explanation->setWordWrap(true);
    layout->addWidget(explanation);
    layout->addWidget(TextLabel::create(QStringLiteral("登录密码"), AppTheme::TextStyle::BodyStrong));

    m_password = new QLineEdit;
    m_password->setObjectName(QStringLiteral("passwordField"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setPlaceholderText(QStringLiteral("请输入您的登录密码"));
    m_password->setMinimumHeight(36);
    m_password->addAction(QIcon(ImportIcons::pixmap(ImportIcons::Shape::Lock, AppTheme::secondaryText(), 16)),
                          QLineEdit::LeadingPosition);
    // Enter and the confirm button share submit(), so both meet the same checks.
    connect(m_password, &QLineEdit::returnPressed, this, &SnapshotPasswordDialog::submit);
    layout->addWidget(m_password);

    m_error = TextLabel::coloured(QString(), AppTheme::TextStyle::Caption, AppTheme::errorRed());
    m_error->setObjectName(QStringLiteral("passwordError"));
    m_error->setWordWrap(true);
    // A hidden widget takes no room in the layout, so the panel shows no gap until there is an
    // error.
    m_error->hide();
    layout->addWidget(m_error);

    m_cancel = new PlatformButton(QStringLiteral("取消"), [this] { reject(); });
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_confirm = new BusyButton(QStringLiteral("确认"), 14);
    m_confirm->setObjectName(QStringLiteral("confirmButton"));
    m_confirm->setCursor(Qt::PointingHandCursor);
    m_confirm->setAutoDefault(false);
    // The height comes from the cancel button, so that the two line up; m_cancel must therefore be
    // made first.
    m_confirm->setMinimumSize(80, m_cancel->sizeHint().height());
    m_confirm->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none;"
                                            " padding: 7px 16px; }")
                                 .arg(AppTheme::css(AppTheme::accent()), AppTheme::css(AppTheme::onAccent())));
    connect(m_confirm, &QPushButton::clicked, this, &SnapshotPasswordDialog::submit);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_confirm);
    layout->addLayout(buttons);
    return panel;
}

void SnapshotPasswordDialog::submit()
{
    // Needed because the password field stays enabled during a verification, and Enter in it would
    // otherwise start a second one.
    if (m_verifying)
        return;
    // The trimmed text is what gets sent, and a field holding only spaces counts as empty.
    const QString password = m_password->text().trimmed();
    if (password.isEmpty()) {
        setFieldError(QStringLiteral("请输入密码"));
        return;
    }
    verify(password);
}

// The password is taken by value: submit() returns as soon as this coroutine suspends, and a
// reference to its local string would then dangle.
QCoro::Task<> SnapshotPasswordDialog::verify(QString password)
{
    // The dialog may be destroyed while the reply is awaited; no member may be touched after the
    // wait until this pointer has been checked.
    QPointer guard(this);
    setVerifying(true);
    setFieldError(QString());
    const ApiResult<QJsonObject> reply = co_await m_api.verifyAccountPassword(password);
    if (!guard)
        co_return;
    // Done before the outcome is looked at, so that after either kind of failure the buttons work
    // again for another try.
    setVerifying(false);
    // Two failures are told apart: here the call itself failed, below the server answered with a
    // code that is not success.
    if (!reply) {
        setFieldError(
            ImportDialogParts::prefixedFailure(QStringLiteral("验证失败: "), reply.error().message()));
        co_return;
    }
    if (!ApiCall::isSuccessCode(*reply)) {
        setFieldError(refusalText(*reply));
        co_return;
    }
    pop(true);
}

// The flag is what holds back submit() and reject(); the button states only show it to the user.
void SnapshotPasswordDialog::setVerifying(bool verifying)
{
    m_verifying = verifying;
    m_cancel->setEnabled(!verifying);
    m_confirm->setBusy(verifying);
}

void SnapshotPasswordDialog::setFieldError(const QString &text)
{
    m_error->setText(text);
    m_error->setVisible(!text.isEmpty());
}
