/*
 * Turns trade requests into calls on the ledger, store and market it shares with its caller, and
 * wraps the outcome as a reply. Bookings, fee edits and marks go through the ledger, which hands
 * back a refusal text or nothing; edits of a whole record pass to DemoRecordRoutes instead. Both
 * import routes meet in importItems, which sorts the rows and feeds them to importOne. Recognition
 * looks only at the account type asked for and builds its answer from the demo data. Imports and
 * snapshots arrive in yuan and are converted to thousandths here, before the ledger sees them.
 */
#include "demo_trade_routes.h"

#include "demo_amounts.h"
#include "demo_record_routes.h"

#include "demo_ledger.h"
#include "demo_market.h"
#include "demo_store.h"
#include "support/server_days.h"

#include <QDateTime>
#include <QJsonArray>

#include <algorithm>
#include <cmath>

namespace {

// A trading day as imports give it, at the close in Beijing.
qint64 closeOf(const QString &day)
{
    // Only the first ten characters count, so "2024-03-15 10:30:00" gives 15:00 on 2024-03-15. An
    // unreadable day gives 0, which importOne takes as its sign to refuse the row.
    const QDate date = QDate::fromString(day.left(10), Qt::ISODate);
    return date.isValid() ? ServerDays::msecsOf(date, QTime(15, 0)) : 0;
}

// Counts weekdays back from yesterday, so today is not given even for back 0. On a Monday, 0 is
// the Friday before, 1 the Thursday and 5 the Friday a week earlier. Public holidays are not left
// out.
QString recentWeekday(int back)
{
    QDate day = ServerDays::today();
    for (int found = 0; found <= back;) {
        day = day.addDays(-1);
        if (day.dayOfWeek() <= 5)
            ++found;
    }
    return day.toString(Qt::ISODate);
}

// The shares follow from amount and net value, rounded to two decimals: 126.4 yuan at 3.0 gives
// 42.13. A net value of 0 means none is known; the quantity is then 0 too, which avoids dividing
// by zero.
QJsonObject fundRecord(const char *type, int back, double nav, double amount, const QJsonObject &fund)
{
    return QJsonObject{{"tradeType", QString::fromUtf8(type)},
                       {"tradeDate", recentWeekday(back)},
                       {"navPrice", nav},
                       {"tradePrice", nav},
                       {"tradeQuantity", nav > 0 ? std::round(amount / nav * 100) / 100 : 0},
                       {"tradeAmount", amount},
                       {"fundCode", fund.value("stockCode")},
                       {"fundName", fund.value("stockName")}};
}

// The amount is rounded to whole fen, since price times quantity in floating point can carry stray
// digits: 41.92 times 1000 gives 41920.
QJsonObject stockRecord(const char *type, int back, double price, double quantity)
{
    return QJsonObject{{"tradeType", QString::fromUtf8(type)},
                       {"tradeDate", recentWeekday(back)},
                       {"tradePrice", price},
                       {"tradeQuantity", quantity},
                       {"tradeAmount", std::round(price * quantity * 100) / 100},
                       {"navPrice", 0}};
}

// A holding as a screenshot shows it: a fund by amount and profit, a stock by shares and cost (yuan).
QJsonObject recognised(const QJsonObject &position, bool fund)
{
    QJsonObject row{{"stockCode", position.value("stockCode")}, {"stockName", position.value("stockName")}};
    if (fund) {
        // The store holds money in thousandths, so 5000000 becomes 5000 yuan, the unit
        // fundSnapshot expects back.
        row.insert("amount", position.value("currentMarketValue").toDouble() / 1000);
        row.insert("profit", position.value("floatingProfitLoss").toDouble() / 1000);
    } else {
        row.insert("holdQuantity", position.value("holdQuantity"));
        row.insert("averageCost", position.value("averageCost").toDouble() / 1000);
    }
    return row;
}

} // namespace

