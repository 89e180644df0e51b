/*
 * Converts notification records to JSON objects and back. Reading is lenient: a missing or
 * mistyped field falls back to a default instead of rejecting the record, so callers get no error
 * and must check beforehand that they hold an object. Both directions share the key names and type
 * names, which have to stay in step for stored records to survive a round trip.
 */
#include "core/services/notification_record.h"

#include "core/utils/json_values.h"

#include <cmath>

namespace {

QString lenientText(const QJsonValue &value)
{
    if (value.isUndefined() || value.isNull())
        return {};
    return JsonValues::textForm(value);
}

qint64 truncatedNumber(const QJsonValue &value)
{
    // Tried first because a double holds whole numbers exactly only up to 2^53.
    if (const auto whole = JsonValues::integer(value))
        return *whole;
    if (!value.isDouble() || !std::isfinite(value.toDouble()))
        return 0;
    // Cuts toward zero: 12.9 gives 12 and -12.9 gives -12.
    return static_cast<qint64>(std::trunc(value.toDouble()));
}

} // namespace

QString NotificationRecord::typeName(NotifType type)
{
    switch (type) {
    case NotifType::review:
        return QStringLiteral("review");
    case NotifType::stopLoss:
        return QStringLiteral("stopLoss");
    case NotifType::drawdown:
        return QStringLiteral("drawdown");
    case NotifType::system:
        return QStringLiteral("system");
    }
    return QStringLiteral("system");
}

NotifType NotificationRecord::typeFromName(const QString &name)
{
    if (name == QLatin1String("review"))
        return NotifType::review;
    if (name == QLatin1String("stopLoss"))
        return NotifType::stopLoss;
    if (name == QLatin1String("drawdown"))
        return NotifType::drawdown;
    // An unknown name becomes system, and is written back as "system" at the next save.
    return NotifType::system;
}

NotificationRecord NotificationRecord::fromJson(const QJsonObject &json)
{
    NotificationRecord record;
    record.id = lenientText(json.value(QStringLiteral("id")));
    const QJsonValue type = json.value(QStringLiteral("type"));
    record.type = type.isString() ? typeFromName(type.toString()) : NotifType::system;
    record.title = lenientText(json.value(QStringLiteral("title")));
    record.message = lenientText(json.value(QStringLiteral("message")));
    record.timestamp = truncatedNumber(json.value(QStringLiteral("timestamp")));
    const QJsonValue read = json.value(QStringLiteral("read"));
    // Only a JSON true counts; 1 or "true" leaves the record unread.
    record.read = read.isBool() && read.toBool();
    const QJsonValue payload = json.value(QStringLiteral("payload"));
    if (payload.isObject())
        record.payload = payload.toObject();
    return record;
}

QJsonObject NotificationRecord::toJson() const
{
    QJsonObject json{{QStringLiteral("id"), id},
                     {QStringLiteral("type"), typeName(type)},
                     {QStringLiteral("title"), title},
                     {QStringLiteral("message"), message},
                     {QStringLiteral("timestamp"), timestamp},
                     {QStringLiteral("read"), read}};
    // Without a payload the key is left out, which fromJson() reads back as none; an empty object
    // is kept.
    if (payload)
        json.insert(QStringLiteral("payload"), *payload);
    return json;
}
