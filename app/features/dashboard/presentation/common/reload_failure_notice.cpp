/*
 * Builds a hidden bar with a wrapping text and a retry button; showFailure fills and shows it, and
 * the button hides it again.
 */
#include "features/dashboard/presentation/common/reload_failure_notice.h"

#include "shared/theme/app_theme.h"
#include "shared/widgets/platform_button.h"
#include "shared/widgets/text_label.h"

#include <QHBoxLayout>
#include <QLabel>

ReloadFailureNotice::ReloadFailureNotice(const QString &name, QWidget *parent) : QFrame(parent)
{
    setObjectName(name);
    // Selecting by object name keeps the background rule off the label and the button inside.
    setStyleSheet(QStringLiteral("#%1 { background: %2; }").arg(name, AppTheme::css(AppTheme::cautionBackground())));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 6, 16, 6);
    m_text = TextLabel::coloured(QString(), AppTheme::TextStyle::Body, AppTheme::caution(), this);
    m_text->setObjectName(QStringLiteral("noticeText"));
    m_text->setWordWrap(true);
    auto *retry = new PlatformButton(QStringLiteral("重试"), [this] {
        // Hidden before the signal goes out, so a failure that a directly connected slot shows at
        // once stays visible.
        hide();
        emit retryClicked();
    }, false, ButtonSize::small, this);
    retry->setObjectName(QStringLiteral("noticeRetryButton"));
    layout->addWidget(m_text, 1);
    layout->addWidget(retry);
    hide();
}

void ReloadFailureNotice::showFailure(const QString &text)
{
    m_text->setText(text);
    show();
}
