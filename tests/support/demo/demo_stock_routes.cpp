/*
 * Answers security look-ups by passing query values to the market and reshaping its results; the
 * store is needed just to find the account behind a stock search. Nothing here changes either of
 * them. Prices and net values leave as whole thousandths, and an unknown security or a day without
 * a net value is a normal answer, not a refusal.
 */
#include "demo_stock_routes.h"

#include "demo_market.h"
#include "demo_store.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cmath>

namespace {

constexpr int mostHits = 20;

// Keeps the market's order and cuts after mostHits, so 35 hits become the first 20.
QJsonArray firstOf(const QJsonArray &hits)
{
    QJsonArray first;
    for (qsizetype i = 0; i < hits.size() && i < mostHits; ++i)
        first.append(hits.at(i));
    return first;
}

} // namespace

DemoStockRoutes::DemoStockRoutes(const DemoStore &store, const DemoMarket &market)
    : m_store(store)
    , m_market(market)
{
}

void DemoStockRoutes::install(DemoRouter &router)
{
    const auto bind = DemoRouter::binder(this);
    router.route("GET", "/stock/base/search", bind(&DemoStockRoutes::searchStocks));
    router.route("GET", "/stock/base/fund/search", bind(&DemoStockRoutes::searchFunds));
    router.route("GET", "/stock/base/latestPrice", bind(&DemoStockRoutes::latestPrice));
    router.route("GET", "/stock/base/kline", bind(&DemoStockRoutes::klineRows));
    router.route("GET", "/stock/base/fund/nav", bind(&DemoStockRoutes::fundNav));
    router.route("GET", "/stock/base/fund/portfolio", bind(&DemoStockRoutes::fundPortfolio));
}

FakeReply DemoStockRoutes::searchStocks(const RecordedRequest &request) const
{
    // A missing or malformed id becomes -1 and goes through the same look-up, so it is refused
    // like an unknown account.
    const auto account = m_store.account(DemoRouter::integer(request, "accountId").value_or(-1));
    if (!account)
        return DemoRouter::refused(QStringLiteral("账户不存在"));
    // The account's type goes into the search, so the same text can give different hits for two
    // accounts.
    const int type = account->value("accountType").toInt();
    return DemoRouter::ok(firstOf(m_market.searchStocks(request.queryValue("stockStr"), type)));
}

FakeReply DemoStockRoutes::searchFunds(const RecordedRequest &request) const
{
    return DemoRouter::ok(firstOf(m_market.searchFunds(request.queryValue("stockStr"))));
}

// In thousandths, like every price the trade dialogs send back.
FakeReply DemoStockRoutes::latestPrice(const RecordedRequest &request) const
{
    const auto security = m_market.security(request.queryValue("stockCode"));
    if (!security)
        return DemoRouter::ok(QJsonValue::Null);
    // Rounded, not truncated, because the product of a decimal price may land just below the whole
    // number: 10.256 becomes 10256.
    return DemoRouter::ok(std::llround(security->value("price").toDouble() * 1000));
}

FakeReply DemoStockRoutes::klineRows(const RecordedRequest &request) const
{
    // A missing or malformed limit is passed on as 0.
    const int limit = int(DemoRouter::integer(request, "limit").value_or(0));
    return DemoRouter::ok(m_market.chartRows(request.queryValue("stockCode"), limit));
}

// The net value in thousandths of a yuan on the day asked (yyyymmdd; 0 for the latest).
FakeReply DemoStockRoutes::fundNav(const RecordedRequest &request) const
{
    const QString code = request.queryValue("code");
    // The fund pages hold their code with the off-exchange suffix.
    QString bare = code;
    // "012345.of" is looked up as "012345", while the reply repeats the code as the client sent
    // it.
    bare.remove(QStringLiteral(".OF"), Qt::CaseInsensitive);
    const auto row = m_market.navRow(bare, int(DemoRouter::integer(request, "date").value_or(0)));
    // The client tells the two answers apart by hasData; without a row, nav and date are left out.
    if (!row)
        return DemoRouter::ok(QJsonObject{{"code", code}, {"hasData", false}});
    return DemoRouter::ok(QJsonObject{{"code", code},
                                      {"hasData", true},
                                      {"nav", std::llround(row->value("close").toDouble() * 1000)},
                                      {"date", row->value("tradeDate")}});
}

FakeReply DemoStockRoutes::fundPortfolio(const RecordedRequest &request) const
{
    const QString code = request.queryValue("code");
    return DemoRouter::ok(QJsonObject{{"code", code}, {"list", m_market.portfolio(code)}});
}
