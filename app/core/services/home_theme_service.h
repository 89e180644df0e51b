#pragma once

#include <QCoro/QCoroTask>
#include <QObject>

// The home screens' light or dark theme choice.
class HomeThemeService : public QObject
{
    Q_OBJECT
public:
    static HomeThemeService &instance();

    QCoro::Task<> init();

private:
    HomeThemeService() = default;
};
