#pragma once

#include "core/services/reminder_alerts.h"

// The reminder service's alert over the application's window: a ringing bell and the title, one
// "• " line per message (the first maxLines, then a line naming how many more there are), and the
// buttons "今日不再提醒" and "下次再说". A click outside closes it as "下次再说" does.
class ReminderAlertDialog : public ReminderAlerts
{
public:
    // As many as the stop-loss alerts of a day by default.
    static constexpr qsizetype maxLines = 10;

    // `silenceToday` runs when the user chooses "今日不再提醒", just before the alert closes.
    void open(QWidget *context, const QString &title, const QStringList &lines,
              std::function<void()> silenceToday) override;
};
