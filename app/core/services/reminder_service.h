#pragma once

#include <QObject>

// Reminds the user of the day's review and alerts on stop-loss and drawdown, on a timer of its own.
class ReminderService : public QObject
{
    Q_OBJECT
public:
    static ReminderService &instance();

    // Only the first call of a run has an effect.
    void start();
    void stop();

    bool isRunning() const { return m_running; }

private:
    ReminderService() = default;

    bool m_running = false;
};
