/*
 * Judges whether a JSON value may stand for a synchronised setting. A constant table pairs each
 * member name with a kind and, where the kind alone is too loose, a range check. A caller looks up
 * an entry and hands it back with the value; the kind is tested first, then the range. The time,
 * drawdown and daily limit rules are public functions that the table's checks call too, so each
 * rule has one definition.
 */
#include "core/services/synced_settings.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace {

// Stands for "not a whole number" when passed to toInteger() as its default. A setting holding
// exactly this number would be refused as well.
constexpr qint64 kSyncedNotWhole = std::numeric_limits<qint64>::min();

// A name this version does not know reads as the default theme, and is kept so that the installation
// that chose it finds it again. Anchored at the very end, as every pattern here: "$" would also match
// before a final line break, and "dark\n" would be stored.
bool syncedThemeNameFits(const QJsonValue &value)
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_]{1,32}")));
    return pattern.match(value.toString()).hasMatch();
}

bool syncedColourFits(const QJsonValue &value)
{
    const qint64 colour = value.toInteger();
    return colour >= 0 && colour <= 0xFFFFFFFFLL;
}

bool syncedTimeFits(const QJsonValue &value)
{
    return SyncedSettings::timeOfDay(value.toString()).has_value();
}

bool syncedDrawdownFits(const QJsonValue &value)
{
    return SyncedSettings::isDrawdownPercent(value.toDouble());
}

bool syncedDailyLimitFits(const QJsonValue &value)
{
    return SyncedSettings::isStopLossDailyLimit(value.toInteger());
}

using SyncedKind = SyncedSettings::Kind;

const SyncedSettings::Setting kSyncedSettingTable[] = {
    {"home_theme", SyncedKind::Text, syncedThemeNameFits},
    {"home_theme_color", SyncedKind::Integer, syncedColourFits},
    {"close_to_tray", SyncedKind::Boolean, nullptr},
    {"review_reminder_enabled", SyncedKind::Boolean, nullptr},
    {"review_reminder_time", SyncedKind::Text, syncedTimeFits},
    {"unset_stop_loss_reminder_enabled", SyncedKind::Boolean, nullptr},
    {"account_drawdown_pct", SyncedKind::Real, syncedDrawdownFits},
    {"stop_loss_time_start", SyncedKind::Text, syncedTimeFits},
    {"stop_loss_time_end", SyncedKind::Text, syncedTimeFits},
    {"stop_loss_daily_limit", SyncedKind::Integer, syncedDailyLimitFits},
};

bool isOfSyncedKind(const QJsonValue &value, SyncedKind kind)
{
    switch (kind) {
    case SyncedKind::Text:
        return value.isString();
    case SyncedKind::Integer:
        // JSON has one number type, so 3.0 passes as an integer, while 3.5 makes toInteger()
        // return the sentinel.
        return value.isDouble() && value.toInteger(kSyncedNotWhole) != kSyncedNotWhole;
    case SyncedKind::Real:
        return value.isDouble();
    case SyncedKind::Boolean:
        return value.isBool();
    }
    return false;
}

} // namespace

std::span<const SyncedSettings::Setting> SyncedSettings::all()
{
    return kSyncedSettingTable;
}

const SyncedSettings::Setting *SyncedSettings::find(const QString &member)
{
    for (const Setting &setting : kSyncedSettingTable) {
        if (member == QLatin1String(setting.member))
            return &setting;
    }
    return nullptr;
}

bool SyncedSettings::accepts(const Setting &setting, const QJsonValue &value)
{
    // The kind must come first: the range checks convert with defaults, and a text read by
    // toInteger() gives 0, which the daily limit would accept.
    return isOfSyncedKind(value, setting.kind) && (!setting.inRange || setting.inRange(value));
}

bool SyncedSettings::isStopLossDailyLimit(qint64 limit)
{
    return limit >= 0 && limit <= maxStopLossDailyLimit;
}

bool SyncedSettings::isDrawdownPercent(double percent)
{
    // Written as a negation so that NaN, which fails both comparisons, is refused too.
    if (!(percent > 0 && percent < 100))
        return false;
    const double hundredths = percent * 100;
    // The tolerance absorbs binary rounding: 12.34 lands within it of 1234, while 12.345 gives
    // about 1234.5 and is refused.
    return std::abs(hundredths - std::round(hundredths)) < 1e-6;
}

std::optional<QTime> SyncedSettings::timeOfDay(const QString &text)
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("([0-9]{1,2}):([0-9]{1,2})")));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    // The pattern limits only the digits: "24:00" and "9:75" match it and are turned away by
    // isValid().
    const QTime time(match.captured(1).toInt(), match.captured(2).toInt());
    return time.isValid() ? std::optional<QTime>(time) : std::nullopt;
}

bool SyncedSettings::isStopLossWindow(QTime start, QTime end)
{
    // Equal times are refused, and so is a window across midnight such as 22:00 to 06:00.
    return start < end;
}
