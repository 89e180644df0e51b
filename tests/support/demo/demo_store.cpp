/*
 * Holds the demo's data set in memory, loaded once from JSON files, and computes account figures
 * from it whenever they are read. Totals are derived from the positions on each read, so a change
 * to positions needs no second update. Changes go through the add, remove and replace methods,
 * which end by calling the account-changed callback with the account's id. Position and fee
 * amounts are stored in thousandths of a yuan and divided by 1000 here; currentFund is used as
 * yuan.
 */
#include "demo_store.h"

#include "constant_time.h"
#include "demo_data.h"
#include "demo_fund_plan.h"
#include "demo_lists.h"

#include <QPasswordDigestor>

#include <algorithm>
#include <cmath>

namespace {

// The target is written only on success, so a failed read leaves its old content.
bool readObject(const QString &name, QJsonObject &target, QString *error)
{
    const auto object = DemoData::object(name, error);
    if (!object)
        return false;
    target = *object;
    return true;
}

bool readArray(const QString &name, QJsonArray &target, QString *error)
{
    const auto array = DemoData::array(name, error);
    if (!array)
        return false;
    target = *array;
    return true;
}

// An item without the key, or with a value that is not a number, adds 0.
double sumOf(const QJsonArray &items, const QString &key)
{
    double sum = 0;
    for (const auto &item : items)
        sum += item.toObject().value(key).toDouble();
    return sum;
}

// Halves go away from zero. 12.346 at 2 decimals: 1234.6 becomes 1235, then 12.35.
double rounded(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

// 50 of 200 gives 25. A zero or negative whole gives 0, which also avoids dividing by zero.
double percentOf(double part, double whole)
{
    return whole > 0 ? rounded(part / whole * 100, 2) : 0.0;
}

// What the user paid in, in yuan: the deposits less the withdrawals, else the initial capital.
double netDepositOf(const QJsonObject &account)
{
    // isDouble() tells a stored net deposit of 0 from a missing one. The fallback is in
    // thousandths: an initialFund of 100000000 is 100000 yuan.
    const QJsonValue deposit = account.value("netDeposit");
    return deposit.isDouble() ? deposit.toDouble() : account.value("initialFund").toDouble() / 1000;
}

// Everything of one account replaced by `mine`, the other accounts' items kept in their order.
QJsonArray replacedFor(const QJsonArray &items, qint64 accountId, const QJsonArray &mine)
{
    QJsonArray kept;
    for (const auto &item : items) {
        if (item.toObject().value("accountId").toInteger() != accountId)
            kept.append(item);
    }
    for (const auto &item : mine)
        kept.append(item);
    return kept;
}

} // namespace

bool DemoStore::load(QString *error)
{
    // The chain stops at the first file that fails, so the later ones stay unread and the error is
    // about that file.
    const bool loaded = readObject("config.json", m_config, error) && readObject("user.json", m_user, error)
        && readArray("accounts.json", m_accounts, error) && readArray("positions.json", m_positions, error)
        && readArray("trades.json", m_trades, error) && readObject("kline.json", m_kline, error);
    // Has to follow the reading of trades.json, which replaces m_trades and would drop these buys.
    for (const auto &buy : DemoFundPlan::buys())
        m_trades.append(buy);
    return loaded;
}

QJsonObject DemoStore::config() const
{
    return m_config;
}

void DemoStore::setConfigValue(const QString &key, const QJsonValue &value)
{
    m_config.insert(key, value);
}

QJsonObject DemoStore::user() const
{
    QJsonObject profile;
    // Names the fields that may leave the store, so the password digest, its salt and the SMS code
    // stay out of replies and tokens.
    for (const auto *key : {"id", "userName", "phone", "email", "points"})
        profile.insert(key, m_user.value(key));
    return profile;
}

bool DemoStore::checkPassword(const QString &phone, const QString &password) const
{
    if (phone != m_user.value("phone").toString())
        return false;
    // The data set keeps only a salted PBKDF2 digest of the demo password.
    const auto salt = QByteArray::fromHex(m_user.value("passwordSalt").toString().toLatin1());
    const auto expected = QByteArray::fromHex(m_user.value("passwordPbkdf2Sha256").toString().toLatin1());
    const auto iterations = m_user.value("passwordIterations").toInt();
    // Derives as many bytes as the stored digest has, so that the two can be compared whole.
    const auto derived = QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(),
                                                            salt, iterations, quint64(expected.size()));
    // Without a stored digest there is nothing to compare with, and every password is refused.
    return !expected.isEmpty() && equalInConstantTime(derived, expected);
}

