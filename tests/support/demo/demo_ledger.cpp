/*
 * Books buys, sells, transfers, dividends and fee edits against accounts held as JSON in the
 * store, while keeping closed positions, cash records and dividends in lists of its own. book()
 * completes a trade with its price, amount and fee, then hands it to buy() or sell(); the
 * operations that can refuse do so before they change anything. Changes are made on copies, so
 * each must be written back through the store's replace functions or setCash(). revalue() reads
 * both positions and cash back from the store, so it has to run after both are written.
 */
#include "demo_ledger.h"

#include "demo_amounts.h"
#include "demo_data.h"
#include "demo_lists.h"
#include "demo_market.h"
#include "demo_store.h"

#include <QDateTime>
#include <QJsonDocument>

#include <algorithm>
#include <cmath>

namespace {

constexpr qint64 dayMs = 24LL * 3600 * 1000;
// Stored with an imported trade, which marks the chart and counts in no position's figures.
constexpr QLatin1String markOnlyKey("markOnly");

// Funds are held in thousandths of a share; stocks in whole shares.
qint64 unitOf(const QJsonObject &account)
{
    return account.value("accountType").toInt() == 6 ? 1000 : 1;
}

// Rounds a JSON number to a whole amount without changing its unit. A missing or non-numeric value
// gives 0, which callers rely on when they test for "not given" with <= 0.
qint64 money(const QJsonValue &value)
{
    return std::llround(value.toDouble());
}

// Average costs keep one decimal of a thousandth, so that a cost split over many shares loses
// little when it is multiplied back. A cost of 10000 over 3 shares is kept as 3333.3 and comes
// back as 9999.9.
double round1(double value)
{
    return std::round(value * 10) / 10;
}

// What the position cost in thousandths: its average cost times its quantity.
double costOf(const QJsonObject &position, qint64 unit)
{
    // The division by unit undoes the finer quantity of funds: 1500 units at an average of 1234
    // cost 1234 * 1500 / 1000 = 1851.
    return position.value("averageCost").toDouble() * position.value("holdQuantity").toDouble() / unit;
}

// Expects holdQuantity to be up to date, as the total cost is spread over it; call setQuantity()
// first when both change. An empty position gets an average of 0 instead of a division by zero.
// The average is stored under two keys that must stay equal.
void setAverageCost(QJsonObject &position, double cost, qint64 unit)
{
    const double quantity = position.value("holdQuantity").toDouble();
    const double average = quantity > 0 ? round1(cost * unit / quantity) : 0.0;
    position.insert("averageCost", average);
    position.insert("avgPrice", average);
}

// The quantity is also stored under two keys; writing either one directly would let them drift
// apart.
void setQuantity(QJsonObject &position, qint64 quantity)
{
    position.insert("holdQuantity", quantity);
    position.insert("shares", quantity);
}

// Matches the code exactly, which is why book() and mark() trim the code before they store it.
// Gives the first match, or -1 when the stock is not held.
qsizetype indexOfCode(const QJsonArray &positions, const QString &code)
{
    for (qsizetype i = 0; i < positions.size(); ++i) {
        if (positions.at(i).toObject().value("stockCode").toString() == code)
            return i;
    }
    return -1;
}

// Adds to *removed without resetting it, so the caller has to start the counter at 0.
QJsonArray withoutAccount(const QJsonArray &items, qint64 accountId, int *removed)
{
    QJsonArray kept;
    for (const auto &item : items) {
        if (item.toObject().value("accountId").toInteger() == accountId)
            ++*removed;
        else
            kept.append(item);
    }
    return kept;
}

// Redemption fee rate in percent by the days the fund was held: the first tier whose day count is above.
double redemptionRate(const QJsonObject &account, qint64 heldDays)
{
    // The tiers are a JSON array kept as text inside the account. They are tried in stored order,
    // so they need to run from the shortest period to the longest. With tiers of 7 and 30 days, a
    // fund held 6 days takes the first rate and one held 7 days the second.
    const auto tiers = QJsonDocument::fromJson(account.value("fundRedeemRules").toString().toUtf8()).array();
    for (const auto &tier : tiers) {
        if (heldDays < tier.toObject().value("days").toInteger())
            return tier.toObject().value("rate").toDouble();
    }
    // Held longer than every tier, or no readable rules: redeeming is free.
    return 0;
}

// Takes and returns yuan; rates are per ten thousand and minimum fees in thousandths. A sell of
// 8000 yuan at a commission rate of 2.5 gives 2 yuan, which a minimum of 5000 lifts to 5; a stamp
// duty rate of 5 adds 4, so the fee is 9 yuan.
double aShareFee(const QJsonObject &account, double amount, bool sell, bool etf)
{
    // An ETF uses its own rate and minimum only if the account has them switched on, and then pays
    // no stamp duty on a sell. Otherwise it is charged like a stock.
    if (etf && account.value("fundInnerEnabled").toInt() == 1) {
        const double rate = account.value("fundInnerCommissionRate").toDouble();
        return std::max(amount * rate / 10000, account.value("fundInnerMinCommission").toDouble() / 1000);
    }
    const double commission = std::max(amount * account.value("commissionRate").toDouble() / 10000,
                                       account.value("minCommission").toDouble() / 1000);
    return commission + (sell ? amount * account.value("stampDutyRate").toDouble() / 10000 : 0);
}

// Commission, platform fee, clearing fee and stamp duty, the last on both sides.
double hongKongFee(const QJsonObject &account, double amount)
{
    // Only the commission has a minimum. The platform fee is a fixed sum per trade, and the other
    // two parts grow with the amount.
    const double commission = std::max(amount * account.value("hkCommissionRate").toDouble() / 10000,
                                       account.value("hkMinCommission").toDouble() / 1000);
    return commission + account.value("hkPlatformFee").toDouble() / 1000
        + amount * account.value("hkClearingRate").toDouble() / 10000
        + amount * account.value("stampDutyRate").toDouble() / 10000;
}

// The rate is a percentage here, unlike the per-ten-thousand rates of stock trades. The flat fee
// replaces the percentage from the threshold on, the threshold itself included; a threshold of 0
// turns it off.
double subscriptionFee(const QJsonObject &account, double amount)
{
    const double threshold = account.value("fundFlatFeeThreshold").toDouble() / 1000;
    if (threshold > 0 && amount >= threshold)
        return account.value("fundSubscribeFlatFee").toDouble() / 1000;
    return std::max(amount * account.value("fundSubscribeRate").toDouble() / 100,
                    account.value("fundSubscribeMinFee").toDouble() / 1000);
}

// A margin account may borrow up to its credit line; any other account only spends its cash.
double creditLineOf(const QJsonObject &account)
{
    // In yuan, like the account's currentFund that it is compared with.
    return account.value("accountType").toInt() == 3 ? account.value("creditLimit").toDouble() : 0.0;
}

} // namespace

