#pragma once

#include "shared/widgets/adaptive_dialog_action.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QVariant>

class QWidget;

// The shared message dialog: a title, any content and a row of buttons, one per action in list order,
// at most 368 wide and 756 high over the context's window. A destructive action's button is red with
// white text. A click outside the dialog closes it without a result.
//
//     const QVariant confirmed = co_await AdaptiveDialog::show(
//         this, QStringLiteral("确认删除"), new QLabel(QStringLiteral("删除后交易记录将永久删除，是否继续？")),
//         {{QStringLiteral("取消"), [](OverlayDialog &dialog) { dialog.pop(); }},
//          {QStringLiteral("删除"), [](OverlayDialog &dialog) { dialog.pop(true); }, true}});
//     if (confirmed.toBool())
//         deleteTrade();
//
// Guard what follows the co_await with a QPointer to the page: the page may be gone by then.
class AdaptiveDialog
{
public:
    // Takes ownership of `content`. Completes with the result an action popped the dialog with, or an
    // invalid QVariant when it was closed otherwise. An empty title leaves the title line out. A dialog
    // that is not `dismissible` does not close on a click outside, and on Escape only where it has a
    // "取消" action, which Escape then runs.
    static QCoro::Task<QVariant> show(QWidget *context, const QString &title, QWidget *content,
                                      QList<AdaptiveDialogAction> actions, bool dismissible = true);
};
