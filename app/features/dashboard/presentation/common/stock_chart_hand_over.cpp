#include "features/dashboard/presentation/common/stock_chart_hand_over.h"

#include "features/ai_prediction/presentation/ai_prediction_helper.h"
#include "features/kline/data/kline_trade_rows.h"
#include "features/kline/presentation/stock_chart_dialog.h"

QCoro::Task<bool> StockChartHandOver::openKLineChart(QWidget *context, KLineChart chart)
{
    std::optional<QList<TradeRecord>> trades;
    if (chart.trades)
        trades = KLineTradeRows::fromPositionTab(*chart.trades);
    // Made before it is awaited: g++ 12 destroys the temporaries of a co_await's expression twice.
    QCoro::Task<bool> showing = StockChartDialog::open(
        context, {chart.stockCode, chart.stockName, chart.accountId, std::move(trades), std::move(chart.position)});
    const bool imported = co_await std::move(showing);
    co_return imported;
}

QCoro::Task<> StockChartHandOver::openAiPrediction(QWidget *context, QString market, QString stockCode,
                                                   QString stockName)
{
    co_await AiPredictionHelper::checkAndOpen(context, std::move(market), std::move(stockCode), std::move(stockName));
}