DemoLedger::DemoLedger(DemoStore &store, const DemoMarket &market)
    : m_store(store)
    , m_market(market)
{
}

bool DemoLedger::load(QString *error)
{
    // Both lists are read before either member is assigned, so a failure in one leaves the ledger
    // as it was. The second is not tried once the first has failed, which keeps the first error
    // message.
    const auto closed = DemoData::array(QStringLiteral("closed_positions.json"), error);
    const auto records = closed ? DemoData::array(QStringLiteral("fund_records.json"), error) : std::nullopt;
    if (!records)
        return false;
    m_closedPositions = *closed;
    m_fundRecords = *records;
    return true;
}

// Validates and completes a trade before any booking. buy() and sell() depend on what it puts in
// place: a price in thousandths, a trimmed code, a positive amount and a fee.
std::optional<QString> DemoLedger::book(const QJsonObject &trade)
{
    const auto account = m_store.account(trade.value("accountId").toInteger());
    if (!account)
        return QStringLiteral("账户不存在");
    const int type = trade.value("tradeType").toInt();
    if (type != 1 && type != 2)
        return QStringLiteral("交易类型不正确");
    const qint64 quantity = trade.value("tradeQuantity").toInteger();
    // A fund trade sends its NAV in hundredths as tradePrice and in ten-thousandths as navPrice.
    const bool fundTrade = trade.value("navPrice").isDouble();
    // Brings the NAV to thousandths by integer division, dropping the last digit: a navPrice of
    // 12345 becomes 1234. A navPrice below 10 becomes 0 and is refused by the check that follows.
    const qint64 price = fundTrade ? money(trade.value("navPrice")) / 10 : money(trade.value("tradePrice"));
    if (trade.value("stockCode").toString().trimmed().isEmpty() || quantity <= 0 || price <= 0)
        return QStringLiteral("请填写股票代码、成交价格和成交数量");
    // An amount that was sent wins over price times quantity. When it has to be worked out, 1500
    // fund units at 1234 give 1234 * 1500 / 1000 = 1851. It must be settled before the fee, which
    // is calculated from it.
    qint64 amount = money(trade.value("tradeAmount"));
    if (amount <= 0)
        amount = price * quantity / unitOf(*account);
    QJsonObject booked = trade;
    booked.insert("tradePrice", price);
    booked.insert("stockCode", trade.value("stockCode").toString().trimmed());
    booked.insert("tradeAmount", amount);
    // No fee given: the server works it out by the account's settings.
    if (!trade.value("totalFee").isDouble())
        booked.insert("totalFee", fee(*account, booked));
    return type == 1 ? buy(*account, booked) : sell(*account, booked);
}

