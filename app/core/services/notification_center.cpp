#include "core/services/notification_center.h"

#include "core/services/system_notification_service.h"
#include "core/utils/clock.h"
#include "core/utils/peer_text.h"
#include "core/utils/storage_utils.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

NotificationCenter &NotificationCenter::instance()
{
    static NotificationCenter *center = new NotificationCenter;
    return *center;
}

QCoro::Task<> NotificationCenter::init()
{
    m_storeOpen = StorageUtils::isInitialized();
    m_records.clear();
    if (m_storeOpen)
        load();
    refresh();
    co_return;
}

// A damaged list loads up to its first unreadable element.
void NotificationCenter::load()
{
    const std::optional<QString> stored = StorageUtils::getNotificationRecords();
    if (!stored || stored->isEmpty())
        return;
    const QJsonDocument document = QJsonDocument::fromJson(stored->toUtf8());
    if (!document.isArray())
        return;
    for (const QJsonValue &element : document.array()) {
        if (!element.isObject())
            return;
        m_records.append(NotificationRecord::fromJson(element.toObject()));
    }
}

void NotificationCenter::add(const QString &message, const QString &title, NotifType type,
                             std::optional<QJsonObject> payload)
{
    prepend(message, title, type, std::move(payload));
    keep();
}

void NotificationCenter::addAll(const QStringList &messages, const QString &title, NotifType type)
{
    if (messages.isEmpty())
        return;
    // Only the newest maxRecords would stay.
    for (const QString &message : messages.mid(std::max<qsizetype>(0, messages.size() - maxRecords)))
        prepend(message, title, type, std::nullopt);
    keep();
}

void NotificationCenter::prepend(const QString &message, const QString &title, NotifType type,
                                 std::optional<QJsonObject> payload)
{
    const qint64 now = Clock::nowMsecs();
    NotificationRecord record;
    record.id = QStringLiteral("%1_%2").arg(now).arg(m_sequence++);
    record.type = type;
    // Cut as every peer's text is: the tiles lay them out, and every record is stored with each change.
    record.title = PeerText::bounded(title);
    record.message = PeerText::bounded(message);
    record.timestamp = now;
    record.payload = std::move(payload);
    m_records.prepend(std::move(record));
}

// Drops the oldest beyond the limit, stores the list, tells the bell and the operating system.
void NotificationCenter::keep()
{
    if (m_records.size() > maxRecords)
        m_records.resize(maxRecords);
    save();
    refresh();
    SystemNotificationService::instance().show();
}

void NotificationCenter::markAllRead()
{
    bool changed = false;
    for (NotificationRecord &record : m_records) {
        changed = changed || !record.read;
        record.read = true;
    }
    if (!changed)
        return;
    save();
    refresh();
}

QCoro::Task<> NotificationCenter::clearOnLogout()
{
    m_records.clear();
    if (StorageUtils::isInitialized())
        co_await StorageUtils::saveNotificationRecords(std::nullopt);
    refresh();
}

void NotificationCenter::save()
{
    if (!m_storeOpen)
        return;
    QJsonArray list;
    for (const NotificationRecord &record : m_records)
        list.append(record.toJson());
    StorageUtils::saveNotificationRecords(
        QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact)));
}

void NotificationCenter::refresh()
{
    const auto unread = std::count_if(m_records.cbegin(), m_records.cend(),
                                      [](const NotificationRecord &record) { return !record.read; });
    m_unreadCount.set(static_cast<int>(unread));
    m_version.set(m_version.value() + 1);
}
