#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// How the reminder service shows an alert. The service lives in core, below the widgets, so the shared
// UI layer implements this (ReminderAlertDialog) and installs it when the library loads.
class ReminderAlerts
{
public:
    virtual ~ReminderAlerts() = default;

    // Opens the alert over the window of `context` and returns at once. `silenceToday` runs when the
    // user chooses to hear no more of it today.
    virtual void open(QWidget *context, const QString &title, const QStringList &lines,
                      std::function<void()> silenceToday) = 0;
};