// Adds to the position or opens one, with the fee counted into its cost. Holding 100 shares at
// 10000 and buying 100 more for 1200000 plus a fee of 5000 gives (1000000 + 1205000) / 200 = 11025
// as the new average.
std::optional<QString> DemoLedger::buy(const QJsonObject &account, const QJsonObject &trade)
{
    const qint64 accountId = account.value("id").toInteger();
    const qint64 amount = money(trade.value("tradeAmount"));
    const qint64 fee = money(trade.value("totalFee"));
    // Trade figures are in thousandths and cash is in yuan, hence the division.
    const double cashAfter = account.value("currentFund").toDouble() - (amount + fee) / 1000.0;
    // The small tolerance keeps rounding noise in the doubles from refusing a purchase that uses
    // the cash or credit line exactly.
    if (cashAfter < -creditLineOf(account) - 1e-9) {
        if (account.value("accountType").toInt() == 3)
            return QStringLiteral("可用资金及融资额度不足");
        return QStringLiteral("可用资金不足");
    }
    const qint64 unit = unitOf(account);
    QJsonArray positions = m_store.positions(accountId);
    const qsizetype index = indexOfCode(positions, trade.value("stockCode").toString());
    QJsonObject position = index < 0 ? newPosition(account, trade) : positions.at(index).toObject();
    // Must be read before setQuantity(), since the old cost is derived from the old quantity. A
    // new position has no quantity or average cost yet and starts from 0.
    const double costBefore = index < 0 ? 0.0 : costOf(position, unit);
    const qint64 quantity = trade.value("tradeQuantity").toInteger();
    setQuantity(position, (index < 0 ? 0 : position.value("holdQuantity").toInteger()) + quantity);
    setAverageCost(position, costBefore + amount + fee, unit);
    // Bought today, the stock's move since the trade is today's profit.
    const double sinceTrade = (position.value("currentPrice").toDouble() - money(trade.value("tradePrice")))
                              * quantity / unit;
    position.insert("todayProfitLoss", money(position.value("todayProfitLoss")) + std::llround(sinceTrade));
    if (index < 0)
        positions.append(position);
    else
        positions.replace(index, position);
    m_store.replacePositions(accountId, positions);
    recordTrade(accountId, trade);
    // Writes back the account passed in with only its cash changed, so that copy must still match
    // the store at this point.
    setCash(account, cashAfter);
    revalue(accountId);
    return std::nullopt;
}

// Takes shares out at the average cost, which a partial sell leaves unchanged for the rest. A
// stock that is not held is refused in the same way as too large a quantity.
std::optional<QString> DemoLedger::sell(const QJsonObject &account, const QJsonObject &trade)
{
    const qint64 accountId = account.value("id").toInteger();
    const qint64 amount = money(trade.value("tradeAmount"));
    const qint64 fee = money(trade.value("totalFee"));
    QJsonArray positions = m_store.positions(accountId);
    const qsizetype index = indexOfCode(positions, trade.value("stockCode").toString());
    const qint64 quantity = trade.value("tradeQuantity").toInteger();
    if (index < 0 || positions.at(index).toObject().value("holdQuantity").toInteger() < quantity)
        return QStringLiteral("可卖数量不足");
    const qint64 unit = unitOf(account);
    QJsonObject position = positions.at(index).toObject();
    const qint64 held = position.value("holdQuantity").toInteger();
    // With an average of 11025, selling 100 shares removes a cost of 1102500. If they bring
    // 1300000 with a fee of 3000, the trade's profit is 194500.
    const double costSold = position.value("averageCost").toDouble() * quantity / unit;
    QJsonObject booked = trade;
    booked.insert("tradeProfit", std::llround(amount - fee - costSold));
    // Has to come before closedPosition(), which adds up the trades in the store; otherwise the
    // final sell would be absent from the totals.
    recordTrade(accountId, booked);
    if (held == quantity) {
        m_closedPositions.append(closedPosition(position, booked));
        positions.removeAt(index);
    } else {
        setQuantity(position, held - quantity);
        const qint64 today = money(position.value("todayProfitLoss"));
        // Today's profit shrinks with the holding: 900 on 300 shares becomes 900 * 200 / 300 = 600
        // after 100 are sold. Multiplying first matters, because the division is between integers.
        position.insert("todayProfitLoss", today * (held - quantity) / held);
        positions.replace(index, position);
    }
    m_store.replacePositions(accountId, positions);
    setCash(account, account.value("currentFund").toDouble() + (amount - fee) / 1000.0);
    revalue(accountId);
    return std::nullopt;
}

