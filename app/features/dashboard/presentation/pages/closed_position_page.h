#pragma once

#include "domain/entities/closed_position.h"
#include "features/dashboard/bloc/dashboard_state.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QWidget>

class DashboardBloc;
class DashboardBlocLink;
class LoadStateView;
class QButtonGroup;
class QLabel;
class SearchBox;
class TableCellGestures;
class TradesUnderRows;
template<typename T>
class ExpandableAdaptiveTable;

// The tab of a stock account's closed positions: every stock bought and sold down to nothing, with its
// realised profit and rate, the current price, when it was opened and closed, the conditions recorded
// with its trades and its remark; filtered by profit or loss and searched by code or name. A row
// expands to the trades of its stock (TradesUnderRows, as in the positions tab); the code opens the
// outside quote chart and the name the k-line chart, where trades may be imported: that reloads the list
// and is reported as a change of the account.
class ClosedPositionPage : public QWidget
{
    Q_OBJECT
public:
    enum Filter { NoFilter, Profitable, Losing };

    explicit ClosedPositionPage(qint64 accountId, QWidget *parent = nullptr);

    // The rows on screen after search and filter.
    const QList<ClosedPosition> &shownRows() const { return m_shown; }
    Filter filter() const { return m_filter; }
    TableCellGestures *gestures() const { return m_gestures; }

    static QString rateText(const ClosedPosition &row);

private:
    void start(DashboardBloc &bloc);
    void onState();
    void draw(const DashboardState &state);
    void useList(const QList<ClosedPosition> &rows);
    void dropRows();
    void showNoRows();
    QWidget *buildEmptyView();
    void showRows();
    void setFilter(Filter filter);
    QWidget *buildFilterBar();
    QWidget *expandButton(const ClosedPosition &row);
    QWidget *buildSubTable(int row);
    void onCellTapped(int row, int column);
    QCoro::Task<> openKLineChart(ClosedPosition position);
    QString toolTipAt(QPoint viewportPosition) const;

    qint64 m_accountId;
    DashboardBlocLink *m_link;
    SearchBox *m_search;
    QButtonGroup *m_chips;
    ExpandableAdaptiveTable<ClosedPosition> *m_table;
    LoadStateView *m_state;
    TableCellGestures *m_gestures;
    Filter m_filter = NoFilter;
    QList<ClosedPosition> m_remembered;
    std::optional<QList<ClosedPosition>> m_chosen;
    QList<ClosedPosition> m_shown;
    TradesUnderRows *m_trades;
};
