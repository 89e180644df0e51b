#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

// Reads a periodic investment plan as the journal server keeps it. The server's values are loosely
// typed (a day may come as 15 or "15", an amount as a number or a text), so every value is read with
// one of two forgiving rules and a reader never fails.
class DipPlanRecord
{
public:
    static constexpr double defaultFeeRate = 0.12;

    // A number's whole part; a text written as a whole number in decimal digits; else 0.
    static qint64 wholeNumber(const QJsonValue &value);
    // A number as it is; a text that is a decimal number; else 0.
    static double decimal(const QJsonValue &value);
    // The value as text: empty when missing or null.
    static QString text(const QJsonValue &value);

    static qint64 id(const QJsonObject &plan);
    // "week" when missing.
    static QString cycleType(const QJsonObject &plan);
    // The day within the cycle, 1 when it is not a whole number.
    static int executeDay(const QJsonObject &plan);
    // Only a number counts; none for anything else or a day not above 0.
    static std::optional<qint64> nextPayDate(const QJsonObject &plan);
    // The amount of a period in yuan with two decimals, empty when there is none above 0.
    static QString amountText(const QJsonObject &plan);
    // The plan's own buy fee rate in percent when above 0, else the default.
    static double feeRate(const std::optional<QJsonObject> &plan);
    static bool isPaused(const QJsonObject &plan);
    // Only the state 0 counts as running in the totals (a missing state reads 0).
    static bool isRunning(const QJsonObject &plan);
    // In yuan.
    static double planAmount(const QJsonObject &plan);
    static double totalAmount(const QJsonObject &plan);
};
