#include "core/services/notification_center.h"

#include "core/utils/storage_utils.h"

#include <QSettings>

NotificationCenter &NotificationCenter::instance()
{
    static NotificationCenter *center = new NotificationCenter;
    return *center;
}

QCoro::Task<> NotificationCenter::init()
{
    co_return;
}

QCoro::Task<> NotificationCenter::clearOnLogout()
{
    if (StorageUtils::isInitialized())
        StorageUtils::preferences().remove(QStringLiteral("notification_records"));
    m_unreadCount.set(0);
    m_version.set(m_version.value() + 1);
    co_return;
}
