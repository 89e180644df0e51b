/*
 * Builds a strip with a wrapping text and a retry button that stays hidden until showFailure()
 * fills and shows it. A click on the button hides it again and passes the request on as
 * retryClicked(); the reload itself is the listener's work.
 */
#include "features/dashboard/presentation/header/account_list_notice.h"

#include "shared/theme/app_theme.h"
#include "shared/widgets/platform_button.h"
#include "shared/widgets/text_label.h"

#include <QHBoxLayout>
#include <QLabel>

AccountListNotice::AccountListNotice(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("accountListNotice"));
    // The selector names this frame, so the background does not spread to the label and the button
    // inside.
    setStyleSheet(QStringLiteral("#accountListNotice { background: %1; }")
                      .arg(AppTheme::css(AppTheme::cautionBackground())));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 6, 16, 6);
    m_text = TextLabel::coloured(QString(), AppTheme::TextStyle::Body, AppTheme::caution(), this);
    m_text->setObjectName(QStringLiteral("accountListNoticeText"));
    m_text->setWordWrap(true);
    auto *retry = new PlatformButton(QStringLiteral("重试"), [this] {
        // Hidden before the signal: a listener that fails at once and calls showFailure() would
        // otherwise have its new message hidden.
        hide();
        emit retryClicked();
    }, false, ButtonSize::small, this);
    retry->setObjectName(QStringLiteral("accountListRetryButton"));
    layout->addWidget(m_text, 1);
    layout->addWidget(retry);
    hide();
}

void AccountListNotice::showFailure(const QString &reason)
{
    m_text->setText(QStringLiteral("账户列表刷新失败：%1").arg(reason));
    show();
}
