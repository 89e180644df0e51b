#pragma once

#include "core/services/notification_record.h"
#include "core/utils/observable_value.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QStringList>

#include <optional>

// The in-app notification list behind the bell: newest first, at most 200 records, kept in the
// preferences between runs once init() has run (in memory only before that).
//
//     NotificationCenter::instance().add(QStringLiteral("您今天还未复盘喔！记得记录今日复盘。"),
//                                        QStringLiteral("复盘提醒"), NotifType::review);
class NotificationCenter : public QObject
{
    Q_OBJECT
public:
    static constexpr qsizetype maxRecords = 200;

    static NotificationCenter &instance();

    // Loads the stored list as far as it can be read; errors leave it empty.
    QCoro::Task<> init();

    // Puts a new unread record first, drops the oldest beyond the limit and hands over to the
    // operating system's notifications.
    void add(const QString &message, const QString &title, NotifType type,
             std::optional<QJsonObject> payload = std::nullopt);
    // As many add() calls in the order given, stored and told once: the last message is the newest.
    void addAll(const QStringList &messages, const QString &title, NotifType type);
    void markAllRead();

    // Forgets the signed-out user's notifications, here and in the preferences. Never fails.
    QCoro::Task<> clearOnLogout();

    const QList<NotificationRecord> &records() const { return m_records; }

    ObservableValue<int> &unreadCount() { return m_unreadCount; }
    // Advances whenever the list changes, so that the bell and its panel redraw.
    ObservableValue<int> &version() { return m_version; }

private:
    NotificationCenter() = default;

    void prepend(const QString &message, const QString &title, NotifType type,
                 std::optional<QJsonObject> payload);
    void keep();
    void load();
    // Stores the records read from a damaged list in its place, and logs how much was dropped.
    void keepReadAfterDamage(qsizetype droppedCharacters);
    void save();
    void refresh();

    bool m_storeOpen = false;
    // Never reset in a run: two records of one millisecond still get different ids.
    qint64 m_sequence = 0;
    QList<NotificationRecord> m_records;
    ObservableValue<int> m_unreadCount;
    ObservableValue<int> m_version;
};
