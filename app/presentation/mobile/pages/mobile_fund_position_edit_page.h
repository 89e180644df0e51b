#pragma once

#include "app_simple/services/api_service.h"
#include "features/fund/domain/fund_nav_reading.h"
#include "presentation/mobile/rules/fund_position_edit_rules.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QPointer>
#include <QWidget>

#include <optional>

class AccountBloc;
class LoadStateView;
class OpenerGroup;
class QLabel;
class QPushButton;
class TransientMessageBar;
struct Account;

// "修改持仓": corrects what the journal keeps of one fund holding (held amount, shares, holding
// profit, first buy day) and records the fund's buys, redemptions and plans in the fund dialogs.
// Nothing here places an order.
class MobileFundPositionEditPage : public QWidget
{
    Q_OBJECT
public:
    // Without a bloc the page looks up the application's own when it is first shown. The fund dialogs
    // it opens name the account by `accountName`.
    MobileFundPositionEditPage(qint64 accountId, const QString &accountName, const QString &fundCode,
                               const QString &fundName, QWidget *parent = nullptr,
                               AccountBloc *accountBloc = nullptr);

    QCoro::Task<> load();
    QCoro::Task<> saveEdits();
    QCoro::Task<> editHoldDays();
    QCoro::Task<> openTrade(int tradeType);
    // The holding as the fund trade dialog takes it; none without a holding.
    std::optional<StockPosition> toStockPosition() const;
    // The page's account in the loaded account list; none before the list is there.
    std::optional<Account> readAccount() const;
    // The account for the trade dialog, once the account list on its way, or asked for again, has come (a
    // bounded wait); none when it does not come.
    QCoro::Task<std::optional<Account>> accountForTrade();


private:
    QWidget *buildNotice();
    QWidget *buildHeader();
    QWidget *buildCells();
    QWidget *buildCards();
    QWidget *buildActions();
    QPushButton *card(const QString &objectName);
    void redraw();
    void refill();
    void ensureAccounts(AccountBloc &bloc);
    QCoro::Task<> editValue(FundPositionEditRules::Field *field, QString title, QString unit,
                            bool negativeAllowed);
    QCoro::Task<> openDip();
    QCoro::Task<> openBatch();
    void toast(const QString &text);

    qint64 m_accountId;
    QString m_accountName;
    QString m_fundCode;
    QString m_fundName;
    // The corrections are saved with the first, and the dialogs it opens get it; the holding and the NAV
    // are read with the second, which stops when the page goes.
    ApiService m_api;
    ApiService m_reads;
    QPointer<AccountBloc> m_accountBloc;
    bool m_accountsAsked = false;
    bool m_loading = true;
    // Why the last load failed; none after one that came.
    std::optional<QString> m_loadError;
    bool m_amountMode = true;
    std::optional<QJsonObject> m_holding;
    FundNavReading m_nav;
    int m_rank = 0;
    FundPositionEditRules::Field m_amount;
    FundPositionEditRules::Field m_shares;
    FundPositionEditRules::Field m_profit;

    LoadStateView *m_body = nullptr;
    QWidget *m_notice = nullptr;
    QLabel *m_navLine = nullptr;
    QLabel *m_navChange = nullptr;
    QLabel *m_rankValue = nullptr;
    QLabel *m_ratioValue = nullptr;
    QLabel *m_rateValue = nullptr;
    QPushButton *m_modeSwitch = nullptr;
    QPushButton *m_firstCard = nullptr;
    QPushButton *m_secondCard = nullptr;
    QPushButton *m_daysCard = nullptr;
    QPushButton *m_buyTile = nullptr;
    QPushButton *m_sellTile = nullptr;
    OpenerGroup *m_openers = nullptr;
    TransientMessageBar *m_messages = nullptr;
};
