#include "shared/widgets/time_pick_dialog.h"

#include "shared/widgets/adaptive_dialog.h"
#include "shared/widgets/overlay_dialog.h"
#include "shared/widgets/text_label.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

namespace {

QComboBox *twoDigitList(int count, int current, const QString &name)
{
    auto *list = new QComboBox;
    list->setObjectName(name);
    for (int value = 0; value < count; ++value)
        list->addItem(QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')));
    list->setCurrentIndex(current);
    return list;
}

} // namespace

QCoro::Task<std::optional<QTime>> TimePickDialog::pick(QWidget *context, QTime shown)
{
    const QTime start = shown.isValid() ? shown : QTime(0, 0);
    auto *content = new QWidget;
    auto *hours = twoDigitList(24, start.hour(), QStringLiteral("timePickHour"));
    auto *minutes = twoDigitList(60, start.minute(), QStringLiteral("timePickMinute"));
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
             dialog.pop(QTime(hours->currentIndex(), minutes->currentIndex()));
         }}};
    const QVariant picked = co_await AdaptiveDialog::show(context, QStringLiteral("选择时间"), content, actions);
    if (!picked.isValid())
        co_return std::nullopt;
    co_return picked.toTime();
}
