/*
 * Winds down services in sequence, then separately asks the event loop to end.
 */
#include "core/utils/app_shutdown.h"

#include "core/services/reminder_service.h"
#include "core/services/settings_sync_service.h"
#include "core/utils/storage_utils.h"
#include "core/utils/time_limit.h"

#include <QCoreApplication>

using namespace std::chrono_literals;

QCoro::Task<> AppShutdown::windDown()
{
    ReminderService::instance().stop();
    // The two waits follow one another, so their limits add up: 3s + 3s, about 6s.
    co_await TimeLimit::await(SettingsSyncService::instance().pushesEnded(), 3s);
    co_await TimeLimit::await(StorageUtils::closeBoxes(), 3s);
}

void AppShutdown::exitApp()
{
    // Returns to the caller; the process ends only after the event loop has returned.
    QCoreApplication::exit(0);
}
