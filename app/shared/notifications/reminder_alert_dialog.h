#pragma once

#include "core/services/reminder_alerts.h"

// The reminder service's alert over the application's window: a ringing bell and the title, one
// "• " line per message, and the buttons "今日不再提醒" and "下次再说". A click outside closes it as
// "下次再说" does. A day without a limit on stop-loss alerts may bring thousands of messages: beyond
// maxLines they are all listed in a box that scrolls (and lays out only the lines in view), every one
// readable and the whole of them selectable; they fill the box a batch per turn.
class ReminderAlertDialog : public ReminderAlerts
{
public:
    // As many as the stop-loss alerts of a day by default: each a line of its own.
    static constexpr qsizetype maxLines = 10;
    static constexpr int listHeight = 320;
    // The box's lines set in one turn of the window's thread, the first of them with the alert.
    static constexpr qsizetype linesPerTurn = 2000;

    // `silenceToday` runs when the user chooses "今日不再提醒", just before the alert closes.
    void open(QWidget *context, const QString &title, const QStringList &lines,
              std::function<void()> silenceToday) override;
};
