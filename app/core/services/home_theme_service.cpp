/*
 * Fills the two observables from the preferences, once per run.
 */
#include "core/services/home_theme_service.h"

#include "core/utils/storage_utils.h"

HomeThemeService &HomeThemeService::instance()
{
    static HomeThemeService *service = new HomeThemeService;
    return *service;
}

HomeThemeService::HomeThemeService(QObject *parent)
    : QObject(parent)
{
}

QCoro::Task<> HomeThemeService::init()
{
    // Returning here leaves m_loaded false while the storage is closed, so a later call can still
    // load.
    if (m_loaded || !StorageUtils::isInitialized())
        co_return;
    m_themeMode.set(homeThemeModeFromName(StorageUtils::getHomeTheme()));
    m_customColor.set(StorageUtils::getHomeThemeCustomColor());
    if (m_themeMode.value() == HomeThemeMode::random) {
        // rgba() rounds to 8 bits a channel, so listeners and the preference get the same rounded
        // colour.
        const QColor drawn = QColor::fromRgba(generateRandomThemeColor().rgba());
        m_customColor.set(drawn);
        co_await StorageUtils::saveHomeThemeCustomColor(drawn);
    }
    m_loaded = true;
}
