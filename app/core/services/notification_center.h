#pragma once

#include "core/utils/observable_value.h"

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

    // Forgets the signed-out user's notifications, here and in the preferences. Never fails.
    QCoro::Task<> clearOnLogout();

    ObservableValue<int> &unreadCount() { return m_unreadCount; }
    // Advances whenever the list changes, so that the bell and its panel redraw.
    ObservableValue<int> &version() { return m_version; }

private:
    NotificationCenter() = default;

    ObservableValue<int> m_unreadCount;
    ObservableValue<int> m_version;
};