// Builds a position without quantity or average cost; the caller has to set both and then call
// revalue(), which fills in the market value, profit and ratio.
QJsonObject DemoLedger::newPosition(const QJsonObject &account, const QJsonObject &trade)
{
    const QString code = trade.value("stockCode").toString();
    const auto security = m_market.security(code);
    // The market quotes in whole currency units, so a price of 10.5 becomes 10500. A stock the
    // market does not know is valued at its own trade price until that is changed.
    const qint64 price = security ? std::llround(security->value("price").toDouble() * 1000)
                                  : money(trade.value("tradePrice"));
    QJsonObject position{
        {"id", nextId()},
        {"stockCode", code},
        {"stockName", trade.value("stockName").toString()},
        {"accountId", account.value("id")},
        {"firstBuyTime", trade.value("tradeDate").toInteger()},
        {"currentPrice", price},
        {"todayPctChg", 0.0},
        {"todayProfitLoss", 0},
        {"marketIndicators", trade.value("marketIndicators").toArray()},
        {"stockIndicators", trade.value("stockIndicators").toArray()},
        {"tradeRemark", trade.value("tradeRemark").toString()},
        {"impulseBuy", trade.value("impulseBuy").toInt()},
    };
    // Without a positive previous close the change stays at 0.0, which avoids dividing by zero.
    // From 10 to 10.5 it is 5 percent.
    if (security && security->value("prevClose").toDouble() > 0) {
        const double previous = security->value("prevClose").toDouble();
        position.insert("todayPctChg", DemoAmounts::cents((security->value("price").toDouble() / previous - 1) * 100));
    }
    // The key is left out, not set to 0, when no stop loss was given.
    if (money(trade.value("stopLossPrice")) > 0)
        position.insert("stopLossPrice", money(trade.value("stopLossPrice")));
    return position;
}

// Sums up a holding from its recorded trades and not from its average cost. Trades before
// firstBuyTime are left out, so an earlier round trip in the same stock does not count again.
QJsonObject DemoLedger::closedPosition(const QJsonObject &position, const QJsonObject &sell)
{
    const QString code = position.value("stockCode").toString();
    const qint64 opened = position.value("firstBuyTime").toInteger();
    qint64 bought = 0;
    qint64 sold = 0;
    qint64 cost = 0;
    qint64 revenue = 0;
    for (const auto &item : m_store.trades(position.value("accountId").toInteger())) {
        const QJsonObject trade = item.toObject();
        if (trade.value("stockCode").toString() != code || trade.value("tradeDate").toInteger() < opened
            || trade.value(markOnlyKey).toBool())
            continue;
        const qint64 amount = money(trade.value("tradeAmount"));
        const qint64 fee = money(trade.value("totalFee"));
        if (trade.value("tradeType").toInt() == 1) {
            bought += trade.value("tradeQuantity").toInteger();
            // Fees raise the cost and lower the revenue, so the net result already contains them:
            // 2205000 paid and 2400000 received give 195000.
            cost += amount + fee;
        } else {
            sold += trade.value("tradeQuantity").toInteger();
            revenue += amount - fee;
        }
    }
    const qint64 closed = sell.value("tradeDate").toInteger();
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    return QJsonObject{
        {"id", nextId()},
        {"partitionKey", 1},
        {"userId", m_store.user().value("id")},
        {"accountId", position.value("accountId")},
        {"stockCode", code},
        {"stockName", position.value("stockName")},
        {"buyTotalQuantity", bought},
        {"sellTotalQuantity", sold},
        {"totalCost", cost},
        {"totalRevenue", revenue},
        {"netProfitLoss", revenue - cost},
        {"profitLossRate", cost > 0 ? DemoAmounts::cents((revenue - cost) * 100.0 / cost) : 0.0},
        {"openPositionTime", opened},
        {"closePositionTime", closed},
        {"holdCycleDays", std::max<qint64>(0, (closed - opened) / dayMs)},
        {"createTime", now},
        {"updateTime", now},
        {"isDeleted", 0},
        {"marketIndicators", position.value("marketIndicators")},
        {"stockIndicators", position.value("stockIndicators")},
        {"tradeRemark", sell.value("tradeRemark")},
        {"currentPrice", money(sell.value("tradePrice"))},
    };
}

