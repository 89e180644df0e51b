#include "core/services/notification_center.h"

NotificationCenter &NotificationCenter::instance()
{
    static NotificationCenter *center = new NotificationCenter;
    return *center;
}

QCoro::Task<> NotificationCenter::init()
{
    co_return;
}
