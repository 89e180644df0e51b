/*
 * Turns a list of actions into a row of buttons on an overlay dialog and hands back the task that
 * yields its result. show() settles from the action list how the dialog may be dismissed, then
 * builds the panel and shows it. Each button only runs its action's callback with the dialog, so a
 * press closes nothing unless the callback does.
 */
#include "shared/widgets/adaptive_dialog.h"

#include "shared/theme/app_theme.h"
#include "shared/widgets/dialog_panel.h"
#include "shared/widgets/overlay_dialog.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>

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
    // An action without a callback gets a disabled button, so a click never calls an empty
    // function.
    button->setEnabled(static_cast<bool>(action.onPressed));
    QObject::connect(button, &QPushButton::clicked, dialog, [dialog, onPressed = action.onPressed] {
        onPressed(*dialog);
    });
    return button;
}

QWidget *buildPanel(OverlayDialog *dialog, const QString &title, QWidget *content,
                    const QList<AdaptiveDialogAction> &actions)
{
    QList<QWidget *> buttons;
    for (const AdaptiveDialogAction &action : actions)
        buttons.append(actionButton(dialog, action));
    return DialogPanel::build(title.isEmpty() ? nullptr : DialogPanel::title(title), content, buttons, true);
}

} // namespace

QCoro::Task<QVariant> AdaptiveDialog::show(QWidget *context, const QString &title, QWidget *content,
                                           QList<AdaptiveDialogAction> actions, bool dismissible)
{
    // The cancel action is known by its label alone, so a button with any other wording does not
    // count as one.
    const auto cancel = std::find_if(actions.cbegin(), actions.cend(), [](const AdaptiveDialogAction &action) {
        return action.label == QStringLiteral("取消");
    });
    const bool hasCancel = cancel != actions.cend();
    // With dismissible false, Escape is still let through when there is a cancel action; without
    // one, both ways out are shut.
    auto *dialog = new OverlayDialog(context, {.maxWidth = 368,
                                               .maxHeight = 756,
                                               .barrierDismissible = dismissible,
                                               .escapeDismissible = dismissible || hasCancel});
    // The callback is copied into the handler because `actions` is gone once show() returns, while
    // the dialog is still open.
    if (!dismissible && hasCancel)
        dialog->setDismissHandler([dialog, onPressed = cancel->onPressed] { onPressed(*dialog); });
    dialog->setPanel(buildPanel(dialog, title, content, actions));
    return dialog->showForResult();
}
