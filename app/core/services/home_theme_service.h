#pragma once

#include "core/services/home_theme_mode.h"
#include "core/utils/observable_value.h"

#include <QColor>
#include <QCoro/QCoroTask>
#include <QObject>

// The compact layout's home theme: the mode the user chose and the custom colour, loaded once at
// start from the preferences "setting_home_theme" and "setting_home_theme_color". In the random mode
// every start draws and stores a new colour. Later changes of the preferences reach it at the next
// start.
//
//     connect(&HomeThemeService::instance().customColor(), &ObservableBase::changed, this, &Page::recolour);
class HomeThemeService : public QObject
{
    Q_OBJECT
public:
    static constexpr QRgb defaultCustomColor = 0xFF1A3A5C;

    static HomeThemeService &instance();

    explicit HomeThemeService(QObject *parent = nullptr);

    QCoro::Task<> init();
    bool isLoaded() const { return m_loaded; }

    ObservableValue<HomeThemeMode> &themeMode() { return m_themeMode; }
    ObservableValue<QColor> &customColor() { return m_customColor; }

private:
    ObservableValue<HomeThemeMode> m_themeMode{HomeThemeMode::darkBlue};
    ObservableValue<QColor> m_customColor{QColor::fromRgba(defaultCustomColor)};
    bool m_loaded = false;
};
