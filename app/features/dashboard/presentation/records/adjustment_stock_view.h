#pragma once

#include "domain/entities/position_adjustment.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QWidget>

class DashboardBloc;
class DashboardBlocLink;
class LoadStateView;
class QLabel;
class SearchBox;
template<typename T>
class AdaptiveTable;

// The trade records of a stock account: every buy and sell with price, quantity, fee and realised
// profit, searchable by code or name. A right click on a row offers to correct its fee; after a
// correction the account's cached lists are dropped, the change is reported to the bloc
// (DashboardBloc::changeSaved: the main screen reloads its figures and the positions) and the list loads
// again.
class AdjustmentStockView : public QWidget
{
    Q_OBJECT
public:
    explicit AdjustmentStockView(qint64 accountId, QWidget *parent = nullptr);

    QString search() const;
    // The rows shown, after the search.
    const QList<PositionAdjustment> &shownRows() const { return m_shown; }

    static QString directionText(const PositionAdjustment &row);
    static QString profitText(const PositionAdjustment &row);
    static QString rateText(const PositionAdjustment &row);

private:
    void start(DashboardBloc &bloc);
    void load();
    void onState();
    void showRows();
    void showContextMenu(int row, QPoint globalPosition);
    QCoro::Task<> editFee(PositionAdjustment row);

    qint64 m_accountId;
    DashboardBlocLink *m_link;
    SearchBox *m_search;
    QLabel *m_count;
    LoadStateView *m_body;
    AdaptiveTable<PositionAdjustment> *m_table;
    QList<PositionAdjustment> m_rows;
    QList<PositionAdjustment> m_shown;
    bool m_hasRows = false;
};
