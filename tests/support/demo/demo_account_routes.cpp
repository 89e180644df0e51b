/*
 * Serves the requests about what an account holds, plus the password check and profile of the
 * store's user. Handlers that name an account look it up first and refuse an unknown one. Holdings
 * come from the store and are changed through the ledger, while the market supplies security ids
 * and prices. A saved snapshot has two effects: the ledger gets the new holdings and cash, and the
 * body is kept in m_snapshots, which later reads answer from until the account's data is cleared.
 */
#include "demo_account_routes.h"

#include "demo_ledger.h"
#include "demo_market.h"
#include "demo_store.h"

#include <QDateTime>
#include <QJsonArray>
#include <QSet>

#include <cmath>

namespace {

FakeReply unknownAccount()
{
    return DemoRouter::refused(QStringLiteral("账户不存在"));
}

} // namespace

DemoAccountRoutes::DemoAccountRoutes(DemoStore &store, DemoLedger &ledger, const DemoMarket &market)
    : m_store(store)
    , m_ledger(ledger)
    , m_market(market)
{
}

void DemoAccountRoutes::install(DemoRouter &router)
{
    const auto bind = DemoRouter::binder(this);
    router.route("GET", "/account/stock/list", bind(&DemoAccountRoutes::stockList));
    router.route("POST", "/account/verifyPassword", bind(&DemoAccountRoutes::verifyPassword));
    router.route("DELETE", "/account/clearData", bind(&DemoAccountRoutes::clearData));
    router.route("GET", "/account/snapshot", bind(&DemoAccountRoutes::snapshot));
    router.route("POST", "/account/snapshot", bind(&DemoAccountRoutes::saveSnapshot));
    router.route("GET", "/user/current", bind(&DemoAccountRoutes::currentUser));
}

// Every stock the account holds or has traded, once, the newest trade first.
FakeReply DemoAccountRoutes::stockList(const RecordedRequest &request) const
{
    const qint64 id = DemoRouter::integer(request, "accountId").value_or(-1);
    if (!m_store.account(id))
        return unknownAccount();
    QJsonArray stocks;
    QSet<QString> seen;
    // Keeps the first entry seen for a code, so the order of the two loops below decides the list:
    // held stocks come first, then those that appear only in trades.
    const auto add = [&](const QJsonObject &item) {
        const QString code = item.value("stockCode").toString();
        if (code.isEmpty() || seen.contains(code))
            return;
        seen.insert(code);
        const auto security = m_market.security(code);
        // A code the market does not know gets an id from its place in the list: with two stocks
        // already listed it is 1002.
        stocks.append(QJsonObject{{"id", security ? security->value("id").toInteger() : stocks.size() + 1000},
                                  {"stockCode", code},
                                  {"stockName", item.value("stockName")}});
    };
    for (const auto &position : m_store.positions(id))
        add(position.toObject());
    for (const auto &trade : m_store.trades(id))
        add(trade.toObject());
    return DemoRouter::ok(stocks);
}

FakeReply DemoAccountRoutes::verifyPassword(const RecordedRequest &request) const
{
    const QString password = request.jsonBody().toObject().value("password").toString();
    // The request carries only the password; the phone number it is checked against is that of the
    // store's user.
    if (!m_store.checkPassword(m_store.user().value("phone").toString(), password))
        return DemoRouter::refused(QStringLiteral("密码错误"));
    return DemoRouter::ok(true);
}

FakeReply DemoAccountRoutes::clearData(const RecordedRequest &request)
{
    const qint64 id = DemoRouter::integer(request, "id").value_or(-1);
    if (!m_store.account(id))
        return unknownAccount();
    // The kept snapshot has to go too, or the next read would still answer with the holdings from
    // before the clearing.
    m_snapshots.remove(id);
    return FakeReply::envelope(m_ledger.clearAccount(id), 200, QStringLiteral("账户数据已清空"));
}

FakeReply DemoAccountRoutes::snapshot(const RecordedRequest &request) const
{
    const qint64 id = DemoRouter::integer(request, "accountId").value_or(-1);
    if (!m_store.account(id))
        return unknownAccount();
    // A saved snapshot wins over the current holdings. Without one, only account type 6 gets an
    // entry built from its positions; the other types answer null, which is a success and not a
    // refusal.
    if (m_snapshots.contains(id))
        return DemoRouter::ok(m_snapshots.value(id));
    if (m_store.account(id)->value("accountType").toInt() == 6)
        return DemoRouter::ok(fundHoldings(id));
    return DemoRouter::ok(QJsonValue::Null);
}

