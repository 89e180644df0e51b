#pragma once

#include "app_simple/services/api_service.h"
#include "domain/entities/account.h"
#include "domain/entities/stock_position.h"
#include "features/dashboard/bloc/dashboard_state.h"
#include "features/dashboard/presentation/fund_positions/fund_position_cell.h"
#include "features/dashboard/presentation/fund_positions/fund_position_ordering.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

class DashboardBloc;
class FundTradeRows;
class LoadStateView;
class OpenerGroup;
class QLabel;
class QPushButton;
class Spinner;
class StaleHoldingsNotice;
class TableCellGestures;
template<typename T>
class FluentTable;

// The first tab of an off-exchange fund account: the funds it holds in a fourteen-column table,
// sortable by any data column or kept in the user's own order (stored per user and account). A row
// expands to the fund's trades and a link to its NAV chart; the name opens the fund's detail page,
// the hold days a picker of the first buy date, and a right click the menu of "加仓", "减仓" and "定投".
//
// The rows come from the application-wide DashboardBloc: only this account's positions states are
// drawn, and another tab's state leaves the tab as it is. The tab reloads at its start, on a pull, on
// the "重试" of a failed load, and after every first-buy change, detail page and menu action; it has no
// timer. Each of those that may have changed the account's data on the server is reported to the bloc
// (DashboardBloc::changeSaved), which reloads the tab. "减仓" offers the holdings as they are after the
// account's last change (PositionsWait): while the reload after a trade is on its way it waits for it, a
// ring turning beside the count, and opens nothing once the tab or its account is left. Rows kept after the
// reload after a change failed are said to be from before it, above them (StaleHoldingsNotice).
// A fund without a first buy time takes its hold days from its trades: those of the rows in view are read,
// a few at a time, and the days say "--" until then. After a change of the account's trades
// (DashboardBloc::tradesChanged, from this tab or any other part of the main screen) the trades under the
// expanded rows are read again at once, and those of the funds whose holding the reload shows changed when
// they are next in view.
class FundPositionPage : public QWidget
{
    Q_OBJECT
public:
    static constexpr int pullPause = 300;

    FundPositionPage(qint64 accountId, QString accountName, ApiService api, QWidget *parent = nullptr);

    qint64 accountId() const { return m_accountId; }
    // The same tab for another account: trades, expansions, sort and saved order start over, and the
    // trade settings of the last account are dropped.
    void setAccount(qint64 accountId, QString accountName);
    // The account as the account list last delivered it. The fund trade dialog of the row menu applies
    // its fee settings (its subscription rate, no fee for class C, its redemption tiers); without them it
    // would record the dialog's default fees. An account of another id is not taken.
    void setTradeAccount(const std::optional<Account> &account);

    // The positions in display order.
    const QList<StockPosition> &shownPositions() const { return m_shown; }
    const FundPositionOrdering &ordering() const { return m_ordering; }
    FundTradeRows *tradeRows() const { return m_trades; }
    FluentTable<StockPosition> *table() const { return m_table; }
    bool isExpanded(const QString &code) const { return m_expanded.contains(code); }
    QString holdDaysText(const StockPosition &position) const;
    // The painted cell of an item's row in a data column, laid out in the cell's own coordinates (those of
    // a gesture's point in the cell); none for the expand column or an item not listed.
    std::optional<FundPositionCell> cellOf(int item, int column) const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void loadPositions();
    void onStateChanged();
    void draw(const DashboardState &state);
    void takePositions(const QList<StockPosition> &positions);
    // The funds whose trades a trade may have changed: those held before and after whose holding differs.
    static QSet<QString> changedFunds(const QList<StockPosition> &before, const QList<StockPosition> &after);
    void readRowsInViewSoon();
    // The items of the rows in view, top to bottom; none while the rows are not shown.
    QList<int> itemsInView() const;
    // The funds of these items whose hold days can come only from their trades.
    QStringList holdDaysFromTrades(const QList<int> &items) const;
    void onTradeRowsChanged(const QString &code);
    void onTradesChanged(qint64 accountId);
    QCoro::Task<> loadManualSortOrder();
    void render();
    void showRowsOrEmpty();

    QWidget *buildBody();
    QWidget *buildEmptyHint();
    void setUpTable();
    bool onExpandSign(int column, QPoint inCell) const;
    QString toolTipAt(QPoint viewportPosition) const;
    QWidget *buildDetail(int row);
    QCoro::Task<> pullRefresh();
    void toggleExpand(const QString &code);
    void onCellTapped(int row, int column, QPoint inCell);
    bool answersPointer(int row, int column, QPoint inCell) const;
    void showContextMenu(int row, QPoint globalPosition);

    QCoro::Task<> showPositionSortOrderDialog();
    QCoro::Task<> changeBuyTime(StockPosition position);
    QCoro::Task<> openFundDetail(QString code, QString name);
    QWidget *fundDetailPage(const QString &code, const QString &name) const;
    QCoro::Task<> showNavChart(StockPosition position);
    QCoro::Task<> openFundTrade(StockPosition position, int tradeType);
    QCoro::Task<> openPlans(StockPosition position);
    // A saved trade or first-buy day, or a closed plan list or detail page (both save as they go and say
    // nothing): the account's data may differ now. Reported, and the tab reloads.
    void reportChange();
    void showWaitRing(bool waiting);

    qint64 m_accountId;
    QString m_accountName;
    std::optional<Account> m_tradeAccount;
    ApiService m_api;
    QPointer<DashboardBloc> m_bloc;
    FundPositionOrdering m_ordering;
    FundTradeRows *m_trades;
    QSet<QString> m_expanded;
    QHash<QString, qint64> m_firstBuyOverrides;
    bool m_readingOrder = false;
    bool m_readingRowsSoon = false;

    // The account's latest positions as the server sent them, and in display order.
    QList<StockPosition> m_loaded;
    QList<StockPosition> m_shown;

    // The row menu's openings: one at a time, a redemption waiting for the holdings after the last change.
    OpenerGroup *m_openers;
    Spinner *m_waitRing = nullptr;
    LoadStateView *m_state;
    StaleHoldingsNotice *m_stale;
    QLabel *m_count;
    QPushButton *m_orderButton;
    FluentTable<StockPosition> *m_table;
    TableCellGestures *m_gestures;
};
