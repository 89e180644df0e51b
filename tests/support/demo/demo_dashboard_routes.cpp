/*
 * Answers the dashboard requests by combining the store's accounts, the ledger's positions and
 * cash records, the market's prices and the derived account history. Handlers that work on one
 * account first resolve it through accountOf and refuse when it yields nothing. Position edits
 * hand the ledger a lambda that changes the position's JSON, and a refusal it returns becomes the
 * reply. The state kept here is m_confirmed, seeded in the constructor and flipped by
 * toggleConfirmation, so the store must hold its accounts before this object is built.
 */
#include "demo_dashboard_routes.h"

#include "demo_amounts.h"
#include "demo_history.h"
#include "demo_ledger.h"
#include "demo_market.h"
#include "demo_store.h"

#include <QJsonArray>

#include <cmath>

namespace {

// Account 3 on 10 February 2026 gives "3_20260210". The confirmations handler splits the key at
// the underscore to get both numbers back, so the two must change together.
QString confirmationKey(qint64 accountId, qint64 dayKey)
{
    return QString::number(accountId) + QLatin1Char('_') + QString::number(dayKey);
}

FakeReply accountNotFound()
{
    return DemoRouter::refused(QStringLiteral("账户不存在"));
}

// The rows of one month of the year, or of every month when `month` is 0.
QJsonArray calendarRows(const QList<DemoHistory::Day> &days, int year, int month)
{
    QJsonArray rows;
    for (const auto &day : days) {
        if (day.date.year() != year || day.date.month() != month)
            continue;
        rows.append(QJsonObject{{"dateKey", DemoHistory::dayKey(day.date)},
                                {"profit", DemoAmounts::thousandths(day.profit)},
                                {"profitRate", day.rate}});
    }
    return rows;
}

// Sums the profits but compounds the daily rates, since each day's rate refers to that day's own
// starting asset. Days of 1 % and 2 % give 1.01 * 1.02 = 1.0302, so 3.02 % rather than 3 %. A
// month without a history day gets no row, which keeps it distinct from a month that ended at
// zero.
QJsonArray monthRows(const QList<DemoHistory::Day> &days, int year)
{
    QJsonArray rows;
    for (int month = 1; month <= 12; ++month) {
        double profit = 0;
        double growth = 1;
        bool traded = false;
        for (const auto &day : days) {
            if (day.date.year() != year || day.date.month() != month)
                continue;
            profit += day.profit;
            growth *= 1 + day.rate / 100;
            traded = true;
        }
        if (traded)
            rows.append(QJsonObject{{"dateKey", year * 100 + month},
                                    {"profit", DemoAmounts::thousandths(profit)},
                                    {"profitRate", DemoAmounts::cents((growth - 1) * 100)}});
    }
    return rows;
}

} // namespace

DemoDashboardRoutes::DemoDashboardRoutes(DemoStore &store, DemoLedger &ledger, const DemoMarket &market,
                                         const DemoHistory &history)
    : m_store(store)
    , m_ledger(ledger)
    , m_market(market)
    , m_history(history)
{
    // The user has gone through the days before the last three of each account.
    for (const auto &account : m_store.accounts()) {
        const qint64 id = account.toObject().value("id").toInteger();
        const auto days = m_history.days(id);
        // With ten days the indexes 0 to 6 are confirmed and the last three stay open; an account
        // with three days or fewer gets no entry. This runs once, so an account added later starts
        // with nothing confirmed.
        for (qsizetype i = 0; i + 3 < days.size(); ++i)
            m_confirmed.insert(confirmationKey(id, DemoHistory::dayKey(days[i].date)), 1);
    }
}

