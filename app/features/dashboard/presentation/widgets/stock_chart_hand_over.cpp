/*
 * Opens a stock's chart page or its AI prediction on behalf of a widget. Both methods are
 * coroutines that take their data by value, so it lives in the coroutine frame while the opening
 * call is awaited.
 */
#include "features/dashboard/presentation/widgets/stock_chart_hand_over.h"

#include "features/ai_prediction/presentation/ai_prediction_helper.h"
#include "shared/widgets/placeholder_page.h"
#include "shared/widgets/push_page_or_dialog.h"

#include <QVariant>

QCoro::Task<> StockChartHandOver::openKLineChart(QWidget *context, KLineChart chart)
{
    auto *page = new PlaceholderPage(QStringLiteral("StockChartDialog"));
    page->setProperty("stockCode", chart.stockCode);
    page->setProperty("stockName", chart.stockName);
    page->setProperty("accountId", chart.accountId);
    // No trade list and an empty one stay distinct: the first leaves the property unset, the
    // second gives 0.
    page->setProperty("tradeCount", chart.trades ? QVariant(chart.trades->size()) : QVariant());
    page->setProperty("positionId", chart.position ? QVariant(chart.position->id) : QVariant());
    co_await pushPageOrDialog(context, page);
}

QCoro::Task<> StockChartHandOver::openAiPrediction(QWidget *context, QString market, QString stockCode,
                                                   QString stockName)
{
    co_await AiPredictionHelper::checkAndOpen(context, std::move(market), std::move(stockCode), std::move(stockName));
}