bool DemoStore::checkSmsCode(const QString &phone, const QString &code) const
{
    return phone == m_user.value("phone").toString()
        && equalInConstantTime(code.toUtf8(), m_user.value("smsCode").toString().toUtf8());
}

QJsonArray DemoStore::accounts() const
{
    QJsonArray list;
    for (const auto &account : m_accounts)
        list.append(withDerivedFigures(account.toObject()));
    return list;
}

std::optional<QJsonObject> DemoStore::account(qint64 accountId) const
{
    for (const auto &account : m_accounts) {
        // Returns a copy with computed figures. Changing it does not change the store; that takes
        // replaceAccount().
        if (account.toObject().value("id").toInteger() == accountId)
            return withDerivedFigures(account.toObject());
    }
    return std::nullopt;
}

QJsonArray DemoStore::positions(qint64 accountId) const
{
    return DemoLists::ofAccount(m_positions, accountId);
}

QJsonArray DemoStore::trades(qint64 accountId) const
{
    return DemoLists::newestFirst(DemoLists::ofAccount(m_trades, accountId), "tradeDate");
}

// An example in yuan: currentFund -2000 and positions worth 10000 give cash 0, debt 2000, total
// asset 10000 and net asset 8000. With a net deposit of 5000, the total profit is 3000 and the net
// value 1.6. An unknown account gives an empty object.
QJsonObject DemoStore::accountStatistics(qint64 accountId) const
{
    const auto found = account(accountId);
    if (!found)
        return {};
    const auto held = positions(accountId);
    // A margin account's cash below zero is its debt.
    const double fund = found->value("currentFund").toDouble();
    const double cash = std::max(fund, 0.0);
    const double debt = std::max(-fund, 0.0);
    const double marketValue = sumOf(held, "currentMarketValue") / 1000;
    const double todayProfit = sumOf(held, "todayProfitLoss") / 1000;
    // account() has already filled in netDeposit, rounded, so this uses the same figure the
    // account list shows.
    const double initial = netDepositOf(*found);
    const double totalAsset = cash + marketValue;
    const double netAsset = totalAsset - debt;
    const double totalProfit = netAsset - initial;
    // Without a positive deposit there is no base to divide by, and the net value stays at 1,
    // which also makes the drawdown 0.
    const double netValue = initial > 0 ? netAsset / initial : 1.0;
    // Today's rate is measured against the net asset before today's change: a profit of 200 on a
    // net asset of 8000 is 200 / 7800, or 2.56 percent.
    return QJsonObject{
        {"todayProfitLoss", rounded(todayProfit, 2)},
        {"todayIncreaseRate", percentOf(todayProfit, netAsset - todayProfit)},
        {"totalProfitLoss", rounded(totalProfit, 2)},
        {"positionRatio", percentOf(marketValue, netAsset)},
        {"totalAsset", rounded(totalAsset, 2)},
        {"totalMarketValue", rounded(marketValue, 2)},
        {"cashBalance", rounded(cash, 2)},
        {"totalTradeFee", rounded(sumOf(trades(accountId), "totalFee") / 1000, 2)},
        {"netValue", rounded(netValue, 4)},
        {"marginAmount", rounded(debt, 2)},
        {"marginFee", rounded(found->value("marginFee").toDouble(), 2)},
        {"drawdownRate", netValue < 1 ? rounded((netValue - 1) * 100, 2) : 0.0},
        {"isNewHigh", false},
        {"totalProfitRate", percentOf(totalProfit, initial)},
        {"holdingProfitLoss", rounded(sumOf(held, "floatingProfitLoss") / 1000, 2)},
        {"netAsset", rounded(netAsset, 2)},
        {"netDeposit", rounded(initial, 2)},
    };
}

QJsonArray DemoStore::klineRows(const QString &stockCode, int limit) const
{
    const auto rows = m_kline.value(stockCode).toArray();
    // A limit of 0 or less means all rows. Otherwise the end of the list is returned: limit 5 of
    // 120 rows gives indexes 115 to 119.
    if (limit <= 0 || limit >= rows.size())
        return rows;
    QJsonArray latest;
    for (qsizetype i = rows.size() - limit; i < rows.size(); ++i)
        latest.append(rows[i]);
    return latest;
}

std::optional<QJsonObject> DemoStore::position(qint64 positionId) const
{
    for (const auto &position : m_positions) {
        if (position.toObject().value("id").toInteger() == positionId)
            return position.toObject();
    }
    return std::nullopt;
}

