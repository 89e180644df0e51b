#pragma once

#include "app_simple/services/api_service.h"
#include "presentation/mobile/fund_detail/fund_detail_data.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class FundHeaderCard;
class FundHoldingsTab;
class FundPerfTab;
class FundProfitTab;
class FundTradePanel;
class LoadStateView;
class QTabBar;
class TransientMessageBar;
class UnreadTradesNote;

// One off-exchange fund held in one account, as a compact page: a header card of key figures, the tabs
// "基金持仓" (the fund's top stock holdings), "业绩走势" (its NAV against the user's trades) and "我的收益"
// (the user's own profit), the latest trade records and a bottom bar of actions. Everything is read
// from the journal server on opening and again after each page it opens has closed, but for the whole
// trade list, after which it reads again only when trades were imported there; the fund's NAV days come
// from the local cache when it was written today.
class MobileFundDetailPage : public QWidget
{
    Q_OBJECT
public:
    // `fundCode` as stored in the position ("110011.OF"); `accountName` is handed to the pages and
    // dialogs it opens, which name the account.
    MobileFundDetailPage(qint64 accountId, const QString &accountName, const QString &fundCode,
                         const QString &fundName, QWidget *parent = nullptr);

    const FundDetailData &data() const { return m_data; }
    bool isLoading() const { return m_loading; }
    int crossIndex() const { return m_crossIndex; }

private:
    QWidget *buildTitleBar();
    QWidget *buildContent();
    QWidget *buildBottomBar();
    QWidget *buildLoadedView();
    // The pages of the tabs "基金持仓", "业绩走势" and "我的收益", in the tab bar's order.
    QList<QWidget *> tabPages() const;

    QCoro::Task<> loadAll();
    QCoro::Task<> loadHoldings();
    QCoro::Task<> pickBuyTime();
    void showData();
    void refreshHoldings();
    void setCrossIndex(int index);
    void toast(const QString &text);

    QCoro::Task<> openEdit();
    QCoro::Task<> openAddTrade();
    QCoro::Task<> openRecords();
    QCoro::Task<> openHoldingKLine(QString name, QString code, QString market);
    // Shows a page over this one and loads everything again once it has closed, whatever it returned.
    QCoro::Task<> showThenReload(QWidget *page);

    qint64 m_accountId;
    QString m_accountName;
    QString m_fundCode;
    QString m_fundName;
    // The first buy time is saved with the first; the holding, the NAV, the trades and the fund's holdings
    // are read with the second, which stops when the page goes.
    ApiService m_api;
    ApiService m_reads;

    bool m_loading = true;
    quint64 m_loadGeneration = 0;
    // The reader of the newest load's trades: deleting it stops that reading.
    QPointer<QObject> m_tradeReading;
    FundDetailData m_data;
    QList<QJsonObject> m_holdings;
    bool m_holdingsLoading = false;
    QString m_holdingsError;
    int m_perfDays = 90;
    int m_profitDays = 90;
    int m_crossIndex = -1;

    LoadStateView *m_states;
    UnreadTradesNote *m_unreadTrades;
    FundHeaderCard *m_header;
    QTabBar *m_tabBar;
    FundHoldingsTab *m_holdingsTab;
    FundPerfTab *m_perfTab;
    FundProfitTab *m_profitTab;
    FundTradePanel *m_tradePanel;
    TransientMessageBar *m_message;
};
