/*
 * Asks in a dialog whether recognised holdings replace the entered ones, follow them or are
 * dropped, and hands the choice back as a coroutine result. Each button pops the dialog with its
 * answer stored as an int, which is turned back into the enum after the wait.
 */
#include "shared/widgets/recognition_merge.h"

#include "shared/widgets/adaptive_dialog.h"
#include "shared/widgets/overlay_dialog.h"
#include "shared/widgets/text_label.h"

#include <QLabel>

QCoro::Task<RecognitionMerge::Answer> RecognitionMerge::ask(QWidget *context, qsizetype held,
                                                            qsizetype recognised, QString unit)
{
    // Each arg() fills the lowest marker left, in every place it occurs, so the order must stay
    // held, recognised, unit.
    QLabel *text = TextLabel::plain(QStringLiteral("已录入 %1 %3，本次识别出 %2 %3。\n"
                                                   "替换：清空已录入的持仓，改为识别结果；\n"
                                                   "追加：识别结果加在已录入的持仓之后。")
                                        .arg(held)
                                        .arg(recognised)
                                        .arg(unit));
    text->setObjectName(QStringLiteral("recognitionMergeText"));
    text->setWordWrap(true);
    const auto answer = [](Answer chosen) {
        return [chosen](OverlayDialog &dialog) { dialog.pop(QVariant::fromValue(int(chosen))); };
    };
    QList<AdaptiveDialogAction> actions{{QStringLiteral("取消"), answer(Answer::Cancel)},
                                        {QStringLiteral("追加"), answer(Answer::Append)},
                                        {QStringLiteral("替换"), answer(Answer::Replace), true}};
    QCoro::Task<QVariant> asking
        = AdaptiveDialog::show(context, QStringLiteral("已有持仓"), text, std::move(actions), false);
    const QVariant chosen = co_await std::move(asking);
    // This check must come before the conversion: an invalid variant converts to 0, which is
    // Replace, and a dismissed question would clear the entered holdings.
    if (!chosen.isValid())
        co_return Answer::Cancel;
    co_return Answer(chosen.toInt());
}
