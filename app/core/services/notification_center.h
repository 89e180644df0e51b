#pragma once

#include <QCoro/QCoroTask>
#include <QObject>

// The in-app notification list behind the bell.
class NotificationCenter : public QObject
{
    Q_OBJECT
public:
    static NotificationCenter &instance();

    // Loads the stored list; errors leave it empty.
    QCoro::Task<> init();

private:
    NotificationCenter() = default;
};
