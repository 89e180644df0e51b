#pragma once

#include "core/services/reminder_alerts.h"

// The reminder service's alert over the application's window: a ringing bell and the title, one
// "• " line per message, and the buttons "今日不再提醒" and "下次再说". A click outside closes it
// as "下次再说" does.
class ReminderAlertDialog : public ReminderAlerts
{
public:
    // `silenceToday` runs when the user chooses "今日不再提醒", just before the alert closes.
    void open(QWidget *context, const QString &title, const QStringList &lines,
              std::function<void()> silenceToday) override;
};