void DemoDashboardRoutes::install(DemoRouter &router)
{
    const auto bind = DemoRouter::binder(this);
    router.route("POST", "/dashboard/closedPositions", bind(&DemoDashboardRoutes::closedPositions));
    router.route("POST", "/dashboard/fundRecords", bind(&DemoDashboardRoutes::fundRecords));
    router.route("POST", "/dashboard/accountAnalysis", bind(&DemoDashboardRoutes::analysis));
    router.route("GET", "/dashboard/accountOverview", bind(&DemoDashboardRoutes::overview));
    router.route("GET", "/dashboard/confirmations", bind(&DemoDashboardRoutes::confirmations));
    router.route("POST", "/dashboard/toggleConfirmation", bind(&DemoDashboardRoutes::toggleConfirmation));
    router.route("GET", "/dashboard/profitCalendar", bind(&DemoDashboardRoutes::profitCalendar));
    router.route("POST", "/dashboard/recalculateSnapshots", bind(&DemoDashboardRoutes::recalculateSnapshots));
    router.route("POST", "/dashboard/position/stopLoss", bind(&DemoDashboardRoutes::stopLoss));
    router.route("POST", "/dashboard/position/firstBuyTime", bind(&DemoDashboardRoutes::firstBuyTime));
    router.route("POST", "/dashboard/position/fundEdit", bind(&DemoDashboardRoutes::fundEdit));
    router.route("GET", "/dashboard/quotes", bind(&DemoDashboardRoutes::quotes));
}

FakeReply DemoDashboardRoutes::closedPositions(const RecordedRequest &request) const
{
    const auto id = accountOf(request);
    return id ? DemoRouter::ok(m_ledger.closedPositions(*id)) : accountNotFound();
}

FakeReply DemoDashboardRoutes::fundRecords(const RecordedRequest &request) const
{
    const auto id = accountOf(request);
    return id ? DemoRouter::ok(m_ledger.fundRecords(*id)) : accountNotFound();
}

FakeReply DemoDashboardRoutes::analysis(const RecordedRequest &request) const
{
    const auto id = accountOf(request);
    if (!id)
        return accountNotFound();
    QJsonArray points;
    // A younger account yields fewer than seven points, as the history is not padded.
    for (const auto &day : m_history.lastDays(*id, 7)) {
        points.append(QJsonObject{{"snapshotTime", DemoHistory::dayKey(day.date)},
                                  {"dailyProfit", DemoAmounts::thousandths(day.profit)}});
    }
    return DemoRouter::ok(points);
}

FakeReply DemoDashboardRoutes::overview(const RecordedRequest &request) const
{
    // A missing day count means 60. The upper bound of 400 equals the longest history DemoHistory
    // produces.
    const int days = std::clamp<int>(DemoRouter::integer(request, "days").value_or(60), 1, 400);
    QJsonArray accounts;
    for (const auto &account : m_store.accounts()) {
        // A missing status reads as 0, so such an account is left out just like one with another
        // status.
        if (account.toObject().value("status").toInt() == 1)
            accounts.append(overviewOf(account.toObject(), days));
    }
    return DemoRouter::ok(accounts);
}

QJsonObject DemoDashboardRoutes::overviewOf(const QJsonObject &account, int days) const
{
    const qint64 id = account.value("id").toInteger();
    const QJsonObject figures = m_store.accountStatistics(id);
    QJsonArray rows;
    double peak = 0;
    // The peak is taken over the whole history, not over the requested days, so peakAsset can be
    // higher than any asset within the returned window.
    for (const auto &day : m_history.days(id))
        peak = std::max(peak, day.asset);
    for (const auto &day : m_history.lastDays(id, days)) {
        rows.append(QJsonObject{{"dateStr", day.date.toString(Qt::ISODate)},
                                {"dateKey", DemoHistory::dayKey(day.date)},
                                {"dailyRate", day.rate},
                                {"dailyProfit", day.profit},
                                {"drawdownRate", day.drawdownRate},
                                {"drawdownAmount", day.drawdownAmount},
                                {"positionRatio", day.positionRatio}});
    }
    // The net deposit is sent twice, as the principal and as the denominator of the profit rate.
    const double deposit = figures.value("netDeposit").toDouble();
    return QJsonObject{
        {"accountId", id},
        {"accountName", account.value("accountName")},
        {"accountType", account.value("accountType")},
        {"totalAsset", figures.value("totalAsset")},
        {"availableFund", figures.value("cashBalance")},
        {"totalMarketValue", figures.value("totalMarketValue")},
        {"netAsset", figures.value("netAsset")},
        {"marginAmount", figures.value("marginAmount")},
        {"marginFee", figures.value("marginFee")},
        {"dailyProfitToday", figures.value("todayProfitLoss")},
        {"totalProfitLoss", figures.value("totalProfitLoss")},
        {"holdingProfitLoss", figures.value("holdingProfitLoss")},
        {"totalProfitRate", figures.value("totalProfitRate")},
        {"profitRateDenominator", deposit},
        {"peakAsset", DemoAmounts::cents(peak)},
        {"principal", deposit},
        {"currentProfit", figures.value("totalProfitLoss")},
        {"rows", rows},
    };
}

