/*
 * Serves the trade-record endpoints on top of the store and the ledger, and switches account
 * statuses. A new trade goes through the ledger, which may refuse it, and is then read back from
 * the store; edits and deletes rewrite the account's trade list directly and never call the
 * ledger. Stored trades hold money in thousandths of a yuan and the time in milliseconds, while
 * requests and answers use yuan and text, so input is converted on the way in and row() converts
 * on the way out.
 */
#include "demo_record_routes.h"

#include "demo_amounts.h"
#include "demo_ledger.h"
#include "demo_store.h"
#include "support/server_days.h"

#include <QDateTime>
#include <QJsonArray>

#include <cmath>

namespace {

const QString buyText = QStringLiteral("买入");
const QString sellText = QStringLiteral("卖出");

// Fund accounts also record dividends: paid out (5) or reinvested (6).
QString typeText(int tradeType)
{
    // Every number without a case of its own, 2 included, reads as a sale, so a new trade type
    // needs its own case here.
    switch (tradeType) {
    case 1:
        return buyText;
    case 5:
        return QStringLiteral("现金分红");
    case 6:
        return QStringLiteral("红利再投");
    default:
        return sellText;
    }
}

// "yyyy-MM-dd HH:mm" as the form sends it, or with seconds, in Beijing time; none when neither. The day and
// the time are read apart: a whole date and time would be read in the computer's zone.
std::optional<qint64> msecsOf(const QString &text)
{
    const QString trimmed = text.trimmed();
    const QDate day = QDate::fromString(trimmed.left(10), QStringLiteral("yyyy-MM-dd"));
    // The length is tested before the character at index 10, which a bare day of 10 characters
    // does not have. More than 11 characters also means that something follows the space.
    if (!day.isValid() || trimmed.size() <= 11 || trimmed.at(10) != u' ')
        return std::nullopt;
    // QTime matches the whole text against the format, so "09:30" fails the first one and is read
    // by the second.
    for (const auto *format : {"HH:mm:ss", "HH:mm"}) {
        const QTime time = QTime::fromString(trimmed.mid(11), QLatin1String(format));
        if (time.isValid())
            return ServerDays::msecsOf(day, time);
    }
    return std::nullopt;
}

// The stored trade with `id`, and the account it belongs to.
std::optional<std::pair<qint64, qsizetype>> find(const DemoStore &store, qint64 id)
{
    // Searches every account, since the requests name only the trade. The index returned is a
    // position in that account's list and holds only until the list changes, so callers use it at
    // once.
    for (const auto &account : store.accounts()) {
        const qint64 accountId = account.toObject().value("id").toInteger();
        const QJsonArray trades = store.trades(accountId);
        for (qsizetype i = 0; i < trades.size(); ++i) {
            if (trades.at(i).toObject().value("id").toInteger() == id)
                return std::pair(accountId, i);
        }
    }
    return std::nullopt;
}

} // namespace

DemoRecordRoutes::DemoRecordRoutes(DemoStore &store, DemoLedger &ledger)
    : m_store(store)
    , m_ledger(ledger)
{
}

void DemoRecordRoutes::install(DemoRouter &router)
{
    // editRecord is not bound here: it is static and gets the store as an argument, so it can be
    // called without an object of this class.
    const auto bind = DemoRouter::binder(this);
    router.route("POST", "/stock/trade/create", bind(&DemoRecordRoutes::create));
    router.route("DELETE", "/stock/trade/delete", bind(&DemoRecordRoutes::remove));
    router.route("POST", "/stock/trade/export", bind(&DemoRecordRoutes::exportRecords));
    router.route("POST", "/api-account/batch/update-status", bind(&DemoRecordRoutes::updateStatus));
}

