/*
 * Builds an adaptive dialog from a title, a text and a list of buttons, and passes failures on to
 * the shared error dialog.
 */
#include "features/auth/presentation/dialogs/auth_alerts.h"

#include "core/errors/error_handler.h"
#include "core/errors/failure.h"
#include "shared/widgets/adaptive_dialog.h"
#include "shared/widgets/overlay_dialog.h"
#include "shared/widgets/text_label.h"

#include <QLabel>

void AuthAlerts::show(QWidget *context, const QString &title, const QString &text, QList<Button> buttons)
{
    QList<AdaptiveDialogAction> actions;
    for (const Button &button : buttons) {
        // Each action is copied into its lambda, since `buttons` is gone once show() returns while
        // the alert is still open. A button without an action only closes the alert.
        actions.append({button.label, [action = button.onPressed](OverlayDialog &dialog) {
                            dialog.pop();
                            if (action)
                                action();
                        }});
    }
    auto *content = TextLabel::plain(text);
    content->setObjectName(QStringLiteral("alertText"));
    content->setWordWrap(true);
    AdaptiveDialog::show(context, title, content, actions);
}

void AuthAlerts::showError(QWidget *context, const Failure &failure)
{
    ErrorHandler::showErrorDialog(context, failure);
}
