#pragma once

#include "domain/entities/stock_position.h"
#include "features/dashboard/bloc/dashboard_state.h"
#include "features/dashboard/presentation/positions/position_cell.h"
#include "features/dashboard/presentation/positions/position_columns.h"
#include "features/dashboard/presentation/positions/position_ordering.h"
#include "shared/widgets/table/expandable_adaptive_table.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <optional>

class DashboardBloc;
class DividendMarkers;
class LoadStateView;
class OpenerGroup;
class QLabel;
class QPushButton;
class Spinner;
class StaleHoldingsNotice;
class TableCellGestures;
class TradesUnderRows;

// The holdings tab of a stock account on the main screen: the account's positions in a sortable table,
// in the user's saved order unless a column sort is chosen, reloaded every five minutes at any hour; every
// four hours their codes are reported to the AI prediction service.
//
// The rows come from the application-wide DashboardBloc, whose states other tabs share: the page draws
// only its own account's positions, and while the bloc holds another tab's state it keeps to the newest
// positions of its account that it knows of.
//
// A row expands to the trades of its stock (TradesUnderRows: read once through the bloc, and again after a
// change of the account's trades). The code opens the outside quote chart,
// the name the k-line chart, a long press on either the stop-loss dialog, and a right click the menu of
// trades, stop-loss, chart and dividend; every dialog that saved is reported as a change of the account
// (DashboardBloc::changeSaved), which reloads the tab. A trade or a dividend takes the holding as it is
// after the account's last change (PositionsWait): while the reload after a trade is on its way the menu
// waits for it, a ring turning beside the count, and opens nothing once the tab is left. Rows kept after the
// reload after a change failed are said to be from before it, above them (StaleHoldingsNotice). Which rows carry
// the dividend marker is looked up once the rows are on screen, a few positions at a time
// (DividendMarkers), and again after a dividend was saved.
class PositionPage : public QWidget
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds defaultReloadInterval{300'000};
    static constexpr std::chrono::milliseconds defaultReportInterval{14'400'000};

    // The account's name, cash, margin, currency and fee facts are for the trade dialogs that the rows will
    // open, which name the account; a fund account's day-profit column is yesterday's.
    PositionPage(qint64 accountId, const QString &accountName, double availableCash, bool isMargin,
                 const QString &currencySymbol, bool etfFeeEnabled, bool isFund, QWidget *parent = nullptr);

    qint64 accountId() const { return m_accountId; }
    // The cash follows the statistics; a new figure must not cost the table its sort and scroll position.
    void setAvailableCash(double availableCash) { m_availableCash = availableCash; }
    double availableCash() const { return m_availableCash; }
    // The account's positions as last loaded, in display order.
    const QList<StockPosition> &positions() const { return m_positions; }

    // The painted cell of an item's row in a column, laid out in the cell's own coordinates (those of a
    // gesture's point in the cell); none for the columns of the page's own controls or an item not listed.
    std::optional<PositionCell> cellOf(int item, int column) const;

    // The gestures of the cells; tests shorten the hold of a long press.
    TableCellGestures *gestures() const { return m_gestures; }

    // A change restarts the timer; tests shorten the periods so that they never wait minutes.
    void setReloadInterval(std::chrono::milliseconds interval);
    void setReportInterval(std::chrono::milliseconds interval);
    std::chrono::milliseconds reloadInterval() const;
    std::chrono::milliseconds reportInterval() const;

private:
    QList<AdaptiveTableColumn<StockPosition>> tableColumns();
    void loadPositions();
    QCoro::Task<> readManualOrder();
    void reportPositionsToServer();

    void onStateChanged();
    void draw(const DashboardState &state);
    void drawNewestPositions();
    QList<StockPosition> ownRows(const QList<StockPosition> &rows) const;
    void showPositions(const QList<StockPosition> &rows);
    void forgetTradesNoLongerHeld(const QList<StockPosition> &rows);
    void dropRows();
    void render();
    void refreshCells();
    QWidget *buildEmptyView();
    QString toolTipAt(QPoint viewportPosition) const;

    QWidget *buildSubTable(int row);

    // Row actions.
    bool onNameLine(int item, QPoint inCell) const;
    bool onControl(int item, int column, QPoint inCell) const;
    bool answersPointer(int row, int column, QPoint inCell) const;
    void onCellTapped(int row, int column, QPoint inCell);
    void onCellLongPressed(int row, int column, QPoint inCell);
    void showContextMenu(int row, int column, QPoint inCell, QPoint globalPosition);
    QCoro::Task<> openTrade(StockPosition position, int tradeType);
    // The row's holding as it is after the account's last change; none, said, when it cannot be known or
    // is no more, or when the user left the tab meanwhile. Runs within an opening of m_openers.
    QCoro::Task<std::optional<StockPosition>> holdingNow(StockPosition position, QString whenGone);
    // A dialog saved a change of the account's data: reported, and the tab reloads.
    void reportChange();
    void showError(const QString &message);
    void showWaitRing(bool waiting);
    QCoro::Task<> openDividend(StockPosition position);
    QCoro::Task<> openStopLoss(StockPosition position);
    QCoro::Task<> openKLineChart(StockPosition position);
    QCoro::Task<> openPrediction(StockPosition position);
    QCoro::Task<> openQuoteChart(StockPosition position);

    // The user's own order.
    QCoro::Task<> showPositionSortOrderDialog();
    void applySavedOrder(const QStringList &codes, bool stored);

    qint64 m_accountId;
    QString m_accountName;
    double m_availableCash;
    bool m_isMargin;
    QString m_currencySymbol;
    bool m_etfFeeEnabled;
    bool m_isFund;
    QPointer<DashboardBloc> m_bloc;
    PositionColumns m_columns;
    PositionOrdering m_ordering;
    ExpandableAdaptiveTable<StockPosition> *m_table;
    LoadStateView *m_state;
    StaleHoldingsNotice *m_stale;
    QWidget *m_toolbar;
    QLabel *m_count;
    QPushButton *m_orderButton;
    TableCellGestures *m_gestures;
    TradesUnderRows *m_trades;
    DividendMarkers *m_dividends;
    // The row menu's openings: one at a time, each waiting for the holdings after the last change.
    OpenerGroup *m_openers;
    Spinner *m_waitRing = nullptr;

    // As the server sent them, and in display order.
    QList<StockPosition> m_loadedRows;
    QList<StockPosition> m_positions;
    bool m_positionsKnown = false;
    bool m_showingRows = false;
    bool m_loadPending = false;
    bool m_readingOrder = false;
    // The markers are read once, for the first rows the page shows, and again after a dividend.
    bool m_dividendsWanted = true;

    QTimer m_refreshTimer;
    QTimer m_reportTimer;
};
