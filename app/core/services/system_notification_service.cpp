#include "core/services/system_notification_service.h"

SystemNotificationService &SystemNotificationService::instance()
{
    static SystemNotificationService service;
    return service;
}

QCoro::Task<> SystemNotificationService::initialize()
{
    co_return;
}