// The three are kept as references, so they must outlive this object.
DemoTradeRoutes::DemoTradeRoutes(DemoStore &store, DemoLedger &ledger, const DemoMarket &market)
    : m_store(store)
    , m_ledger(ledger)
    , m_market(market)
{
}

void DemoTradeRoutes::install(DemoRouter &router)
{
    const auto bind = DemoRouter::binder(this);
    router.route("POST", "/stock/trade/buyOrSell", bind(&DemoTradeRoutes::buyOrSell));
    router.route("GET", "/stock/trade/calculateFee", bind(&DemoTradeRoutes::calculateFee));
    router.route("PUT", "/stock/trade/edit", bind(&DemoTradeRoutes::editFee));
    router.route("POST", "/stock/trade/stock/import", bind(&DemoTradeRoutes::stockImport));
    router.route("POST", "/stock/trade/fund/import", bind(&DemoTradeRoutes::fundImport));
    router.route("POST", "/stock/trade/fund/snapshot", bind(&DemoTradeRoutes::fundSnapshot));
    router.route("POST", "/stock/trade/ai/recognize-position", bind(&DemoTradeRoutes::recognizePosition));
    router.route("POST", "/stock/trade/ai/recognize-trade", bind(&DemoTradeRoutes::recognizeTrade));
}

FakeReply DemoTradeRoutes::buyOrSell(const RecordedRequest &request)
{
    // The ledger decides whether the trade can be booked; an empty optional means that it was, and
    // a text is the reason shown to the user.
    const auto refusal = m_ledger.book(request.jsonBody().toObject());
    return refusal ? DemoRouter::refused(*refusal) : DemoRouter::ok(true);
}

FakeReply DemoTradeRoutes::calculateFee(const RecordedRequest &request) const
{
    // A missing account id becomes -1, so that the lookup below it is what refuses the request.
    const auto account = m_store.account(DemoRouter::integer(request, "accountId").value_or(-1));
    const auto amount = DemoRouter::integer(request, "tradeAmount");
    if (!account)
        return DemoRouter::refused(QStringLiteral("账户不存在"));
    // Zero is let through and gets an estimate; only a missing or negative amount is refused.
    if (!amount || *amount < 0)
        return DemoRouter::refused(QStringLiteral("成交金额不正确"));
    QJsonObject trade{{"tradeAmount", *amount},
                      {"tradeType", request.queryValue("tradeType").toInt()},
                      {"stockCode", request.queryValue("stockCode")}};
    // The flag is passed on only when the request names it, so the ledger can tell "not given"
    // from 0.
    if (const auto etf = DemoRouter::integer(request, "etfFlag"))
        trade.insert("etfFlag", *etf);
    return DemoRouter::ok(m_ledger.fee(*account, trade));
}

// The adjustments tab corrects a fee with the trade's id and {totalFee}; a whole trade is edited in the
// trade-record table.
FakeReply DemoTradeRoutes::editFee(const RecordedRequest &request)
{
    const QJsonObject body = request.jsonBody().toObject();
    const auto id = DemoRouter::integer(request, "id");
    // Only a body with totalFee as its single key is a fee correction. One more key, or no id,
    // sends the request to the record editor, which then answers for it.
    if (!id || body.keys() != QStringList{"totalFee"})
        return DemoRecordRoutes::editRecord(m_store, request);
    // A totalFee that is not a number reads as -1 and is refused below, instead of passing as a
    // fee of 0. Fractions are rounded to a whole number, so 12.5 becomes 13.
    const qint64 fee = std::llround(body.value("totalFee").toDouble(-1));
    if (fee < 0)
        return DemoRouter::refused(QStringLiteral("手续费不能为负数"));
    const auto refusal = m_ledger.editFee(*id, fee);
    return refusal ? DemoRouter::refused(*refusal) : DemoRouter::ok(true);
}

