#pragma once

#include <QCoro/QCoroTask>

// Operating-system notifications; this desktop build shows none, so there is nothing to set up.
class SystemNotificationService
{
public:
    static SystemNotificationService &instance();

    QCoro::Task<> initialize();

private:
    SystemNotificationService() = default;
};
