#pragma once

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// What the review diary's tab and dialog show beside a stock's plan: its buy indicators, with the
// impulse mark apart.
class ReviewMarks
{
public:
    static const QString impulseIndicator;

    // A name of six characters or more is cut to its first five.
    static QString shortName(const QString &indicator);
    // Each position's `stockCode` (empty when absent) to whether its `impulseBuy` is the integer 1.
    static QMap<QString, bool> impulseFlags(const QList<QJsonObject> &positions);
    // The impulse mark shows when the indicators hold it or the position was flagged.
    static bool showsImpulse(const QStringList &indicators, bool flagged);
    // The indicators other than the impulse mark, in their order.
    static QStringList plainIndicators(const QStringList &indicators);
};