FakeReply DemoTradeRoutes::stockImport(const RecordedRequest &request)
{
    return importItems(request, false);
}

FakeReply DemoTradeRoutes::fundImport(const RecordedRequest &request)
{
    return importItems(request, true);
}

FakeReply DemoTradeRoutes::importItems(const RecordedRequest &request, bool funds)
{
    const QJsonObject body = request.jsonBody().toObject();
    QList<QJsonObject> items;
    for (const auto &item : body.value("items").toArray())
        items.append(item.toObject());
    // Year-month-day texts sort as dates do, so comparing them as strings is enough. The sort is
    // stable to keep rows of one day in the order they were sent, such as a buy before a sell.
    std::stable_sort(items.begin(), items.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return a.value("tradeDate").toString() < b.value("tradeDate").toString();
    });
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (const auto refusal = importOne(body, items.at(i), funds))
            return DemoRouter::refused(QStringLiteral("第%1条记录导入失败：%2").arg(i + 1).arg(*refusal));
    }
    return DemoRouter::ok(true);
}

// Type 1 buy or subscription, 2 sell or redemption, 5 cash dividend, 6 reinvested dividend. An imported
// trade list only marks buy, sell and dividend points on the chart, as the import pages tell the user:
// each row is recorded, and the holding, its cost and the cash stay as they are.
std::optional<QString> DemoTradeRoutes::importOne(const QJsonObject &body, const QJsonObject &item,
                                                  bool funds)
{
    const int type = item.value("tradeType").toInt();
    const qint64 when = closeOf(item.value("tradeDate").toString());
    if (when == 0)
        return QStringLiteral("日期格式不正确");
    // Shares are counted differently by kind below: a fund's 12.34 shares are stored as 12340
    // thousandths, while a stock's 1000 shares stay 1000.
    const double quantity = item.value("tradeQuantity").toDouble();
    const QString remark = type == 5   ? QStringLiteral("现金分红")
                           : type == 6 ? QStringLiteral("红利再投")
                                       : QStringLiteral("导入");
    return m_ledger.mark(QJsonObject{
        {"accountId", body.value("accountId").toInteger()},
        // The multi-fund import names funds as "110011.OF"; the ledger holds them bare.
        {"stockCode", DemoMarket::withoutExchangePrefix(body.value("stockCode").toString())},
        {"stockName", body.value("stockName")},
        // A reinvested dividend buys shares.
        {"tradeType", type == 6 ? 1 : type},
        {"tradePrice", DemoAmounts::thousandths(item.value(funds ? "navPrice" : "tradePrice").toDouble())},
        {"tradeQuantity", funds ? DemoAmounts::thousandths(quantity) : std::llround(quantity)},
        {"tradeAmount", DemoAmounts::thousandths(item.value("tradeAmount").toDouble())},
        {"tradeDate", when},
        {"tradeRemark", remark}});
}

// Each fund {stockCode, stockName, amount, profit} in yuan; the shares follow from the latest net value.
FakeReply DemoTradeRoutes::fundSnapshot(const RecordedRequest &request)
{
    const QJsonObject body = request.jsonBody().toObject();
    // A missing accountId reads as 0. The account must exist and be of type 6, the fund type,
    // because the figures below are fund shares in thousandths.
    const auto account = m_store.account(body.value("accountId").toInteger());
    if (!account || account->value("accountType").toInt() != 6)
        return DemoRouter::refused(QStringLiteral("请选择基金账户"));
    QJsonArray holdings;
    for (const auto &item : body.value("items").toArray()) {
        const QJsonObject fund = item.toObject();
        const auto security = m_market.security(fund.value("stockCode").toString());
        // A fund the market does not know is valued at 1 yuan a share, so an amount of 5000 gives
        // 5000 shares.
        const double nav = security ? security->value("price").toDouble() : 1.0;
        const double amount = fund.value("amount").toDouble();
        const qint64 shares = DemoAmounts::thousandths(amount / nav);
        // Holdings that round to no shares are left out, which also keeps the division below from
        // meeting zero.
        if (shares <= 0)
            continue;
        // Cost per share in thousandths of a yuan, shares in thousandths.
        const double averageCost = (amount - fund.value("profit").toDouble()) * 1e6 / shares;
        holdings.append(QJsonObject{{"stockCode", fund.value("stockCode")},
                                    {"stockName", fund.value("stockName")},
                                    {"holdQuantity", shares},
                                    {"averageCost", averageCost}});
    }
    // The cash is read from the account and handed back unchanged, so a snapshot alters the
    // holdings and not the money beside them.
    const double cash = account->value("currentFund").toDouble();
    m_ledger.replaceHoldings(account->value("id").toInteger(), holdings, cash);
    return DemoRouter::ok(true);
}

