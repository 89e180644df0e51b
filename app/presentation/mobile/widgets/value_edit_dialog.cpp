/*
 * Shows a dialog around a single text field and returns what was typed. The confirm action pops
 * the dialog with the trimmed text, and ask() resumes with it as a variant; the text is not
 * checked here, so the caller has to parse it.
 */
#include "presentation/mobile/widgets/value_edit_dialog.h"

#include "shared/theme/app_theme.h"
#include "shared/widgets/adaptive_dialog.h"
#include "shared/widgets/overlay_dialog.h"

#include <QLineEdit>
#include <QPointer>

QCoro::Task<std::optional<QString>> ValueEditDialog::ask(QWidget *context, QString title, QString initial,
                                                         QString unit, bool negativeAllowed)
{
    auto *field = new QLineEdit(initial);
    field->setObjectName(QStringLiteral("valueEditField"));
    // A placeholder shows only while the field is empty, so a pre-filled value hides the unit
    // until it is cleared.
    field->setPlaceholderText(QStringLiteral("单位：") + unit
                              + (negativeAllowed ? QStringLiteral("（亏损填负数）") : QString()));
    field->setMinimumWidth(260);
    field->setMinimumHeight(34);
    // What is typed stays as typed, a dropped keystroke would change the figure ("1a0" into 10): the
    // answer is read as every typed number once "确定" gives it.
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    field->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid %1; border-radius: 6px; padding: 0 8px; }")
                             .arg(AppTheme::css(AppTheme::border())));
    field->setFocus();
    // The action holds a guarded pointer, so a field already destroyed gives an empty text instead
    // of a dangling access.
    QPointer<QLineEdit> typed(field);
    const QList<AdaptiveDialogAction> actions{
        {QStringLiteral("取消"), [](OverlayDialog &dialog) { dialog.pop(); }},
        {QStringLiteral("确定"),
         [typed](OverlayDialog &dialog) { dialog.pop(typed ? typed->text().trimmed() : QString()); }}};
    const QVariant answer = co_await AdaptiveDialog::show(context, title, field, actions, true);
    // Confirming an empty field still gives a valid variant, so the caller gets an empty string,
    // distinct from the none of a cancel.
    if (!answer.isValid())
        co_return std::nullopt;
    co_return answer.toString();
}
