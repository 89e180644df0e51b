#include "core/services/reminder_service.h"

ReminderService &ReminderService::instance()
{
    static auto *service = new ReminderService;
    return *service;
}

void ReminderService::start()
{
    m_running = true;
}

void ReminderService::stop()
{
    m_running = false;
}
