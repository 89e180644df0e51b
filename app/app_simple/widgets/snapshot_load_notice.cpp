/*
 * Builds a caution-coloured bar with a wrapping text and a retry button; the frame comes back
 * without a parent and hidden, so the caller has to place it and show it.
 */
#include "app_simple/widgets/snapshot_load_notice.h"

#include "shared/theme/app_theme.h"
#include "shared/widgets/button_size.h"
#include "shared/widgets/platform_button.h"
#include "shared/widgets/text_label.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>

QFrame *SnapshotLoadNotice::create(const QString &text, std::function<void()> retry)
{
    auto *notice = new QFrame;
    notice->setObjectName(QStringLiteral("snapshotLoadNotice"));
    // Selecting by object name keeps background and rounding off the label and the button inside.
    notice->setStyleSheet(QStringLiteral("#snapshotLoadNotice { background: %1; border-radius: 6px; }")
                              .arg(AppTheme::css(AppTheme::cautionBackground())));
    auto *layout = new QHBoxLayout(notice);
    layout->setContentsMargins(12, 6, 8, 6);
    QLabel *label = TextLabel::coloured(text, AppTheme::TextStyle::Body, AppTheme::caution());
    label->setWordWrap(true);
    auto *button = new PlatformButton(QStringLiteral("重试"), std::move(retry), false, ButtonSize::small);
    button->setObjectName(QStringLiteral("reloadSnapshotButton"));
    // The stretch gives spare width to the text, while the button keeps its own.
    layout->addWidget(label, 1);
    layout->addWidget(button);
    notice->hide();
    return notice;
}
