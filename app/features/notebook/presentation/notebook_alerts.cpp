#include "features/notebook/presentation/notebook_alerts.h"

#include "app/app_theme.h"
#include "shared/widgets/adaptive_dialog.h"
#include "shared/widgets/overlay_dialog.h"

#include <QLabel>

namespace {

QLabel *messageLabel(const QString &message, const char *name)
{
    auto *label = new QLabel(message);
    label->setObjectName(QLatin1String(name));
    label->setWordWrap(true);
    label->setFont(AppTheme::font(AppTheme::TextStyle::BodyLarge));
    return label;
}

} // namespace

QCoro::Task<bool> NotebookAlerts::confirm(QWidget *context, QString message)
{
    QList<AdaptiveDialogAction> actions{{QStringLiteral("取消"), [](OverlayDialog &dialog) { dialog.pop(false); }},
                                        {QStringLiteral("确定"), [](OverlayDialog &dialog) { dialog.pop(true); }}};
    const QVariant answer
        = co_await AdaptiveDialog::show(context, QString(), messageLabel(message, "notebookConfirm"), actions, false);
    co_return answer.toBool();
}

void NotebookAlerts::toast(QWidget *context, const QString &message)
{
    AdaptiveDialog::show(context, QString(), messageLabel(message, "notebookToast"),
                         {{QStringLiteral("确定"), [](OverlayDialog &dialog) { dialog.pop(); }}});
}
