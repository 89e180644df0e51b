/*
 * Provides one process-wide object whose coroutines finish without suspending; showing a
 * notification only emits a signal.
 */
#include "core/services/system_notification_service.h"

SystemNotificationService &SystemNotificationService::instance()
{
    static auto *service = new SystemNotificationService;
    return *service;
}

QCoro::Task<> SystemNotificationService::initialize()
{
    co_return;
}

QCoro::Task<> SystemNotificationService::show()
{
    emit shown();
    co_return;
}
