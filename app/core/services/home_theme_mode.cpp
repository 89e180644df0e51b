/*
 * Maps theme modes to their stored names and back, and draws random theme colours. The two
 * mappings must list the same names, or a stored mode would come back as darkBlue.
 */
#include "core/services/home_theme_mode.h"

#include <QRandomGenerator>

QString homeThemeModeName(HomeThemeMode mode)
{
    switch (mode) {
    case HomeThemeMode::light:
        return QStringLiteral("light");
    case HomeThemeMode::random:
        return QStringLiteral("random");
    case HomeThemeMode::custom:
        return QStringLiteral("custom");
    case HomeThemeMode::darkBlue:
        return QStringLiteral("darkBlue");
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return QStringLiteral("darkBlue");
}

HomeThemeMode homeThemeModeFromName(const QString &name)
{
    if (name == QLatin1String("light"))
        return HomeThemeMode::light;
    if (name == QLatin1String("random"))
        return HomeThemeMode::random;
    if (name == QLatin1String("custom"))
        return HomeThemeMode::custom;
    return HomeThemeMode::darkBlue;
}

QColor generateRandomThemeColor()
{
    QRandomGenerator *random = QRandomGenerator::global();
    const auto hue = static_cast<float>(random->generateDouble());
    // generateDouble() lies in [0, 1), so a draw of 0.5 gives saturation 0.55 and, below,
    // lightness 0.25.
    const auto saturation = static_cast<float>(0.4 + 0.3 * random->generateDouble());
    const auto lightness = static_cast<float>(0.15 + 0.2 * random->generateDouble());
    return QColor::fromHslF(hue, saturation, lightness);
}
