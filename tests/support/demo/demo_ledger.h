#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <optional>

class DemoMarket;
class DemoStore;

// The demo's bookkeeping: what a buy, a sell, a cash transfer, a dividend or a fee correction does to an
// account, the way the journal server does it. A trade moves cash and the position (average cost, quantity,
// market value) and is recorded among the account's trades, an imported one only marks (it is recorded
// alone and counts in no position's figures); the last sell of a stock closes its position;
// a transfer moves cash and the net deposit and is recorded among the cash records. Money is in thousandths
// except the account's cash and net deposit, which the account list carries in yuan.
class DemoLedger
{
public:
    DemoLedger(DemoStore &store, const DemoMarket &market);

    bool load(QString *error);

    // Each returns the refusal shown to the user, or none when it was booked.
    // `trade` as the trade dialog sends it: accountId, stockCode, stockName, tradeType (1 buy, 2 sell),
    // tradePrice, tradeQuantity, tradeAmount, totalFee (optional: else worked out), tradeDate...
    std::optional<QString> book(const QJsonObject &trade);
    // accountId, fundType (1 in, 2 out), fundAmount, fundDate, fundRemark.
    std::optional<QString> transfer(const QJsonObject &transfer);
    // positionId, dividendType (1 cash in yuan, 2 bonus shares), dividendAmount, exDate, remark.
    std::optional<QString> addDividend(const QJsonObject &dividend);
    // Cash paid into the account that is not a deposit.
    std::optional<QString> credit(qint64 accountId, qint64 amount, const QString &remark, qint64 when);
    // A trade of an imported trade list: recorded among the account's trades, so that the charts mark
    // it, while positions, their cost and the cash stay as they are. tradeType 1 buy, 2 sell, 5 cash
    // dividend; amounts as book() keeps them.
    std::optional<QString> mark(const QJsonObject &trade);
    std::optional<QString> editFee(qint64 tradeId, qint64 totalFee);
    // Changes one position and works out its figures again.
    std::optional<QString> changePosition(qint64 positionId,
                                          const std::function<void(QJsonObject &)> &change);
    // Replaces the account's holdings by a snapshot: each item {stockCode, stockName, holdQuantity,
    // averageCost} in the account's units; the cash becomes `cash` (yuan).
    void replaceHoldings(qint64 accountId, const QJsonArray &items, double cash);
    // Forgets the account's positions, trades and records; its cash is its initial capital again. Gives
    // how many of each were removed.
    QJsonObject clearAccount(qint64 accountId);

    // The fee of a trade by the account's settings, in thousandths.
    qint64 fee(const QJsonObject &account, const QJsonObject &trade) const;

    // Newest first.
    QJsonArray closedPositions(qint64 accountId) const;
    QJsonArray fundRecords(qint64 accountId) const;
    QJsonArray dividends(qint64 positionId) const;

    qint64 nextId();

private:
    // `trade` with its amount and fee in place.
    std::optional<QString> buy(const QJsonObject &account, const QJsonObject &trade);
    std::optional<QString> sell(const QJsonObject &account, const QJsonObject &trade);
    QJsonObject newPosition(const QJsonObject &account, const QJsonObject &trade);
    QJsonObject closedPosition(const QJsonObject &position, const QJsonObject &sell);
    void recordTrade(qint64 accountId, QJsonObject trade);
    void recordCash(const QJsonObject &account, int fundType, qint64 amount, const QString &remark,
                    qint64 when);
    void setCash(QJsonObject account, double cash);
    // Market value, profit and share of the account of every position, from price, quantity and cost.
    void revalue(qint64 accountId);

    DemoStore &m_store;
    const DemoMarket &m_market;
    QJsonArray m_closedPositions;
    QJsonArray m_fundRecords;
    QJsonArray m_dividends;
    qint64 m_nextId = 100000;
};
