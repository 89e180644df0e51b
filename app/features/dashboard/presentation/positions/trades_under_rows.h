#pragma once

#include "domain/entities/trade_record.h"
#include "features/dashboard/bloc/dashboard_state.h"
#include "features/dashboard/presentation/positions/position_trades_detail.h"
#include "features/dashboard/presentation/positions/trade_records_by_stock.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

class DashboardBloc;
class QAbstractScrollArea;
class QWidget;

// The trades under the expanded rows of a stock tab (the positions and the closed positions), kept under
// each stock's code so that they follow the stock when the rows move. An expanded row asks the
// application's DashboardBloc for its stock's trades once; the tab passes the bloc's states on, and the
// answers to its own requests are taken. After a change of the account's trades
// (DashboardBloc::tradesChanged) everything read before is forgotten: the rows expanded read their trades
// again at once, the others when they next expand, and until then a row hands the k-line chart none, so
// that the chart reads them itself.
class TradesUnderRows : public QObject
{
    Q_OBJECT
public:
    // `redraw` draws the tab's rows anew, and with them the details under the expanded ones.
    TradesUnderRows(qint64 accountId, std::function<void()> redraw, QObject *parent = nullptr);

    // Once the tab sits under the root; nothing is asked for before.
    void setBloc(DashboardBloc &bloc);

    bool isExpanded(const QString &stockCode) const { return m_records.isExpanded(stockCode); }
    // Expands or collapses the stock's row and draws the rows anew; an expanded row asks for its trades
    // unless they are held or on their way.
    void toggle(const QString &stockCode);
    // Takes the answer in a trades state when this tab asked for it; true for every trades state.
    bool take(const DashboardState &state);

    // The places among `rows` (anything with a stockCode) whose rows are expanded.
    template <typename Row> QHash<int, bool> expandedRows(const QList<Row> &rows) const;

    // The detail under the stock's expanded row; `tableOf` makes the tab's table of the trades, which
    // keeps where it was scrolled (keepScrolledPlace).
    QWidget *detail(const QString &stockCode, const PositionTradesDetail::TableOf &tableOf);
    void keepScrolledPlace(QAbstractScrollArea *list, const QString &stockCode);

    // The stock's trades as read since the last change of the account's trades; none otherwise.
    std::optional<QList<TradeRecord>> trades(const QString &stockCode) const
    {
        return m_records.trades(stockCode);
    }

    bool isEmpty() const { return m_records.isEmpty(); }
    // Every row collapses; trades are asked for again on the next expansion.
    void clear() { m_records.clear(); }
    // Forgets the stocks that are no longer listed.
    void keepOnly(const QSet<QString> &stockCodes) { m_records.keepOnly(stockCodes); }

private:
    void load(const QString &stockCode);
    void onTradesChanged(qint64 accountId);

    qint64 m_accountId;
    std::function<void()> m_redraw;
    QPointer<DashboardBloc> m_bloc;
    TradeRecordsByStock m_records;
};

template <typename Row> QHash<int, bool> TradesUnderRows::expandedRows(const QList<Row> &rows) const
{
    QHash<int, bool> expanded;
    for (int row = 0; row < rows.size(); ++row) {
        if (isExpanded(rows.at(row).stockCode))
            expanded.insert(row, true);
    }
    return expanded;
}
