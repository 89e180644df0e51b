#pragma once

#include "domain/entities/stock_position.h"
#include "domain/entities/trade_record.h"
#include "features/kline/domain/kline_chart_state.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>

class KLineChartLoader;
class KLinePeriodToolbar;
class KLinePositionPanel;
class KLinePriceArea;
class KLineTradeList;
class KLineVolumeArea;
class LoadStateView;

// The k-line chart of one held stock or fund with the position's figures and the user's trades in it:
// title bar, position panel, period toolbar, price and volume areas and the trade list. It keeps every
// key to itself (Escape does not close it); a click outside it or its close button does.
class StockChartDialog : public QWidget
{
    Q_OBJECT
public:
    struct Arguments
    {
        QString stockCode;
        QString stockName;
        qint64 accountId = 0;
        // The trades the opener holds, in the chart's units (currency, the day as yyyymmdd).
        std::optional<QList<TradeRecord>> trades;
        // None when opened for a closed position; the newest told (setPosition) once the dialog is open.
        std::optional<StockPosition> position;
    };

    explicit StockChartDialog(Arguments arguments, QWidget *parent = nullptr);
    ~StockChartDialog() override;

    // 1000 x 800 in a window larger than that, else 95 % of its width and 88 % of its height.
    static QSize sizeFor(QSize window);
    // Completes when the dialog is closed: true when trades were imported while it was open. `opened` is
    // given the dialog before it shows, for an opener that keeps it up to date (setPosition).
    static QCoro::Task<bool> open(QWidget *context, Arguments arguments,
                                  std::function<void(StockChartDialog &)> opened = {});

    const Arguments &arguments() const { return m_arguments; }
    const KLineChartState &state() const { return m_state; }
    KLineChartLoader *loader() const { return m_loader; }
    // How often the chart part was rebuilt; gestures within one frame give one rebuild.
    int rebuildCount() const { return m_rebuilds; }
    // The first-buy day the user set in this dialog, local midnight in epoch milliseconds (0 = none).
    qint64 firstBuyOverride() const { return m_firstBuyOverride; }
    // The position as it is now, after a change of the holding while the dialog is open (none: the stock is
    // no longer held): the panel shows it.
    void setPosition(std::optional<StockPosition> position);
    // A line of the opener's about the holding the panel shows (that it is out of date, while it is), under
    // the panel; the dialog takes it.
    void addPositionNote(QWidget *note);

signals:
    // Trades of the stock were imported into the account.
    void tradesImported();

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildTitleBar();
    QWidget *buildLoadingPage();
    QWidget *buildChartPage();
    void showLoadState();
    void takeData();
    void takeTradesAnew();
    void takeTrades(const QList<TradeRecord> &added);
    void showTradeReading();
    void showFigures();
    void scheduleRebuild();
    void rebuildChart();
    void switchPeriod(KLinePeriod period);
    void resetView();
    void closeDialog();
    QCoro::Task<> editFirstBuyTime();
    QCoro::Task<> openTradeImport();

    Arguments m_arguments;
    KLineChartState m_state;
    KLineChartLoader *m_loader;
    qint64 m_firstBuyOverride = 0;
    bool m_rebuildPending = false;
    int m_rebuilds = 0;

    LoadStateView *m_body = nullptr;
    QWidget *m_chartPage = nullptr;
    KLinePositionPanel *m_panel = nullptr;
    KLinePeriodToolbar *m_toolbar = nullptr;
    KLinePriceArea *m_priceArea = nullptr;
    KLineVolumeArea *m_volumeArea = nullptr;
    KLineTradeList *m_tradeList = nullptr;
};