// Only sell() supplies a profit beforehand; other trades get 0 unless they carry one. The trade
// receives a new id and the given account even if it came with its own.
void DemoLedger::recordTrade(qint64 accountId, QJsonObject trade)
{
    trade.insert("id", nextId());
    trade.insert("accountId", accountId);
    if (!trade.contains("tradeProfit"))
        trade.insert("tradeProfit", 0);
    if (!trade.value("tradeDate").isDouble())
        trade.insert("tradeDate", QDateTime::currentMSecsSinceEpoch());
    QJsonArray trades = m_store.trades(accountId);
    trades.append(trade);
    m_store.replaceTrades(accountId, trades);
}

// Moves cash and net deposit by the same amount, so a transfer by itself does not look like a gain
// or loss.
std::optional<QString> DemoLedger::transfer(const QJsonObject &transfer)
{
    const auto account = m_store.account(transfer.value("accountId").toInteger());
    if (!account)
        return QStringLiteral("账户不存在");
    const int type = transfer.value("fundType").toInt();
    const qint64 amount = money(transfer.value("fundAmount"));
    if ((type != 1 && type != 2) || amount <= 0)
        return QStringLiteral("请填写正确的转账类型和金额");
    const double cash = account->value("currentFund").toDouble();
    // Only the account's own cash can leave, not its credit line. With cash below zero the limit
    // is 0, and any withdrawal is refused.
    if (type == 2 && amount / 1000.0 > std::max(cash, 0.0) + 1e-9)
        return QStringLiteral("可转出资金不足");
    const double signedYuan = (type == 1 ? amount : -amount) / 1000.0;
    QJsonObject changed = *account;
    changed.insert("netDeposit", DemoAmounts::cents(account->value("netDeposit").toDouble() + signedYuan));
    // setCash() stores the whole object, so it also saves the net deposit changed just before.
    setCash(changed, cash + signedYuan);
    QString remark = transfer.value("fundRemark").toString().trimmed();
    if (remark.isEmpty())
        remark = type == 1 ? QStringLiteral("银证转入") : QStringLiteral("银证转出");
    const qint64 when = transfer.value("fundDate").isDouble() ? transfer.value("fundDate").toInteger()
                                                              : QDateTime::currentMSecsSinceEpoch();
    // The account is read again because the record's balanceAfter must show the cash after the
    // transfer, and the earlier copy still holds the old amount.
    recordCash(*m_store.account(changed.value("id").toInteger()), type, amount, remark, when);
    revalue(changed.value("id").toInteger());
    return std::nullopt;
}

// Expects the account as it is after the movement, since balanceAfter is taken from it. The amount
// is positive in both directions; fundType tells which way the money went.
void DemoLedger::recordCash(const QJsonObject &account, int fundType, qint64 amount, const QString &remark,
                            qint64 when)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    m_fundRecords.append(QJsonObject{
        {"id", nextId()},
        {"partitionKey", 1},
        {"userId", m_store.user().value("id")},
        {"accountId", account.value("id")},
        {"fundType", fundType},
        {"fundAmount", amount},
        {"balanceAfter", std::llround(account.value("currentFund").toDouble() * 1000)},
        {"relatedTradeId", QJsonValue::Null},
        {"fundRemark", remark},
        {"fundDate", when},
        {"createTime", now},
        {"updateTime", now},
        {"isDeleted", 0},
    });
}

