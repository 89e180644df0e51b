#pragma once

#include "domain/entities/fund_record.h"

#include <QList>
#include <QWidget>

class DashboardBloc;
class DashboardBlocLink;
class LoadStateView;
class SearchBox;
template<typename T>
class AdaptiveTable;

// The tab "资金记录" of a stock account: its cash movements (transfers in and out, other decreases and
// increases) with kind, amount, time and remark, searchable by kind and remark. It only reads.
class FundRecordPage : public QWidget
{
    Q_OBJECT
public:
    explicit FundRecordPage(qint64 accountId, QWidget *parent = nullptr);

    const QList<FundRecord> &shownRows() const { return m_shown; }

    // The amount column: the amount alone, exact to the thousandth, without symbol, grouping or colour.
    static QString amountText(qint64 fundAmount);

private:
    void start(DashboardBloc &bloc);
    void load();
    void onState();
    void showRows();

    qint64 m_accountId;
    DashboardBlocLink *m_link;
    SearchBox *m_search;
    LoadStateView *m_body;
    AdaptiveTable<FundRecord> *m_table;
    QList<FundRecord> m_rows;
    QList<FundRecord> m_shown;
    bool m_hasRows = false;
};