QJsonObject DemoRecordRoutes::row(const QJsonObject &trade)
{
    // Decides the sign of the fee in totalCost. With an amount of 1500 and a fee of 5, a buy costs
    // 1505, and any other type, dividends included, comes to 1495.
    const bool buy = trade.value("tradeType").toInt() == 1;
    const double amount = trade.value("tradeAmount").toDouble() / 1000;
    const double fee = trade.value("totalFee").toDouble() / 1000;
    const QDateTime when = ServerDays::at(trade.value("tradeDate").toInteger());
    QJsonObject row{
        {"id", trade.value("id")},
        {"accountId", trade.value("accountId")},
        {"stockCode", trade.value("stockCode")},
        {"stockName", trade.value("stockName")},
        {"tradeType", typeText(trade.value("tradeType").toInt())},
        {"price", trade.value("tradePrice").toDouble() / 1000},
        {"quantity", trade.value("tradeQuantity")},
        {"amount", amount},
        {"fee", fee},
        {"totalFee", fee},
        {"stampDuty", 0},
        {"totalCost", buy ? amount + fee : amount - fee},
        {"tradeDate", when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
    };
    // Optional fields are copied only when stored, so a trade without them gives a row without
    // these keys rather than with nulls.
    if (trade.contains("tradeRemark"))
        row.insert("remark", trade.value("tradeRemark"));
    if (trade.contains("navPrice"))
        row.insert("navPrice", trade.value("navPrice"));
    return row;
}

FakeReply DemoRecordRoutes::create(const RecordedRequest &request)
{
    const QJsonObject body = request.jsonBody().toObject();
    const QString type = body.value("tradeType").toString();
    const auto when = msecsOf(body.value("tradeDate").toString());
    // The type arrives as the same text that row() sends out. Dividends cannot be entered this
    // way, as only a buy or a sale is accepted.
    if (type != buyText && type != sellText)
        return DemoRouter::refused(QStringLiteral("交易类型不正确"));
    if (!when)
        return DemoRouter::refused(QStringLiteral("交易日期格式不正确"));
    const qint64 accountId = body.value("accountId").toInteger();
    QJsonObject trade{{"accountId", accountId},
                      {"stockCode", body.value("stockCode").toString().trimmed()},
                      {"stockName", body.value("stockName").toString().trimmed()},
                      {"tradeType", type == buyText ? 1 : 2},
                      {"tradePrice", DemoAmounts::thousandths(body.value("price").toDouble())},
                      {"tradeQuantity", body.value("quantity").toInteger()},
                      {"tradeDate", *when}};
    if (body.value("remark").isString())
        trade.insert("tradeRemark", body.value("remark"));
    // Only the type and the time are checked above; any other reason for turning the trade down
    // comes back from the ledger as the text to show.
    if (const auto refusal = m_ledger.book(trade))
        return DemoRouter::refused(*refusal);
    // The booked trade is the account's newest one with this time and code.
    for (const auto &stored : m_store.trades(accountId)) {
        // The answer is made from the stored object because the trade built above has no id,
        // amount or fee, and row() reads all three.
        const QJsonObject object = stored.toObject();
        if (object.value("tradeDate").toInteger() == *when
            && object.value("stockCode") == trade.value("stockCode"))
            return DemoRouter::ok(row(object));
    }
    return DemoRouter::refused(QStringLiteral("交易记录保存失败"), 500);
}

// Only the record changes: the demo leaves the position as the trade made it.
FakeReply DemoRecordRoutes::editRecord(DemoStore &store, const RecordedRequest &request)
{
    const QJsonObject body = request.jsonBody().toObject();
    const auto id = DemoRouter::integer(request, "id");
    // A missing or unreadable id ends in the same refusal as an id that no trade has.
    const auto found = id ? find(store, *id) : std::nullopt;
    if (!found)
        return DemoRouter::refused(QStringLiteral("交易记录不存在"));
    const qint64 price = DemoAmounts::thousandths(body.value("price").toDouble());
    const qint64 quantity = body.value("quantity").toInteger();
    const auto when = msecsOf(body.value("tradeDate").toString());
    // The price is tested after its conversion to thousandths, so one too small to be stored is
    // refused as well.
    if (price <= 0 || quantity <= 0)
        return DemoRouter::refused(QStringLiteral("成交价格和成交数量须大于0"));
    if (!when)
        return DemoRouter::refused(QStringLiteral("交易日期格式不正确"));
    const auto [accountId, index] = *found;
    QJsonArray trades = store.trades(accountId);
    // JSON arrays and objects are values, so this is a copy: the changed trade has to be put back
    // into the list and the list into the store. Fields not set below, such as the fee, keep their
    // old values.
    QJsonObject trade = trades.at(index).toObject();
    trade.insert("tradePrice", price);
    trade.insert("tradeQuantity", quantity);
    // Must follow every change of price or quantity, because row() reads the stored amount instead
    // of multiplying. A price of 10500 thousandths and 200 shares give 2100000, shown as 2100
    // yuan.
    trade.insert("tradeAmount", price * quantity);
    trade.insert("tradeDate", *when);
    // A request without a remark stores an empty text, which clears the old one.
    trade.insert("tradeRemark", body.value("remark").toString());
    trades.replace(index, trade);
    store.replaceTrades(accountId, trades);
    return DemoRouter::ok(row(trade));
}

FakeReply DemoRecordRoutes::remove(const RecordedRequest &request)
{
    const auto id = DemoRouter::integer(request, "id");
    const auto found = id ? find(m_store, *id) : std::nullopt;
    if (!found)
        return DemoRouter::refused(QStringLiteral("交易记录不存在"));
    QJsonArray trades = m_store.trades(found->first);
    // Only the record goes; the ledger is not told, so nothing here undoes the trade's booking.
    trades.removeAt(found->second);
    m_store.replaceTrades(found->first, trades);
    return DemoRouter::ok(true);
}

FakeReply DemoRecordRoutes::exportRecords(const RecordedRequest &request) const
{
    const QJsonObject body = request.jsonBody().toObject();
    const auto account = m_store.account(body.value("accountId").toInteger());
    if (!account)
        return DemoRouter::refused(QStringLiteral("账户不存在"));
    // No file is made, only a path from the account's id and the two dates as sent. Missing dates
    // leave their places empty, so account 3 without dates ends in "3__.xlsx".
    const QString name = QStringLiteral("/exports/trade-records/%1_%2_%3.xlsx")
                             .arg(account->value("id").toInteger())
                             .arg(body.value("startDate").toString(), body.value("endDate").toString());
    return DemoRouter::ok(name);
}

FakeReply DemoRecordRoutes::updateStatus(const RecordedRequest &request)
{
    const QJsonObject body = request.jsonBody().toObject();
    // The default of -1 makes a missing or non-numeric status fail the test below instead of
    // passing as 0.
    const int status = body.value("status").toInt(-1);
    if (status != 0 && status != 1)
        return DemoRouter::refused(QStringLiteral("状态不正确"));
    QJsonArray changed;
    for (const auto &id : body.value("ids").toArray()) {
        auto account = m_store.account(id.toInteger());
        if (!account)
            return DemoRouter::refused(QStringLiteral("账户不存在"));
        account->insert("status", status);
        m_store.replaceAccount(*account);
        changed.append(*account);
    }
    return DemoRouter::ok(changed);
}