// Bonus shares spread the same cost over more shares: 1000 shares at 11000 plus 100 bonus shares
// average 10000. Cash lowers the cost instead: 500 yuan on those 1000 shares brings 11000 down to
// 10500, and the money is credited to the account.
std::optional<QString> DemoLedger::addDividend(const QJsonObject &dividend)
{
    const auto position = m_store.position(dividend.value("positionId").toInteger());
    if (!position)
        return QStringLiteral("持仓不存在");
    const int type = dividend.value("dividendType").toInt();
    const double amount = dividend.value("dividendAmount").toDouble();
    if ((type != 1 && type != 2) || amount <= 0)
        return QStringLiteral("请填写正确的除权类型和数量");
    const auto account = m_store.account(position->value("accountId").toInteger());
    const qint64 unit = unitOf(*account);
    // Taken before the change, because afterwards the new quantity would be multiplied by the old
    // average.
    const double cost = costOf(*position, unit);
    const QString name = position->value("stockName").toString();
    changePosition(position->value("id").toInteger(), [&](QJsonObject &held) {
        if (type == 2)
            setQuantity(held, held.value("holdQuantity").toInteger() + std::llround(amount * unit));
        // A cash dividend lowers what the holding cost.
        setAverageCost(held, type == 1 ? cost - amount * 1000 : cost, unit);
    });
    if (type == 1) {
        // Follows the position change so that the valuation inside credit() sees both the lower
        // cost and the added cash.
        credit(account->value("id").toInteger(), std::llround(amount * 1000), QStringLiteral("现金分红 ") + name,
               QDateTime::currentMSecsSinceEpoch());
    }
    QJsonObject recorded = dividend;
    recorded.insert("id", nextId());
    recorded.insert("createTime", QDateTime::currentMSecsSinceEpoch());
    m_dividends.append(recorded);
    return std::nullopt;
}

// Raises the cash but leaves the net deposit alone. The record gets type 4, which keeps it apart
// from the types 1 and 2 of transfer().
std::optional<QString> DemoLedger::credit(qint64 accountId, qint64 amount, const QString &remark,
                                          qint64 when)
{
    const auto account = m_store.account(accountId);
    if (!account)
        return QStringLiteral("账户不存在");
    if (amount <= 0)
        return QStringLiteral("金额必须大于0");
    setCash(*account, account->value("currentFund").toDouble() + amount / 1000.0);
    recordCash(*m_store.account(accountId), 4, amount, remark, when);
    revalue(accountId);
    return std::nullopt;
}

// Accepts type 5, which book() refuses, and an amount of 0. As neither cash nor positions change,
// no valuation follows.
std::optional<QString> DemoLedger::mark(const QJsonObject &trade)
{
    const auto account = m_store.account(trade.value("accountId").toInteger());
    if (!account)
        return QStringLiteral("账户不存在");
    if (!QList<int>{1, 2, 5}.contains(trade.value("tradeType").toInt()))
        return QStringLiteral("交易类型不正确");
    if (trade.value("stockCode").toString().trimmed().isEmpty())
        return QStringLiteral("请填写股票代码");
    if (money(trade.value("tradeAmount")) < 0)
        return QStringLiteral("金额不能为负数");
    QJsonObject marked = trade;
    marked.insert("stockCode", trade.value("stockCode").toString().trimmed());
    // Replaces any fee that was sent.
    marked.insert("totalFee", 0);
    marked.insert(markOnlyKey, true);
    recordTrade(account->value("id").toInteger(), marked);
    return std::nullopt;
}

// Searches the trades of every account, since only the trade's id is known, and stops at the first
// match. The average cost of a position is not worked out again.
std::optional<QString> DemoLedger::editFee(qint64 tradeId, qint64 totalFee)
{
    for (const auto &item : m_store.accounts()) {
        const QJsonObject account = item.toObject();
        const qint64 accountId = account.value("id").toInteger();
        QJsonArray trades = m_store.trades(accountId);
        for (qsizetype i = 0; i < trades.size(); ++i) {
            QJsonObject trade = trades.at(i).toObject();
            if (trade.value("id").toInteger() != tradeId)
                continue;
            // The difference is what counts: lowering a fee from 5000 to 3000 gives -2000, which
            // raises a sell's profit by 2000 and the cash by 2 yuan.
            const qint64 change = totalFee - money(trade.value("totalFee"));
            trade.insert("totalFee", totalFee);
            if (trade.value("tradeType").toInt() == 2)
                trade.insert("tradeProfit", money(trade.value("tradeProfit")) - change);
            trades.replace(i, trade);
            m_store.replaceTrades(accountId, trades);
            // An imported trade never moved the cash, so neither does its fee.
            if (trade.value(markOnlyKey).toBool())
                return std::nullopt;
            setCash(account, account.value("currentFund").toDouble() - change / 1000.0);
            revalue(accountId);
            return std::nullopt;
        }
    }
    return QStringLiteral("交易记录不存在");
}

