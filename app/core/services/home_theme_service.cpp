#include "core/services/home_theme_service.h"

HomeThemeService &HomeThemeService::instance()
{
    static HomeThemeService *service = new HomeThemeService;
    return *service;
}

QCoro::Task<> HomeThemeService::init()
{
    co_return;
}
