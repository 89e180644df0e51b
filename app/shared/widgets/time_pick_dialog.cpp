/*
 * Asks for an hour and a minute in a dialog and returns the answer through a coroutine. The
 * buttons close the dialog with or without a QTime, and pick() resumes with that value as a
 * QVariant.
 */
#include "shared/widgets/time_pick_dialog.h"

#include "shared/widgets/adaptive_dialog.h"
#include "shared/widgets/choice_box.h"
#include "shared/widgets/overlay_dialog.h"
#include "shared/widgets/text_label.h"

#include <QHBoxLayout>
#include <QLabel>

QCoro::Task<std::optional<QTime>> TimePickDialog::pick(QWidget *context, QTime shown)
{
    // An invalid QTime has an hour and a minute of -1, which are no list positions, so the lists
    // open on 00:00 instead.
    const QTime start = shown.isValid() ? shown : QTime(0, 0);
    auto *content = new QWidget;
    auto *hours = ChoiceBox::twoDigits(24, start.hour(), QStringLiteral("timePickHour"));
    auto *minutes = ChoiceBox::twoDigits(60, start.minute(), QStringLiteral("timePickMinute"));
    auto *layout = new QHBoxLayout(content);
    layout->setContentsMargins(0, 8, 0, 8);
    layout->addStretch(1);
    layout->addWidget(hours);
    layout->addWidget(TextLabel::plain(QStringLiteral(":")));
    layout->addWidget(minutes);
    layout->addStretch(1);
    const QList<AdaptiveDialogAction> actions{
        {QStringLiteral("取消"), [](OverlayDialog &dialog) { dialog.pop(); }},
        {QStringLiteral("确定"), [hours, minutes](OverlayDialog &dialog) {
             // A position in a list is its value: positions 9 and 30 give 09:30.
             dialog.pop(QTime(hours->currentIndex(), minutes->currentIndex()));
         }}};
    const QVariant picked = co_await AdaptiveDialog::show(context, QStringLiteral("选择时间"), content, actions);
    // The variant tells whether a time was picked, so 00:00 counts as an answer.
    if (!picked.isValid())
        co_return std::nullopt;
    co_return picked.toTime();
}
