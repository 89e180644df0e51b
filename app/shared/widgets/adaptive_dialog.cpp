#include "shared/widgets/adaptive_dialog.h"

#include "app/app_theme.h"
#include "shared/widgets/overlay_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QPushButton *actionButton(OverlayDialog *dialog, const AdaptiveDialogAction &action)
{
    auto *button = new QPushButton(action.label);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(32);
    if (action.isDestructive) {
        button->setStyleSheet(
            QStringLiteral("QPushButton { background: %1; color: %2; border: none;"
                           " border-radius: 4px; padding: 4px 12px; }")
                .arg(AppTheme::css(AppTheme::errorRed()), AppTheme::css(AppTheme::onAccent())));
    }
    button->setEnabled(static_cast<bool>(action.onPressed));
    QObject::connect(button, &QPushButton::clicked, dialog, [dialog, onPressed = action.onPressed] {
        onPressed(*dialog);
    });
    return button;
}

QWidget *buildPanel(OverlayDialog *dialog, const QString &title, QWidget *content,
                    const QList<AdaptiveDialogAction> &actions)
{
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("adaptiveDialogPanel"));
    panel->setStyleSheet(
        QStringLiteral("#adaptiveDialogPanel { background: %1; }").arg(AppTheme::css(AppTheme::surface())));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(24, 24, 24, 24);
    body->setSpacing(12);
    if (!title.isEmpty()) {
        auto *titleLabel = new QLabel(title);
        titleLabel->setFont(AppTheme::font(AppTheme::TextStyle::Title));
        titleLabel->setWordWrap(true);
        body->addWidget(titleLabel);
    }
    body->addWidget(content, 1);
    layout->addLayout(body, 1);

    auto *footer = new QWidget;
    footer->setObjectName(QStringLiteral("adaptiveDialogFooter"));
    footer->setStyleSheet(QStringLiteral("#adaptiveDialogFooter { background: %1; }")
                              .arg(AppTheme::css(AppTheme::subtleBackground())));
    auto *buttons = new QHBoxLayout(footer);
    buttons->setContentsMargins(24, 16, 24, 16);
    buttons->setSpacing(8);
    for (const AdaptiveDialogAction &action : actions)
        buttons->addWidget(actionButton(dialog, action), 1);
    layout->addWidget(footer);
    return panel;
}

} // namespace

QCoro::Task<QVariant> AdaptiveDialog::show(QWidget *context, const QString &title, QWidget *content,
                                           QList<AdaptiveDialogAction> actions, bool dismissible)
{
    auto *dialog = new OverlayDialog(context, {.maxWidth = 368,
                                               .maxHeight = 756,
                                               .barrierDismissible = dismissible,
                                               .escapeDismissible = dismissible});
    dialog->setPanel(buildPanel(dialog, title, content, actions));
    return dialog->showForResult();
}
