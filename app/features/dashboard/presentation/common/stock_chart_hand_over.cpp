#include "features/dashboard/presentation/common/stock_chart_hand_over.h"

#include "features/ai_prediction/presentation/ai_prediction_helper.h"
#include "features/dashboard/bloc/dashboard_bloc.h"
#include "features/dashboard/presentation/common/stale_holdings_notice.h"
#include "features/kline/data/kline_trade_rows.h"
#include "features/kline/presentation/stock_chart_dialog.h"

namespace {

// The stock's position in the account's newest positions list; none when the account holds it no more.
std::optional<StockPosition> heldIn(const QList<StockPosition> &positions, qint64 accountId, const QString &code)
{
    for (const StockPosition &position : positions) {
        if (position.accountId == accountId && position.stockCode == code)
            return position;
    }
    return std::nullopt;
}

// Each positions load of the account that ends while the chart is open tells it the holding in the newest
// list (a failed load leaves that list as it was, and the note under the holding says when it is from before a
// change). The connection goes with the chart or the bloc.
void followHolding(StockChartDialog &chart, DashboardBloc &bloc)
{
    const qint64 accountId = chart.arguments().accountId;
    const QString code = chart.arguments().stockCode;
    auto *stale = new StaleHoldingsNotice;
    stale->follow(bloc, accountId);
    chart.addPositionNote(stale);
    QObject::connect(&bloc, &DashboardBloc::positionsSettled, &chart,
                     [&chart, &bloc, accountId, code](qint64 settled) {
                         if (settled != accountId)
                             return;
                         if (const auto newest = bloc.latestState<PositionsLoaded>(accountId))
                             chart.setPosition(heldIn(newest->positions, accountId, code));
                     });
}

} // namespace

QCoro::Task<bool> StockChartHandOver::openKLineChart(QWidget *context, KLineChart chart)
{
    std::optional<QList<TradeRecord>> trades;
    if (chart.trades)
        trades = KLineTradeRows::fromPositionTab(*chart.trades);
    std::function<void(StockChartDialog &)> opened;
    if (chart.positions && chart.position) {
        // Called before open() first waits, while the bloc the tab handed over is there.
        opened = [bloc = chart.positions](StockChartDialog &dialog) { followHolding(dialog, *bloc); };
    }
    // Made before it is awaited: g++ 12 destroys the temporaries of a co_await's expression twice.
    QCoro::Task<bool> showing = StockChartDialog::open(
        context, {chart.stockCode, chart.stockName, chart.accountId, std::move(trades), std::move(chart.position)},
        std::move(opened));
    const bool imported = co_await std::move(showing);
    co_return imported;
}

QCoro::Task<> StockChartHandOver::openAiPrediction(QWidget *context, QString market, QString stockCode,
                                                   QString stockName)
{
    co_await AiPredictionHelper::checkAndOpen(context, std::move(market), std::move(stockCode), std::move(stockName));
}
