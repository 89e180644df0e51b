/*
 * Sets up a calendar from the options, shows it in the shared dialog and resumes once that closes.
 * Confirming pops the selected date, while a close without a value leaves the QVariant invalid and
 * the caller gets no date.
 */
#include "shared/widgets/date_picker_dialog.h"

#include "core/utils/clock.h"
#include "shared/theme/app_theme.h"
#include "shared/widgets/adaptive_dialog.h"
#include "shared/widgets/overlay_dialog.h"

#include <QCalendarWidget>
#include <QLocale>

#include <algorithm>

// The options are taken by value, so they live in the coroutine's own frame.
QCoro::Task<std::optional<QDate>> DatePickerDialog::pick(QWidget *context, Options options)
{
    auto *calendar = new QCalendarWidget;
    calendar->setObjectName(options.objectName);
    calendar->setLocale(QLocale(QLocale::Chinese, QLocale::China));
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setDateRange(options.first, options.last);
    // A field that holds no day opens on today.
    const QDate shown = options.shown.isValid() ? options.shown : Clock::today();
    // std::clamp requires that options.first is not after options.last; the caller has to keep
    // that order.
    calendar->setSelectedDate(std::clamp(shown, options.first, options.last));
    if (options.accent) {
        // Starts from the calendar's own palette, so the roles not set here keep their colours.
        QPalette palette = calendar->palette();
        palette.setColor(QPalette::Highlight, *options.accent);
        palette.setColor(QPalette::HighlightedText, AppTheme::onAccent());
        palette.setColor(QPalette::Base, AppTheme::surface());
        palette.setColor(QPalette::Window, AppTheme::surface());
        calendar->setPalette(palette);
    }
    // The confirm button reads the date when it is clicked, so it returns the final selection, not
    // the one at opening.
    QList<AdaptiveDialogAction> actions{
        {QStringLiteral("取消"), [](OverlayDialog &dialog) { dialog.pop(); }},
        {QStringLiteral("确定"), [calendar](OverlayDialog &dialog) { dialog.pop(calendar->selectedDate()); }}};
    // Made before it is awaited: g++ 12 destroys the temporaries of a co_await's expression twice.
    QCoro::Task<QVariant> showing = AdaptiveDialog::show(context, options.title, calendar, actions);
    const QVariant picked = co_await std::move(showing);
    if (!picked.isValid())
        co_return std::nullopt;
    co_return picked.toDate();
}