// The callback edits a copy that is written back afterwards together with the account's other
// positions. It should therefore not change that account's positions in the store itself, as the
// write would undo this.
std::optional<QString> DemoLedger::changePosition(qint64 positionId,
                                                  const std::function<void(QJsonObject &)> &change)
{
    const auto found = m_store.position(positionId);
    if (!found)
        return QStringLiteral("持仓不存在");
    const qint64 accountId = found->value("accountId").toInteger();
    QJsonArray positions = m_store.positions(accountId);
    for (qsizetype i = 0; i < positions.size(); ++i) {
        QJsonObject position = positions.at(i).toObject();
        if (position.value("id").toInteger() != positionId)
            continue;
        change(position);
        positions.replace(i, position);
    }
    m_store.replacePositions(accountId, positions);
    revalue(accountId);
    return std::nullopt;
}

// Stocks missing from the snapshot disappear without a sell or a closed position being recorded.
// Those already held keep their id, first buy time and current price. An unknown account is
// ignored.
void DemoLedger::replaceHoldings(qint64 accountId, const QJsonArray &items, double cash)
{
    const auto account = m_store.account(accountId);
    if (!account)
        return;
    const qint64 unit = unitOf(*account);
    const QJsonArray before = m_store.positions(accountId);
    QJsonArray positions;
    for (const auto &item : items) {
        const QJsonObject wanted = item.toObject();
        const qsizetype index = indexOfCode(before, wanted.value("stockCode").toString());
        QJsonObject position = index >= 0 ? before.at(index).toObject() : newPosition(*account, wanted);
        // The snapshot marks the start of a holding that was not there before, so its opening time
        // is now.
        if (index < 0)
            position.insert("firstBuyTime", QDateTime::currentMSecsSinceEpoch());
        setQuantity(position, wanted.value("holdQuantity").toInteger());
        setAverageCost(position, costOf(wanted, unit), unit);
        positions.append(position);
    }
    m_store.replacePositions(accountId, positions);
    setCash(*account, cash);
    revalue(accountId);
}

// The counters are filled while the lists are filtered. The ledger's own lists hold several
// accounts mixed together, so they are filtered and never simply emptied.
QJsonObject DemoLedger::clearAccount(qint64 accountId)
{
    int positions = 0;
    int trades = 0;
    int closed = 0;
    int records = 0;
    m_store.replacePositions(accountId, withoutAccount(m_store.positions(accountId), accountId, &positions));
    m_store.replaceTrades(accountId, withoutAccount(m_store.trades(accountId), accountId, &trades));
    m_closedPositions = withoutAccount(m_closedPositions, accountId, &closed);
    m_fundRecords = withoutAccount(m_fundRecords, accountId, &records);
    if (const auto account = m_store.account(accountId)) {
        // The initial capital is stored in thousandths, while cash and net deposit are in yuan:
        // 100000000 becomes 100000.
        const double initial = account->value("initialFund").toDouble() / 1000;
        QJsonObject reset = *account;
        reset.insert("netDeposit", initial);
        reset.insert("marginFee", 0);
        setCash(reset, initial);
    }
    return QJsonObject{{"positionCount", positions},
                       {"tradeCount", trades},
                       {"closedPositionCount", closed},
                       {"fundRecordCount", records}};
}