// A fund account's holdings as an entry of the older snapshot form: shares in thousandths and the
// cost per share in yuan, which the snapshot dialog turns into amounts at the latest NAV.
QJsonObject DemoAccountRoutes::fundHoldings(qint64 id) const
{
    QJsonArray positions;
    for (const auto &item : m_store.positions(id)) {
        const QJsonObject held = item.toObject();
        positions.append(QJsonObject{{"stockCode", held.value("stockCode")},
                                     {"stockName", held.value("stockName")},
                                     {"holdQuantity", held.value("holdQuantity")},
                                     {"averageCost", held.value("averageCost").toDouble() / 1000}});
    }
    return QJsonObject{{"positions", positions}};
}

// The holdings become the snapshot's; the cash is what the total asset leaves over the market value,
// less any debt.
FakeReply DemoAccountRoutes::saveSnapshot(const RecordedRequest &request)
{
    const qint64 id = DemoRouter::integer(request, "accountId").value_or(-1);
    if (!m_store.account(id))
        return unknownAccount();
    const QJsonObject body = request.jsonBody().toObject();
    QJsonArray holdings;
    double marketValue = 0;
    double totalCost = 0;
    // The whole list is checked before the ledger or m_snapshots is touched, so one bad row
    // refuses the request and leaves the account as it was. An empty list passes and replaces the
    // holdings with none.
    for (const auto &item : body.value("positions").toArray()) {
        const QJsonObject row = item.toObject();
        const qint64 quantity = row.value("holdQuantity").toInteger();
        const double cost = row.value("averageCost").toDouble();
        if (row.value("stockCode").toString().trimmed().isEmpty() || quantity <= 0 || cost < 0)
            return DemoRouter::refused(QStringLiteral("持仓代码、数量和成本不能为空"));
        const auto security = m_market.security(row.value("stockCode").toString());
        // A stock without a market price is valued at its own cost, so it adds no profit or loss
        // to the market value.
        marketValue += quantity * (security ? security->value("price").toDouble() : cost);
        totalCost += quantity * cost;
        // The cost arrives in yuan and is stored in thousandths with one decimal: 1.23456 becomes
        // 12346 after rounding, then 1234.6. Dividing by 1000, as fundHoldings does, gives 1.2346
        // yuan back.
        holdings.append(QJsonObject{{"stockCode", row.value("stockCode").toString().trimmed()},
                                    {"stockName", row.value("stockName")},
                                    {"holdQuantity", quantity},
                                    {"averageCost", std::round(cost * 10000) / 10}});
    }
    // A total sent by the client replaces the sum of the rows, and the cash below is then worked
    // out from it.
    if (body.value("totalMarketValue").isDouble())
        marketValue = body.value("totalMarketValue").toDouble();
    const double debt = body.value("totalDebt").toDouble();
    // With a total asset of 100000, a market value of 60000 and a debt of 10000, the cash is
    // 30000. A missing debt counts as 0.
    const double cash = body.value("totalAsset").toDouble() - marketValue - debt;
    m_ledger.replaceHoldings(id, holdings, cash);
    // What is kept is the body as sent, with the account id and the time set here; the cash and
    // cost worked out above go only into the reply.
    QJsonObject saved = body;
    saved.insert("accountId", id);
    saved.insert("snapshotTime", QDateTime::currentMSecsSinceEpoch());
    m_snapshots.insert(id, saved);
    QJsonObject figures{{"accountId", id},
                        {"positionCount", holdings.size()},
                        {"totalAsset", body.value("totalAsset").toDouble()},
                        {"totalMarketValue", marketValue},
                        {"totalCost", totalCost},
                        {"availableFund", cash}};
    // Tests whether a debt was sent, not whether it is above zero: a debt of 0 still adds both
    // figures.
    if (body.value("totalDebt").isDouble()) {
        figures.insert("totalDebt", debt);
        figures.insert("netAsset", body.value("totalAsset").toDouble() - debt);
    }
    return DemoRouter::ok(figures);
}

FakeReply DemoAccountRoutes::currentUser(const RecordedRequest &) const
{
    QJsonObject profile = m_store.user();
    profile.insert("avatar", QString());
    profile.insert("wechatBound", false);
    return DemoRouter::ok(profile);
}
