/*
 * Turns loosely typed settings and server JSON into decisions and alert texts, keeping no state
 * between calls. Small local readers convert a figure to currency units, or give none when it
 * cannot serve as a stop. hasStopLoss(), lacksStopLossPrice() and stopLossMessage() share these
 * readers, so they agree on which stops count.
 */
#include "core/services/reminder_rules.h"

#include "core/formatting/fixed_decimals.h"
#include "core/utils/json_values.h"
#include "core/utils/money_units.h"
#include "core/utils/peer_text.h"

#include <cmath>

namespace {

// Spaces around the number are accepted, but "9.5" and an empty text give none. The range is not
// checked, so "25" passes as an hour.
std::optional<int> wholeNumber(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

std::optional<double> number(const QJsonObject &json, const QString &key)
{
    const QJsonValue value = json.value(key);
    // A figure sent as a JSON string, such as "9500", is not converted and counts as missing.
    if (!value.isDouble())
        return std::nullopt;
    return value.toDouble();
}

// Thousandths on the wire to currency units; a missing figure counts as 0.
double units(const QJsonObject &json, const QString &key)
{
    return MoneyUnits::toUnits(number(json, key).value_or(0));
}

QString stockTitle(const QJsonObject &position)
{
    return QStringLiteral("%1(%2)").arg(ReminderRules::text(position, QStringLiteral("stockName")),
                                        ReminderRules::text(position, QStringLiteral("stockCode")));
}

// The stop price in units; none when missing, not above 0, or standing for "no stop loss".
std::optional<double> stopPrice(const QJsonObject &position)
{
    const auto thousandths = number(position, QStringLiteral("stopLossPrice"));
    if (!thousandths)
        return std::nullopt;
    // Converted before the comparison, since the limit is in units: 9500 on the wire is a stop at
    // 9.5.
    const double price = MoneyUnits::toUnits(*thousandths);
    if (price <= 0 || price >= ReminderRules::noStopLossPrice)
        return std::nullopt;
    return price;
}

// The stop ratio in percent; none when missing or not above 0 (a fall of 0 % would alert on any loss).
std::optional<double> stopRatio(const QJsonObject &position)
{
    const auto ratio = number(position, QStringLiteral("stopLossRatio"));
    if (!ratio || *ratio <= 0)
        return std::nullopt;
    return ratio;
}

} // namespace

ReminderRules::TimeOfDay ReminderRules::parseTime(const QString &text, TimeOfDay fallback)
{
    const QStringList pieces = text.split(QLatin1Char(':'));
    // split() gives at least one piece even for an empty text, so at(0) is valid. With a fallback
    // of 15:30, "14" gives 14:30 and "x:45" gives 15:45.
    const int hour = wholeNumber(pieces.at(0)).value_or(fallback.hour);
    const int minute
        = pieces.size() > 1 ? wholeNumber(pieces.at(1)).value_or(fallback.minute) : fallback.minute;
    return {hour, minute};
}

bool ReminderRules::isInWindow(const QTime &now, TimeOfDay start, TimeOfDay end)
{
    // For a window from 9:00 to 15:00, minutes 540 to 900, a clock at 15:00:59 still counts as 900
    // and lies inside.
    const int current = now.hour() * 60 + now.minute();
    return current >= start.minutes() && current <= end.minutes();
}

std::optional<qint64> ReminderRules::id(const QJsonObject &json)
{
    const QJsonValue value = json.value(QStringLiteral("id"));
    if (const auto whole = JsonValues::integer(value))
        return whole;
    if (!value.isDouble() || !std::isfinite(value.toDouble()))
        return std::nullopt;
    // Cut toward zero: 12.7 gives 12 and -12.7 gives -12.
    return static_cast<qint64>(std::trunc(value.toDouble()));
}

QString ReminderRules::text(const QJsonObject &json, const QString &key)
{
    const QJsonValue value = json.value(key);
    if (value.isUndefined() || value.isNull())
        return {};
    return PeerText::bounded(JsonValues::textForm(value));
}

bool ReminderRules::lacksStopLossPrice(const QJsonObject &position)
{
    return !stopPrice(position);
}

QString ReminderRules::positionLabel(const QJsonObject &position)
{
    for (const QString &key : {QStringLiteral("stockName"), QStringLiteral("stockCode")}) {
        const QJsonValue value = position.value(key);
        // A name that is present but empty is still taken; the code is used only when the name is
        // missing or null.
        if (!value.isUndefined() && !value.isNull())
            return PeerText::bounded(JsonValues::textForm(value));
    }
    return {};
}

QString ReminderRules::unsetStopLossSummary(const QStringList &names)
{
    QString summary = QStringLiteral("%1只股票未设置止损：%2")
                          .arg(QString::number(names.size()), names.mid(0, 3).join(QStringLiteral(", ")));
    if (names.size() > 3)
        summary += QStringLiteral("等%1只").arg(names.size());
    return summary;
}

bool ReminderRules::hasStopLoss(const QJsonObject &position)
{
    return stopPrice(position) || stopRatio(position);
}

std::optional<QString> ReminderRules::stopLossMessage(const QJsonObject &position)
{
    const double price = units(position, QStringLiteral("currentPrice"));
    // A missing price reads as 0 and would otherwise lie under any stop.
    if (price <= 0)
        return std::nullopt;
    const auto stop = stopPrice(position);
    // The stop price goes first and meeting it exactly is enough, so a position that also passes
    // its ratio gets this one message.
    if (stop && price <= *stop) {
        return QStringLiteral("%1 现价 %2 元，已跌破止损价 %3 元")
            .arg(stockTitle(position), FixedDecimals::text(price, 3), FixedDecimals::text(*stop, 3));
    }
    const auto ratio = stopRatio(position);
    const double cost = units(position, QStringLiteral("averageCost"));
    // A cost above 0 is needed for the division below. Cost 10 and price 9 make a fall of 10 %,
    // which alerts at a ratio of 8; a gain makes the fall negative and cannot reach a ratio.
    if (!ratio || cost <= 0)
        return std::nullopt;
    const double fall = (cost - price) / cost * 100;
    if (fall < *ratio)
        return std::nullopt;
    return QStringLiteral("%1 较成本下跌 %2%，已达止损比例 %3%")
        .arg(stockTitle(position), FixedDecimals::text(fall, 2), FixedDecimals::text(*ratio, 2));
}

QString ReminderRules::drawdownMessage(const QString &accountName, double drawdownRate, double threshold)
{
    return QStringLiteral("账户「%1」已从最高点回撤 %2%，超过提醒阈值 %3%")
        .arg(accountName, FixedDecimals::text(drawdownRate, 2), FixedDecimals::text(threshold, 2));
}
