/*
 * Joins a code field and a send button and keeps both in line with two inputs: the bloc's
 * countdown and the page's busy flag. Both lead to redraw(), which derives the whole appearance
 * anew, so their order does not matter. A click checks the phone number and then only adds an
 * event to the bloc; the button changes when the bloc reports a new state. The bloc and the phone
 * input are held by guarded pointers because this widget owns neither.
 */
#include "features/auth/presentation/widgets/captcha_widget.h"

#include "features/auth/bloc/auth_bloc.h"
#include "features/auth/presentation/dialogs/auth_alerts.h"
#include "features/auth/presentation/widgets/auth_form_rules.h"
#include "features/auth/presentation/widgets/auth_style.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

CaptchaWidget::CaptchaWidget(AuthBloc &bloc, QLineEdit *phone, QString type, AuthTextField::Rule rule,
                             QWidget *parent)
    : QWidget(parent), m_bloc(&bloc), m_phone(phone), m_type(std::move(type)),
      m_code(new AuthTextField(QStringLiteral("验证码"), AuthIcons::Shape::Sms,
                               QStringLiteral("请输入6位验证码"), this)),
      m_send(new QPushButton(this))
{
    m_code->setObjectName(QStringLiteral("codeField"));
    m_code->setRule(std::move(rule));
    m_code->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
    setFocusProxy(m_code);

    m_send->setObjectName(QStringLiteral("getCodeButton"));
    m_send->setFixedHeight(50);
    m_send->setMinimumWidth(110);
    // Keeps the button out of the Tab order, so Tab goes from the code on to the next field.
    m_send->setFocusPolicy(Qt::ClickFocus);
    m_send->setStyleSheet(AuthStyle::primaryButtonStyleSheet());

    m_code->setTrailing(m_send);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_code);

    connect(m_send, &QPushButton::clicked, this, &CaptchaWidget::send);
    connect(&bloc, &AuthBloc::stateChanged, this, &CaptchaWidget::redraw);
    // Sets the first caption and picks up a countdown that was already running when the page
    // opened.
    redraw();
}

void CaptchaWidget::setBusy(bool busy)
{
    m_busy = busy;
    redraw();
}

void CaptchaWidget::redraw()
{
    const std::optional<int> countdown = m_bloc ? m_bloc->countdown() : std::nullopt;
    m_send->setText(countdown ? QStringLiteral("重发(%1)").arg(*countdown) : QStringLiteral("获取验证码"));
    // Any value blocks the button, zero included. With 42 it reads "重发(42)" and is disabled; only
    // an absent countdown brings back "获取验证码".
    m_send->setEnabled(!m_busy && !countdown);
    // The button is a child of the code field since setTrailing(), so this disables it too. Once
    // the field is enabled again, the button's own setting from the line above applies.
    m_code->setEnabled(!m_busy);
}

void CaptchaWidget::send()
{
    // Read at the time of the click. Spaces around the number are dropped, and the trimmed text is
    // what is both checked and sent.
    const QString phone = m_phone ? m_phone->text().trimmed() : QString();
    if (!AuthFormRules::isPhone(phone)) {
        AuthAlerts::show(this, QStringLiteral("提示"), QStringLiteral("请输入正确的11位手机号"),
                         {{QStringLiteral("确定")}});
        return;
    }
    if (m_bloc)
        m_bloc->add(AuthCheckAndSendCaptchaEvent{phone, m_type});
}
