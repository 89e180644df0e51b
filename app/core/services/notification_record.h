#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// The kind of an in-app notification, stored by its name.
enum class NotifType { review, stopLoss, drawdown, system };

// One in-app notification of the bell's list. Only `read` changes after creation.
struct NotificationRecord
{
    QString id;
    NotifType type = NotifType::system;
    QString title;
    QString message;
    qint64 timestamp = 0;
    bool read = false;
    // Extra data for a tap action, e.g. {"route": "ai_prediction", "stockCode": ...}.
    std::optional<QJsonObject> payload;

    static QString typeName(NotifType type);
    // "review", "stopLoss" and "drawdown" give their kind; anything else is a system notification.
    static NotifType typeFromName(const QString &name);

    // Lenient: what is missing or of another kind reads as empty, 0, unread or system, so that a
    // list written by another version still loads.
    static NotificationRecord fromJson(const QJsonObject &json);
    QJsonObject toJson() const;

    bool operator==(const NotificationRecord &) const = default;
};