FakeReply DemoTradeRoutes::recognizePosition(const RecordedRequest &request) const
{
    const int type = request.jsonBody().toObject().value("accountType").toInt();
    // The first account of the requested type answers, even if it holds nothing; its list is then
    // empty. The refusal at the end is reached only when no account has that type.
    for (const auto &item : m_store.accounts()) {
        const QJsonObject account = item.toObject();
        if (account.value("accountType").toInt() != type)
            continue;
        const qint64 id = account.value("id").toInteger();
        QJsonArray positions;
        for (const auto &held : m_store.positions(id))
            positions.append(recognised(held.toObject(), type == 6));
        // The statistics are already in yuan, so unlike the positions they are not divided by
        // 1000.
        const QJsonObject figures = m_store.accountStatistics(id);
        return DemoRouter::ok(QJsonObject{{"positions", positions},
                                          {"totalAsset", figures.value("totalAsset")},
                                          {"availableFund", figures.value("cashBalance")}});
    }
    return DemoRouter::refused(QStringLiteral("未能识别出持仓，请换一张清晰的截图"));
}

FakeReply DemoTradeRoutes::recognizeTrade(const RecordedRequest &request) const
{
    if (request.jsonBody().toObject().value("accountType").toInt() == 6) {
        // Two funds the demo fund account holds; the reply names the first at its top as well, so that
        // the one-fund import takes it too.
        const QJsonObject fund = m_market.security(QStringLiteral("110011")).value_or(QJsonObject());
        const QJsonObject other = m_market.security(QStringLiteral("161725")).value_or(QJsonObject());
        // The NAV the screenshot shows is the fund's own on that day; one buy shows none.
        const auto navOn = [this](const QJsonObject &held, int back) {
            // The market's rows are looked up by day as a number, so "2024-03-15" becomes
            // 20240315. A day without a row gives 0, which fundRecord turns into a quantity of 0.
            const int day = recentWeekday(back).remove(QLatin1Char('-')).toInt();
            const auto row = m_market.navRow(held.value("stockCode").toString(), day);
            return row ? row->value("close").toDouble() : 0.0;
        };
        // Each net value is asked for with the same count of days back as its record, so price and
        // date agree. The records are not in date order; importItems sorts what it is sent.
        return DemoRouter::ok(QJsonObject{
            {"fundCode", fund.value("stockCode")},
            {"fundName", fund.value("stockName")},
            {"records", QJsonArray{fundRecord("申购", 9, navOn(fund, 9), 5000, fund),
                                   fundRecord("申购", 4, 0, 5000, fund),
                                   fundRecord("红利再投", 1, navOn(fund, 1), 126.4, fund),
                                   fundRecord("赎回", 6, navOn(other, 6), 2000, other),
                                   fundRecord("现金分红", 3, 0, 35.2, other)}}});
    }
    return DemoRouter::ok(QJsonObject{
        {"stockCode", QStringLiteral("600036")},
        {"records", QJsonArray{stockRecord("买入", 6, 41.92, 1000), stockRecord("卖出", 2, 42.75, 500)}}});
}
