#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QTime>

#include <optional>

// What the reminder service reads from its settings and from the server's accounts and positions,
// and the texts it reminds with. Prices on the wire are thousandths of a currency unit.
class ReminderRules
{
public:
    struct TimeOfDay
    {
        int hour = 0;
        int minute = 0;

        int minutes() const { return hour * 60 + minute; }
        bool operator==(const TimeOfDay &) const = default;
    };

    // Stop prices at or above this many units stand for "no stop loss".
    static constexpr double noStopLossPrice = 999999;

    // "HH:mm"; a piece that is not a whole number, or a missing minute, takes the fallback's.
    static TimeOfDay parseTime(const QString &text, TimeOfDay fallback);
    // Both ends belong to the window; a start after the end gives an empty window. Seconds do not count.
    static bool isInWindow(const QTime &now, TimeOfDay start, TimeOfDay end);

    // The member "id", any number truncated to a whole number.
    static std::optional<qint64> id(const QJsonObject &json);
    // The text of a member, empty when it is missing or null; cut as a peer's text is (PeerText), since
    // every one is shown in an alert.
    static QString text(const QJsonObject &json, const QString &key);

    // No stop price, or one of 0 or less or of the "none" value; the stop ratio plays no part.
    static bool lacksStopLossPrice(const QJsonObject &position);
    // The stock's name, else its code, else empty; cut as text() is.
    static QString positionLabel(const QJsonObject &position);
    // "5只股票未设置止损：A, B, C等5只"
    static QString unsetStopLossSummary(const QStringList &names);

    // Whether the position has a stop price or ratio to watch: a stop price of 0 or less or of the
    // "none" value, and a ratio of 0 or less, count as absent.
    static bool hasStopLoss(const QJsonObject &position);
    // The alert of a position whose price has reached its stop price or fallen by its stop ratio
    // from the cost; none when neither applies or the position has no price.
    static std::optional<QString> stopLossMessage(const QJsonObject &position);
    static QString drawdownMessage(const QString &accountName, double drawdownRate, double threshold);
};
