#include "core/services/push_service.h"

PushService &PushService::instance()
{
    static PushService *service = new PushService;
    return *service;
}

QCoro::Task<> PushService::start()
{
    m_stopped = false;
    co_return;
}

void PushService::stop()
{
    m_stopped = true;
}
