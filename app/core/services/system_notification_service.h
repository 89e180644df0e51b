#pragma once

#include <QCoro/QCoroTask>
#include <QObject>

// The hook for operating-system notifications. This desktop build shows none: both operations
// complete at once and do nothing but announce themselves, so that a platform layer could attach.
class SystemNotificationService : public QObject
{
    Q_OBJECT
public:
    static SystemNotificationService &instance();

    // Awaited by the start-up sequence just before the notification centre loads.
    QCoro::Task<> initialize();
    // Called by the notification centre after every new notification.
    QCoro::Task<> show();

signals:
    void shown();

private:
    SystemNotificationService() = default;
};
