#include "core/services/home_theme_service.h"

#include "core/utils/storage_utils.h"

#include <QSettings>

namespace {

const QString kThemeKey = QStringLiteral("setting_home_theme");
const QString kColorKey = QStringLiteral("setting_home_theme_color");

QString storedThemeName()
{
    return StorageUtils::preferences().value(kThemeKey, QStringLiteral("darkBlue")).toString();
}

// The colour is a 32-bit ARGB number, alpha in the top byte.
QColor storedCustomColor()
{
    bool ok = false;
    const qint64 argb = StorageUtils::preferences().value(kColorKey).toLongLong(&ok);
    if (!ok)
        return QColor::fromRgba(HomeThemeService::defaultCustomColor);
    return QColor::fromRgba(static_cast<QRgb>(argb & 0xFFFFFFFF));
}

void saveCustomColor(const QColor &color)
{
    StorageUtils::preferences().setValue(kColorKey, static_cast<qint64>(color.rgba()));
    StorageUtils::preferences().sync();
}

} // namespace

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
    if (m_loaded || !StorageUtils::isInitialized())
        co_return;
    m_themeMode.set(homeThemeModeFromName(storedThemeName()));
    m_customColor.set(storedCustomColor());
    if (m_themeMode.value() == HomeThemeMode::random) {
        const QColor drawn = QColor::fromRgba(generateRandomThemeColor().rgba());
        m_customColor.set(drawn);
        saveCustomColor(drawn);
    }
    m_loaded = true;
}
