#pragma once

#include <QJsonValue>
#include <QString>
#include <QTime>

#include <optional>
#include <span>

// The ten settings kept on the journal server, in the order they are sent, with the kind of value
// each holds and the values it may take. A pulled value outside them is ignored as an unreadable one
// is: the reminder service would read it as its default, or wait for a time that never comes. The
// settings page checks what is typed or picked against the same ranges.
class SyncedSettings
{
public:
    enum class Kind { Text, Integer, Boolean, Real };

    struct Setting
    {
        const char *member;
        Kind kind;
        // Whether a value already of the setting's kind is one it may take; null for any.
        bool (*inRange)(const QJsonValue &value);
    };

    static constexpr qint64 maxStopLossDailyLimit = 9999;

    static std::span<const Setting> all();
    // None for a member that is not one of the ten.
    static const Setting *find(const QString &member);
    // Of the setting's kind and within its range.
    static bool accepts(const Setting &setting, const QJsonValue &value);

    // 0 (no limit) up to the maximum.
    static bool isStopLossDailyLimit(qint64 limit);
    // Strictly between 0 and 100, with at most two decimals: the page shows it with two.
    static bool isDrawdownPercent(double percent);
    // "HH:mm", or "H:m" as older versions stored it: hour 0 to 23, minute 0 to 59.
    static std::optional<QTime> timeOfDay(const QString &text);
    // A window some check can fall in: it starts before it ends.
    static bool isStopLossWindow(QTime start, QTime end);
};
