#pragma once

#include "domain/entities/account.h"
#include "domain/entities/trade.h"
#include "domain/entities/trade_query.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

class AccountBloc;
class LoadStateView;
class TradeBloc;
class TradeRecordFilters;
class TradeRecordPager;
template<typename T>
class FluentTable;

// The trade record page "交易记录管理" (route "/trade/record"): one enabled account's recorded trades,
// filtered by code, type and dates, twenty to a page, with per-row "编辑" and "删除", "手动录入交易" and
// "导出Excel" (the server makes the file and answers where it is). Accounts come from the application's
// AccountBloc, trades from its TradeBloc; the table draws only the answer to the page's newest load.
class TradeRecordPage : public QWidget
{
    Q_OBJECT
public:
    static constexpr int pageSize = TradeQuery::defaultPageSize;

    // Without blocs the page finds the application's ones when it is first shown.
    explicit TradeRecordPage(AccountBloc *accountBloc = nullptr, TradeBloc *tradeBloc = nullptr,
                             QWidget *parent = nullptr);

    std::optional<qint64> selectedAccountId() const { return m_selectedAccountId; }
    int currentPage() const { return m_page; }
    TradeRecordFilters *filters() const { return m_filters; }


private:
    struct Filters
    {
        qint64 accountId = 0;
        std::optional<QString> stockCode;
        QString startDate;
        QString endDate;
        std::optional<QString> tradeType;

        bool operator==(const Filters &) const = default;
    };

    QWidget *buildTableArea();
    void attach(AccountBloc &accountBloc, TradeBloc &tradeBloc);
    void onAccountState();
    void onTradeState();
    void redrawTable();
    void showStaleAnswer();
    std::optional<Filters> currentFilters() const;

    void loadTradeRecords();
    void chooseAccount(qint64 accountId);
    void chooseTradeType(const QString &tradeType);
    void goToPage(int page);
    QCoro::Task<> pickStartDate();
    QCoro::Task<> pickEndDate();
    QCoro::Task<std::optional<QDate>> pickDayOf(const QString &fieldText);
    QCoro::Task<> openTradeForm(std::optional<Trade> trade);
    QCoro::Task<> confirmDelete(Trade trade);
    QCoro::Task<> showExported(QString location);
    void exportRecords();

    QPointer<AccountBloc> m_accountBloc;
    QPointer<TradeBloc> m_tradeBloc;
    QList<Account> m_accounts;
    std::optional<qint64> m_selectedAccountId;
    // The account whose trades the table shows: the picker may already show another, still loading.
    qint64 m_shownAccountId = 0;
    int m_page = 1;
    // The filters of the last load: a load with others starts at page 1.
    std::optional<Filters> m_loadedFilters;
    // The echo of the newest load; answers to older ones are not drawn.
    qint64 m_newestEcho = -1;
    bool m_loadPending = false;
    bool m_shownOwnAnswer = false;
    // A delete or an export this page asked for is under way: its failure is the page's to tell.
    bool m_changing = false;
    TradeRecordFilters *m_filters;
    LoadStateView *m_area = nullptr;
    FluentTable<Trade> *m_table = nullptr;
    TradeRecordPager *m_pager = nullptr;
};
