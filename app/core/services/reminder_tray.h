#pragma once

class QString;

// The icon in the notification area that a reminder flashes. The reminder service lives in core, below the
// widgets, so the tray (TrayService in shared/window/) implements this and the shell hands it over at start.
class ReminderTray
{
public:
    virtual ~ReminderTray() = default;

    // Shows `tooltip` and flashes the icon until the user attends to it; nothing where there is no icon.
    virtual void startFlashing(const QString &tooltip) = 0;
};
