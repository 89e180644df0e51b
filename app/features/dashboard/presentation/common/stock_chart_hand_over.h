#pragma once

#include "domain/entities/stock_position.h"
#include "domain/entities/trade_record.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <optional>

class DashboardBloc;
class QWidget;

// Where the rows of the stock tabs hand a stock over to the k-line chart and to the AI prediction.
class StockChartHandOver
{
public:
    struct KLineChart
    {
        QString stockCode;
        QString stockName;
        qint64 accountId = 0;
        // The trades the row has loaded; none when it has not.
        std::optional<QList<TradeRecord>> trades;
        std::optional<StockPosition> position;
        // Where the account's positions load: the chart's holding follows each newer list while it is open
        // (a trade recorded just before the chart opened is in the reload after it), and says when that list
        // is from before a change whose reload failed (StaleHoldingsNotice). None keeps the position as handed
        // over.
        DashboardBloc *positions = nullptr;
    };

    // Completes when the chart is closed: true when trades of the account were imported from it.
    static QCoro::Task<bool> openKLineChart(QWidget *context, KLineChart chart);
    // `market` as the AI service names it ("a", "us", "hk", "etf", "fund").
    static QCoro::Task<> openAiPrediction(QWidget *context, QString market, QString stockCode,
                                          QString stockName);
};
