/*
 * Builds the widgets of two modal alerts and turns the value each dialog was popped with into a
 * typed answer. Both coroutines hand their content and actions to AdaptiveDialog::show and resume
 * with a QVariant once it is answered; the button callbacks only pop. An invalid QVariant stands
 * for no answer.
 */
#include "features/notebook/presentation/notebook_alerts.h"

#include "shared/theme/app_theme.h"
#include "shared/widgets/adaptive_dialog.h"
#include "shared/widgets/overlay_dialog.h"
#include "shared/widgets/text_label.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>

namespace {

QLabel *messageLabel(const QString &message, const char *name)
{
    auto *label = TextLabel::plain(message);
    label->setObjectName(QLatin1String(name));
    label->setWordWrap(true);
    label->setFont(AppTheme::font(AppTheme::TextStyle::BodyLarge));
    return label;
}

} // namespace

// An invalid answer converts to false, so only a pop with true counts as consent.
QCoro::Task<bool> NotebookAlerts::confirm(QWidget *context, QString message)
{
    QList<AdaptiveDialogAction> actions{{QStringLiteral("取消"), [](OverlayDialog &dialog) { dialog.pop(false); }},
                                        {QStringLiteral("确定"), [](OverlayDialog &dialog) { dialog.pop(true); }}};
    const QVariant answer
        = co_await AdaptiveDialog::show(context, QString(), messageLabel(message, "notebookConfirm"), actions, false);
    co_return answer.toBool();
}

QCoro::Task<std::optional<QString>> NotebookAlerts::promptText(QWidget *context, QString title, QString hint)
{
    auto *field = new QLineEdit;
    field->setObjectName(QStringLiteral("promptField"));
    field->setPlaceholderText(hint);
    field->setMinimumWidth(260);
    field->setMinimumHeight(34);
    field->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid %1; border-radius: 6px; padding: 0 8px; }"
                                        " QLineEdit:focus { border-color: %2; }")
                             .arg(AppTheme::border().name(), AppTheme::accent().name()));
    // The button's callback holds the field weakly, as the dialog's content may be destroyed
    // before it; the text then falls back to an empty string.
    QPointer<QLineEdit> typed(field);
    QObject::connect(field, &QLineEdit::returnPressed, field, [field] {
        // The window is looked up when Enter is pressed, since the field has no dialog yet here.
        if (auto *dialog = qobject_cast<OverlayDialog *>(field->window()))
            dialog->pop(field->text());
    });
    field->setFocus();
    QList<AdaptiveDialogAction> actions{
        {QStringLiteral("取消"), [](OverlayDialog &dialog) { dialog.pop(); }},
        {QStringLiteral("确定"), [typed](OverlayDialog &dialog) { dialog.pop(typed ? typed->text() : QString()); }}};
    const QVariant answer = co_await AdaptiveDialog::show(context, title, field, actions, false);
    // Confirming an empty field pops an empty but valid string, so the caller gets "" rather than
    // nullopt.
    if (!answer.isValid())
        co_return std::nullopt;
    co_return answer.toString();
}