// Works in yuan inside and converts back at the end. The account type selects the rules: 4 for
// Hong Kong, 6 for funds, and the A-share rules for the rest. book() calls it only when the trade
// brings no fee, so a fee of 0 that was sent is kept.
qint64 DemoLedger::fee(const QJsonObject &account, const QJsonObject &trade) const
{
    const double amount = money(trade.value("tradeAmount")) / 1000.0;
    const bool sell = trade.value("tradeType").toInt() == 2;
    const QString code = trade.value("stockCode").toString();
    double yuan = 0;
    switch (account.value("accountType").toInt()) {
    case 4:
        yuan = hongKongFee(account, amount);
        break;
    case 6: {
        if (!sell) {
            yuan = subscriptionFee(account, amount);
            break;
        }
        const auto positions = m_store.positions(account.value("id").toInteger());
        const qsizetype index = indexOfCode(positions, code);
        const QJsonObject held = index < 0 ? QJsonObject() : positions.at(index).toObject();
        // The holding period runs from the first buy of the position; later buys do not restart
        // it.
        const qint64 bought = held.value("firstBuyTime").toInteger();
        const qint64 when = trade.value("tradeDate").isDouble() ? trade.value("tradeDate").toInteger()
                                                                : QDateTime::currentMSecsSinceEpoch();
        yuan = amount * redemptionRate(account, (when - bought) / dayMs) / 100;
        break;
    }
    default: {
        const auto security = m_market.security(code);
        const bool listedFund = security && security->value("industry").toString() == "ETF";
        // A flag sent with the trade decides, even when it is 0 and the market lists the code as
        // an ETF.
        const bool etf = trade.contains("etfFlag") ? trade.value("etfFlag").toInt() == 1 : listedFund;
        yuan = aShareFee(account, amount, sell, etf);
        break;
    }
    }
    return std::llround(DemoAmounts::cents(yuan) * 1000);
}

QJsonArray DemoLedger::closedPositions(qint64 accountId) const
{
    return DemoLists::newestFirst(DemoLists::ofAccount(m_closedPositions, accountId), "closePositionTime");
}

QJsonArray DemoLedger::fundRecords(qint64 accountId) const
{
    return DemoLists::newestFirst(DemoLists::ofAccount(m_fundRecords, accountId), "fundDate");
}

QJsonArray DemoLedger::dividends(qint64 positionId) const
{
    QJsonArray mine;
    for (const auto &item : m_dividends) {
        if (item.toObject().value("positionId").toInteger() == positionId)
            mine.append(item);
    }
    return mine;
}

// One counter serves trades, positions, closed positions, cash records and dividends, so the ids
// handed out here do not repeat between them.
qint64 DemoLedger::nextId()
{
    return m_nextId++;
}

// Replaces the complete stored account with the copy passed in. A copy read before another change
// to the same account would undo that change.
void DemoLedger::setCash(QJsonObject account, double cash)
{
    account.insert("currentFund", DemoAmounts::cents(cash));
    // A Hong Kong account also carries its cash in thousandths, which has to follow: 1234.5 yuan
    // is 1234500.
    if (account.value("accountType").toInt() == 4)
        account.insert("hkAvailableFund", std::llround(DemoAmounts::cents(cash) * 1000));
    m_store.replaceAccount(account);
}

// Needs two passes, because a position's ratio depends on the total value of all of them, known
// only after the first.
void DemoLedger::revalue(qint64 accountId)
{
    const auto account = m_store.account(accountId);
    if (!account)
        return;
    const qint64 unit = unitOf(*account);
    QJsonArray positions = m_store.positions(accountId);
    double marketValue = 0;
    for (qsizetype i = 0; i < positions.size(); ++i) {
        QJsonObject position = positions.at(i).toObject();
        const double quantity = position.value("holdQuantity").toDouble();
        const double value = position.value("currentPrice").toDouble() * quantity / unit;
        const double cost = costOf(position, unit);
        position.insert("currentMarketValue", std::llround(value));
        position.insert("floatingProfitLoss", std::llround(value - cost));
        // A cash dividend can bring the cost to zero or below, where a percentage has no meaning;
        // the rate is then 0.
        position.insert("floatingProfitLossRate", cost > 0 ? DemoAmounts::cents((value - cost) * 100 / cost) : 0.0);
        positions.replace(i, position);
        marketValue += value;
    }
    // Against the net asset, so that a margin account shows more than 100 % when it borrows.
    const double netAsset = marketValue + account->value("currentFund").toDouble() * 1000;
    for (qsizetype i = 0; i < positions.size(); ++i) {
        QJsonObject position = positions.at(i).toObject();
        const double value = position.value("currentMarketValue").toDouble();
        position.insert("positionRatio", netAsset > 0 ? DemoAmounts::cents(value * 100 / netAsset) : 0.0);
        positions.replace(i, position);
    }
    m_store.replacePositions(accountId, positions);
}
