/*
 * Builds the password prompt shown before an account is deleted or its data cleared, and reports
 * whether the server accepted the password. ask() puts the panel into an overlay dialog and
 * suspends until that dialog closes. The confirm button or Enter runs confirm(), which awaits the
 * server's verdict and, on success, goes through finish() to the accepted signal that closes the
 * dialog with true. m_verifying keeps a second check from starting while one runs; m_closed, set
 * once the dialog finishes, makes a late reply fall away.
 */
#include "features/account/presentation/dialogs/account_password_dialog.h"

#include "shared/theme/app_theme.h"
#include "features/account/presentation/widgets/account_icons.h"
#include "shared/widgets/busy_button.h"
#include "shared/widgets/overlay_dialog.h"
#include "shared/widgets/text_label.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Width without the side margins. The panel's fixed width and the overlay's maximum width both add
// 48 for the two margins of 24, giving 368, so these figures have to change together.
constexpr int contentWidth = 320;

struct Prompt
{
    QString title;
    QColor color;
    QString message;
    QString confirm;
};

// The braces below fill Prompt by position, so the order of its fields matters. The colour serves
// both the title and the confirm button.
Prompt promptOf(AccountPasswordDialog::Purpose purpose, const QString &name)
{
    if (purpose == AccountPasswordDialog::Purpose::Delete) {
        return {QStringLiteral("确认删除账户"), AppTheme::errorRed(),
                QStringLiteral("确定要删除账户「") + name + QStringLiteral("」吗？\n删除后无法恢复，请输入密码确认。"),
                QStringLiteral("确认删除")};
    }
    return {QStringLiteral("确认清空数据"), AppTheme::strongCaution(),
            QStringLiteral("将清空账户「") + name
                + QStringLiteral("」的所有交易记录、资金流水、持仓等数据，\n账户本身保留，资金重置为初始资金。\n"
                                 "请输入密码确认。"),
            QStringLiteral("确认清空")};
}

QString replyMessage(const QJsonObject &reply)
{
    // toString() gives an empty string when msg is missing or is no string, so such a reply still
    // ends in a readable message.
    const QString msg = reply.value(QStringLiteral("msg")).toString();
    return msg.isEmpty() ? QStringLiteral("密码错误") : msg;
}

} // namespace

AccountPasswordDialog::AccountPasswordDialog(Purpose purpose, const QString &accountName, ApiService api,
                                             QWidget *parent)
    : QWidget(parent),
      m_api(std::move(api)),
      m_password(new QLineEdit),
      m_error(TextLabel::plain()),
      m_cancel(new QPushButton(QStringLiteral("取消"))),
      m_confirm(nullptr)
{
    // The caption of the confirm button comes from this prompt, which is why m_confirm starts as
    // null and is created further down, before the first connect uses it.
    const Prompt prompt = promptOf(purpose, accountName);
    setObjectName(QStringLiteral("accountPasswordDialog"));
    QPalette ground = palette();
    ground.setColor(QPalette::Window, AppTheme::surface());
    setPalette(ground);

    auto *title = TextLabel::plain(prompt.title);
    title->setObjectName(QStringLiteral("passwordDialogTitle"));
    title->setFont(AppTheme::font(AppTheme::TextStyle::Title));
    title->setStyleSheet(QStringLiteral("color: %1;").arg(prompt.color.name()));

    auto *message = TextLabel::plain(prompt.message);
    message->setObjectName(QStringLiteral("passwordDialogMessage"));
    // The message contains the account's name, which is free text; as plain text, markup typed
    // into a name is shown literally instead of being rendered.
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);

    auto *label = TextLabel::plain(QStringLiteral("登录密码"));
    label->setFont(AppTheme::font(AppTheme::TextStyle::Caption));
    m_password->setObjectName(QStringLiteral("passwordField"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setPlaceholderText(QStringLiteral("请输入您的登录密码"));
    m_password->setMinimumHeight(36);
    m_password->addAction(AccountIcons::icon(AccountIcons::Shape::Lock, AppTheme::secondaryText(), 18),
                          QLineEdit::LeadingPosition);
    m_password->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid %1; border-radius: 6px; padding: 4px;"
                                             " lineedit-password-character: 8226; }"
                                             "QLineEdit:focus { border-color: %2; }")
                                  .arg(AppTheme::divider().name(), AppTheme::accent().name()));
    m_error->setObjectName(QStringLiteral("passwordError"));
    m_error->setFont(AppTheme::font(AppTheme::TextStyle::Caption));
    m_error->setWordWrap(true);
    m_error->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::errorRed().name()));
    // The line is kept even when empty, so that a message does not push the dialog out of shape.
    m_error->setMinimumHeight(QFontMetrics(m_error->font()).lineSpacing());

    m_cancel->setObjectName(QStringLiteral("passwordCancel"));
    m_cancel->setMinimumHeight(34);
    m_confirm = new BusyButton(prompt.confirm, 16);
    m_confirm->setObjectName(QStringLiteral("passwordConfirm"));
    m_confirm->setMinimumHeight(34);
    m_confirm->setCursor(Qt::PointingHandCursor);
    m_confirm->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 4px;"
                                            " padding: 4px 16px; }")
                                 .arg(prompt.color.name(), AppTheme::onAccent().name()));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_confirm);

    // The field and the buttons were created without a parent; adding them to the layout of this
    // panel makes the panel their owner.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(12);
    layout->addWidget(title);
    layout->addWidget(message);
    layout->addWidget(label);
    layout->addWidget(m_password);
    layout->addWidget(m_error);
    layout->addLayout(buttons);
    setFixedWidth(contentWidth + 48);

    // Enter belongs to the field (it confirms); no button of the dialog takes it as its default.
    m_cancel->setAutoDefault(false);
    m_confirm->setAutoDefault(false);
    connect(m_cancel, &QPushButton::clicked, this, [this] { finish(false); });
    connect(m_confirm, &QPushButton::clicked, this, [this] { confirm(); });
    connect(m_password, &QLineEdit::returnPressed, this, [this] { confirm(); });
}

