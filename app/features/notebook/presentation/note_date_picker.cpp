#include "features/notebook/presentation/note_date_picker.h"

#include "shared/widgets/adaptive_dialog.h"
#include "shared/widgets/overlay_dialog.h"

#include <QCalendarWidget>
#include <QLocale>

QCoro::Task<std::optional<QDate>> NoteDatePicker::pick(QWidget *context, QDate shown)
{
    auto *calendar = new QCalendarWidget;
    calendar->setObjectName(QStringLiteral("noteDatePicker"));
    calendar->setLocale(QLocale(QLocale::Chinese, QLocale::China));
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setDateRange(firstDate(), lastDate());
    calendar->setSelectedDate(std::clamp(shown, firstDate(), lastDate()));
    QList<AdaptiveDialogAction> actions{
        {QStringLiteral("取消"), [](OverlayDialog &dialog) { dialog.pop(); }},
        {QStringLiteral("确定"), [calendar](OverlayDialog &dialog) { dialog.pop(calendar->selectedDate()); }}};
    const QVariant picked = co_await AdaptiveDialog::show(context, QStringLiteral("选择日期"), calendar, actions);
    if (!picked.isValid())
        co_return std::nullopt;
    co_return picked.toDate();
}
