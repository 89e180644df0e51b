#pragma once

#include "domain/entities/stock_position.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <chrono>

// The report of the held codes to the AI prediction service (POST /positions/report), which the positions
// tab sends every four hours so that the service can prepare forecasts of them. The reply is not read,
// and a failure is dropped: the next report follows anyway.
class PositionReport
{
public:
    static constexpr std::chrono::milliseconds timeout{10'000};

    // {"positions": [{"symbol", "market"}, ...]} in the rows' order; a row without a code is left out.
    static QJsonObject body(const QList<StockPosition> &positions);
    // The code as the service names it: a US ticker keeps its letters, any other code keeps its digits
    // (which drops exchange marks such as "sh" or ".HK"), and a code that would lose everything stays whole.
    static QString symbolOf(const QString &stockCode);
    static QString marketOf(const QString &stockCode);

    // To the configured service, with its bearer token; nothing is sent while either is missing.
    static QCoro::Task<> send(QList<StockPosition> positions);
};