// There is one callback; setting another replaces it, and an empty function turns the notice off.
void DemoStore::setOnAccountChanged(std::function<void(qint64)> changed)
{
    m_onAccountChanged = std::move(changed);
}

// Runs inside the changing call, so callers invoke it after updating the data and the callback
// reads the new state.
void DemoStore::changed(qint64 accountId) const
{
    if (m_onAccountChanged)
        m_onAccountChanged(accountId);
}

void DemoStore::addAccount(const QJsonObject &account)
{
    m_accounts.append(account);
    changed(account.value("id").toInteger());
}

void DemoStore::removeAccount(qint64 accountId)
{
    // Goes backwards because removeAt() shifts the later items down; going forwards would skip the
    // one after each removal.
    for (qsizetype i = m_accounts.size() - 1; i >= 0; --i) {
        if (m_accounts.at(i).toObject().value("id").toInteger() == accountId)
            m_accounts.removeAt(i);
    }
    // Each of these two calls notifies as well, so one removal runs the callback three times, with
    // the account already gone from the first.
    replacePositions(accountId, {});
    replaceTrades(accountId, {});
    changed(accountId);
}

// The id inside `account` picks the entry. If no entry has it, nothing is stored, but the callback
// still runs.
void DemoStore::replaceAccount(const QJsonObject &account)
{
    for (qsizetype i = 0; i < m_accounts.size(); ++i) {
        if (m_accounts.at(i).toObject().value("id") == account.value("id"))
            m_accounts.replace(i, account);
    }
    changed(account.value("id").toInteger());
}

// The new items must carry this accountId themselves: they are appended as given, and the next
// replacement finds the old ones by that field.
void DemoStore::replacePositions(qint64 accountId, const QJsonArray &positions)
{
    m_positions = replacedFor(m_positions, accountId, positions);
    changed(accountId);
}

void DemoStore::replaceTrades(qint64 accountId, const QJsonArray &trades)
{
    m_trades = replacedFor(m_trades, accountId, trades);
    changed(accountId);
}

QJsonObject DemoStore::withDerivedFigures(QJsonObject account) const
{
    const auto marketValue = sumOf(positions(account.value("id").toInteger()), "currentMarketValue") / 1000;
    // A negative fund counts as no cash, so a margin debt doesn't lower totalAsset;
    // accountStatistics() subtracts it for the net asset.
    const double cash = std::max(account.value("currentFund").toDouble(), 0.0);
    account.insert("currentMarketValue", rounded(marketValue, 2));
    account.insert("totalAsset", rounded(cash + marketValue, 2));
    account.insert("netDeposit", rounded(netDepositOf(account), 2));
    return account;
}

// Fills the account up to `count` trades with copies of its newest one. With 3 trades and a count
// of 5, indexes 3 and 4 are made, with ids 9000003 and 9000004. An account without trades has no
// model to copy and stays empty.
void DemoStore::padTrades(qint64 accountId, int count)
{
    QJsonArray mine = trades(accountId);
    if (mine.isEmpty())
        return;
    const QJsonObject model = mine.first().toObject();
    constexpr qint64 dayMsecs = 24 * 60 * 60 * 1000;
    for (qsizetype index = mine.size(); index < count; ++index) {
        QJsonObject made = model;
        made.insert("id", 9000000 + index);
        // Dates are in milliseconds. Index 3 lies three days before the newest trade, so no copy
        // is newer than the model.
        made.insert("tradeDate", model.value("tradeDate").toInteger() - index * dayMsecs);
        made.insert("tradeRemark", QStringLiteral("演示交易%1").arg(index));
        mine.append(made);
    }
    replaceTrades(accountId, mine);
}

// Works like padTrades(), with the first position as the model; the copies keep its amounts, so
// the account's totals grow with them.
void DemoStore::padPositions(qint64 accountId, int count)
{
    QJsonArray mine = positions(accountId);
    if (mine.isEmpty())
        return;
    const QJsonObject model = mine.first().toObject();
    for (qsizetype index = mine.size(); index < count; ++index) {
        QJsonObject made = model;
        made.insert("id", 900000 + index);
        // The index is padded to five digits after the 9, so index 7 becomes "900007" and each
        // copy has a code of its own.
        made.insert("stockCode", QStringLiteral("9%1").arg(index, 5, 10, QLatin1Char('0')));
        made.insert("stockName", QStringLiteral("演示持仓%1").arg(index));
        mine.append(made);
    }
    replacePositions(accountId, mine);
}
