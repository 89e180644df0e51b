#pragma once

#include <QColor>
#include <QString>

// The home theme of the compact layout. Stored by name ("light", "random", "custom", "darkBlue").
enum class HomeThemeMode { light, random, custom, darkBlue };

QString homeThemeModeName(HomeThemeMode mode);
// "light", "random" and "custom" give that mode; any other text gives darkBlue.
HomeThemeMode homeThemeModeFromName(const QString &name);

// A random dark colour: hue anywhere, saturation 0.4 to 0.7, lightness 0.15 to 0.35, fully opaque.
QColor generateRandomThemeColor();