FakeReply DemoDashboardRoutes::confirmations(const RecordedRequest &) const
{
    QJsonArray list;
    // The hash has no defined order, so the list comes out unsorted. Days switched back to 0
    // remain in the hash and are listed too.
    for (auto it = m_confirmed.cbegin(); it != m_confirmed.cend(); ++it) {
        list.append(QJsonObject{{"accountId", it.key().section(u'_', 0, 0).toLongLong()},
                                {"dateKey", it.key().section(u'_', 1, 1).toLongLong()},
                                {"confirmed", it.value()}});
    }
    return DemoRouter::ok(QJsonObject{{"confirmations", list}});
}

FakeReply DemoDashboardRoutes::toggleConfirmation(const RecordedRequest &request)
{
    const auto id = accountOf(request);
    const auto day = DemoRouter::integer(request, "dateKey");
    if (!id || !day)
        return accountNotFound();
    const QString key = confirmationKey(*id, *day);
    // A day without an entry reads as 0, so the first toggle confirms it. The second one stores 0
    // instead of removing the key.
    const int confirmed = m_confirmed.value(key) == 1 ? 0 : 1;
    m_confirmed.insert(key, confirmed);
    return DemoRouter::ok(QJsonObject{{"accountId", *id}, {"dateKey", *day}, {"confirmed", confirmed}});
}

FakeReply DemoDashboardRoutes::profitCalendar(const RecordedRequest &request) const
{
    const auto id = accountOf(request);
    if (!id)
        return accountNotFound();
    const int year = int(DemoRouter::integer(request, "year").value_or(0));
    const int month = int(DemoRouter::integer(request, "month").value_or(0));
    const auto days = m_history.days(*id);
    // The monthly form covers the whole year and ignores the month parameter; any other type
    // returns single days.
    if (request.queryValue("type") == QLatin1String("month"))
        return DemoRouter::ok(monthRows(days, year));
    return DemoRouter::ok(calendarRows(days, year, month));
}

FakeReply DemoDashboardRoutes::recalculateSnapshots(const RecordedRequest &request) const
{
    const auto id = accountOf(request);
    if (!id)
        return accountNotFound();
    // The history is derived anew on each call to days(), so there are no stored snapshots to
    // rebuild and the reply just counts the days.
    return DemoRouter::ok(QJsonObject{{"snapshotCount", m_history.days(*id).size()}});
}

// The price in yuan as the user typed it, the ratio in percent; either may be left out, and a request
// with neither clears the alert.
FakeReply DemoDashboardRoutes::stopLoss(const RecordedRequest &request)
{
    const auto id = DemoRouter::integer(request, "positionId");
    bool hasPrice = false;
    bool hasRatio = false;
    // The flags record whether a number was given at all, because a value of 0 must be told apart
    // from an absent one: the former is refused below, the latter is allowed.
    const double price = request.queryValue("stopLossPrice").toDouble(&hasPrice);
    const double ratio = request.queryValue("stopLossRatio").toDouble(&hasRatio);
    const bool badPrice = hasPrice && price <= 0;
    // The ratio is the fall from the average cost, so both ends are excluded: 0 would put the stop
    // at the cost itself and 100 at a price of zero.
    const bool badRatio = hasRatio && (ratio <= 0 || ratio >= 100);
    if (!id || badPrice || badRatio)
        return DemoRouter::refused(QStringLiteral("请填写正确的止损价或止损比例"));
    // Clearing removes both keys instead of writing zeros, and has to be handled before the
    // derivation below, which needs at least one of the two values.
    if (!hasPrice && !hasRatio) {
        const auto refusal = m_ledger.changePosition(*id, [](QJsonObject &position) {
            position.remove("stopLossPrice");
            position.remove("stopLossRatio");
        });
        return refusal ? DemoRouter::refused(*refusal) : DemoRouter::ok(QJsonValue::Null);
    }
    // The one not given follows from the other and the average cost.
    const auto refusal = m_ledger.changePosition(*id, [&](QJsonObject &position) {
        const double cost = position.value("averageCost").toDouble();
        // With an average cost of 10000 thousandths, a ratio of 8 gives a stop price of 9200. The
        // other way round, a price of 9.5 yuan becomes 9500 and a ratio of 5. When both are given,
        // each is stored as sent and neither is derived.
        const qint64 stopPrice = hasPrice ? DemoAmounts::thousandths(price) : std::llround(cost * (1 - ratio / 100));
        position.insert("stopLossPrice", stopPrice);
        position.insert("stopLossRatio", hasRatio ? ratio : DemoAmounts::cents((1 - stopPrice / cost) * 100));
    });
    return refusal ? DemoRouter::refused(*refusal) : DemoRouter::ok(QJsonValue::Null);
}

