/*
 * Shows a calendar in the shared dialog and waits for it as a coroutine. Confirming pops the
 * selected date; any end without a value leaves the QVariant invalid, which becomes no date.
 */
#include "shared/widgets/date_pick_dialog.h"

#include "shared/widgets/adaptive_dialog.h"
#include "shared/widgets/overlay_dialog.h"

#include <QCalendarWidget>
#include <QLocale>

#include <algorithm>

QCoro::Task<std::optional<QDate>> DatePickDialog::pick(QWidget *context, QDate first, QDate last, QDate shown)
{
    auto *calendar = new QCalendarWidget;
    calendar->setObjectName(QStringLiteral("datePickCalendar"));
    calendar->setLocale(QLocale(QLocale::Chinese, QLocale::China));
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setDateRange(first, last);
    // std::clamp needs an upper bound that is not below the lower one; if last comes before first,
    // both bounds are first.
    calendar->setSelectedDate(std::clamp(shown, first, std::max(first, last)));
    calendar->setMinimumSize(300, 240);
    const QList<AdaptiveDialogAction> actions{
        {QStringLiteral("取消"), [](OverlayDialog &dialog) { dialog.pop(); }},
        {QStringLiteral("确定"), [calendar](OverlayDialog &dialog) { dialog.pop(calendar->selectedDate()); }}};
    const QVariant picked = co_await AdaptiveDialog::show(context, QStringLiteral("选择日期"), calendar, actions);
    if (!picked.isValid())
        co_return std::nullopt;
    co_return picked.toDate();
}
