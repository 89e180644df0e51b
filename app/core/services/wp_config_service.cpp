#include "core/services/wp_config_service.h"

WpConfigService &WpConfigService::instance()
{
    static WpConfigService *service = new WpConfigService;
    return *service;
}

QCoro::Task<> WpConfigService::init()
{
    co_return;
}

QCoro::Task<bool> WpConfigService::fetchRemoteConfig()
{
    co_return false;
}