FakeReply DemoDashboardRoutes::firstBuyTime(const RecordedRequest &request)
{
    const auto id = DemoRouter::integer(request, "positionId");
    const auto when = DemoRouter::integer(request, "firstBuyTime");
    // A zero or negative time is refused along with a missing one, before the ledger is touched.
    if (!id || !when || *when <= 0)
        return DemoRouter::refused(QStringLiteral("请选择正确的建仓日期"));
    const auto refusal = m_ledger.changePosition(*id, [&](QJsonObject &position) {
        position.insert("firstBuyTime", *when);
    });
    return refusal ? DemoRouter::refused(*refusal) : DemoRouter::ok(QJsonValue::Null);
}

// A fund holding corrected by hand: amount, profit, shares and cost per share, all in thousandths.
FakeReply DemoDashboardRoutes::fundEdit(const RecordedRequest &request)
{
    const auto id = DemoRouter::integer(request, "positionId");
    if (!id)
        return DemoRouter::refused(QStringLiteral("持仓不存在"));
    // Each of the four figures is optional, and a field that is neither given nor derivable keeps
    // its present value.
    const auto amount = DemoRouter::integer(request, "amountHao");
    const auto profit = DemoRouter::integer(request, "pnlHao");
    const auto quantity = DemoRouter::integer(request, "qtyHao");
    const auto cost = DemoRouter::integer(request, "costHao");
    const auto refusal = m_ledger.changePosition(*id, [&](QJsonObject &position) {
        // The quantity must be updated first, because the price and cost below divide by the
        // quantity held. A quantity of zero or less is ignored and the existing holding is used
        // instead.
        if (quantity && *quantity > 0) {
            position.insert("holdQuantity", *quantity);
            position.insert("shares", *quantity);
        }
        const double held = position.value("holdQuantity").toDouble();
        // Amount and quantity are both in thousandths, so the factor 1000 keeps the price in
        // thousandths as well: 5000000 over 2000000 held gives 2500, or 2.5 yuan. Multiplying and
        // dividing by 10 around the rounding keeps one decimal. The check on the held quantity
        // prevents a division by zero.
        if (amount && held > 0)
            position.insert("currentPrice", std::round(*amount * 1000.0 / held * 10) / 10);
        // A cost that is given wins over one worked out. Otherwise the amount less the profit is
        // what was paid: 5000000 less 500000, over 2000000 held, gives 2250.
        if (cost) {
            position.insert("averageCost", *cost);
            position.insert("avgPrice", *cost);
        } else if (amount && profit && held > 0) {
            position.insert("averageCost", std::round((*amount - *profit) * 1000.0 / held * 10) / 10);
        }
    });
    return refusal ? DemoRouter::refused(*refusal) : DemoRouter::ok(QJsonValue::Null);
}

FakeReply DemoDashboardRoutes::quotes(const RecordedRequest &request) const
{
    QJsonObject prices;
    // Empty parts are dropped, so a trailing comma adds no entry, and a repeated code ends up as
    // one key.
    for (const QString &code : request.queryValue("codes").split(u',', Qt::SkipEmptyParts)) {
        const auto security = m_market.security(code);
        // An unknown code stays in the reply with null, so the caller can tell it from a code it
        // did not ask for.
        prices.insert(code, security ? security->value("price") : QJsonValue(QJsonValue::Null));
    }
    return DemoRouter::ok(prices);
}

std::optional<qint64> DemoDashboardRoutes::accountOf(const RecordedRequest &request) const
{
    // A missing id and an id the store does not know both come back as none, so callers have a
    // single case to refuse.
    const auto id = DemoRouter::integer(request, "accountId");
    if (!id || !m_store.account(*id))
        return std::nullopt;
    return id;
}
