#pragma once

#include "domain/entities/stock_position.h"
#include "features/ai_prediction/data/ai_prediction_client.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

// The report of the held codes to the AI prediction service (POST /positions/report), which the positions
// tab sends every four hours so that the service can prepare forecasts of them. The reply is not read,
// and a failure is dropped: the next report follows anyway.
class PositionReport
{
public:
    // The rows of the report in the positions' order; a row without a code is left out.
    static QList<AiPredictionClient::HeldSymbol> heldSymbols(const QList<StockPosition> &positions);
    // The code as the service names it: a US ticker keeps its letters, any other code keeps its digits
    // (which drops exchange marks such as "sh" or ".HK"), and a code that would lose everything stays whole.
    static QString symbolOf(const QString &stockCode);
    static QString marketOf(const QString &stockCode);

    // To the configured service (AiPredictionClient); nothing is sent while it is not configured.
    static QCoro::Task<> send(QList<StockPosition> positions);
};