QCoro::Task<bool> AccountPasswordDialog::ask(QWidget *context, Purpose purpose, QString accountName, ApiService api)
{
    auto *dialog = new OverlayDialog(context, {.maxWidth = contentWidth + 48, .barrierDismissible = false});
    auto *panel = new AccountPasswordDialog(purpose, accountName, std::move(api));
    dialog->setPanel(panel);
    connect(panel, &AccountPasswordDialog::accepted, dialog, [dialog] { dialog->pop(true); });
    connect(panel, &AccountPasswordDialog::cancelled, dialog, [dialog] { dialog->pop(); });
    // However it closes, the typed password goes with it and a late answer finds nothing to do.
    connect(dialog, &QDialog::finished, panel, [panel] {
        panel->m_closed = true;
        panel->m_password->clear();
    });
    const QVariant result = co_await dialog->showForResult();
    // An invalid QVariant converts to false, so a close that carried no value counts as giving up.
    co_return result.toBool();
}

QPushButton *AccountPasswordDialog::confirmButton() const
{
    return m_confirm;
}

QString AccountPasswordDialog::errorText() const
{
    return m_error->text();
}

void AccountPasswordDialog::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The focus is requested on the next turn of the event loop, after this show event has been
    // handled. With the field as context object, the call is dropped if the field is destroyed
    // first.
    QTimer::singleShot(0, m_password, [field = m_password] { field->setFocus(); });
}

QCoro::Task<> AccountPasswordDialog::confirm()
{
    // The password field stays enabled during a check, so Enter can still arrive here; disabled
    // buttons alone would not prevent a second request.
    if (m_verifying || m_closed)
        co_return;
    setVerifying(true);
    setError(QString());
    // A copy, because the field is cleared if the dialog closes while the request is under way.
    const QString typed = m_password->text();
    if (typed.trimmed().isEmpty()) {
        setError(QStringLiteral("请输入密码"));
        setVerifying(false);
        co_return;
    }
    // The panel may be destroyed during the await. The guard is tested before m_closed, since
    // reading a member of a destroyed panel would be invalid.
    QPointer guard(this);
    const ApiResult<QJsonObject> reply = co_await m_api.verifyAccountPassword(typed);
    if (!guard || m_closed)
        co_return;
    // Released before the outcome is looked at, so that after a failed request or a refused
    // password the user can try again.
    setVerifying(false);
    if (!reply) {
        setError(QStringLiteral("验证失败: ") + reply.error().message());
        co_return;
    }
    // A missing or non-integer code becomes -1 and is treated as a refusal; only the number 200
    // accepts.
    if (reply->value(QStringLiteral("code")).toInteger(-1) == 200) {
        finish(true);
        co_return;
    }
    setError(replyMessage(*reply));
}

// Keeps the flag and both buttons in step. Each path of confirm() that leaves the dialog open must
// switch it off again, or the buttons stay inert.
void AccountPasswordDialog::setVerifying(bool verifying)
{
    m_verifying = verifying;
    m_cancel->setEnabled(!verifying);
    m_confirm->setBusy(verifying);
}

void AccountPasswordDialog::setError(const QString &message)
{
    m_error->setText(message);
}

void AccountPasswordDialog::finish(bool accepted)
{
    if (m_closed)
        return;
    // Emptied before the signal goes out, because the connected slots close the dialog. The
    // parameter hides the signal of the same name, hence the explicit this below.
    m_password->clear();
    if (accepted)
        emit this->accepted();
    else
        emit cancelled();
}
