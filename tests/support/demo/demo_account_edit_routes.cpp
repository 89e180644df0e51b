/*
 * Answers the create, edit and delete requests for accounts on one path, where the HTTP method
 * picks the handler. Create and edit pass the body through the same check, build a whole account
 * object, write it to the store and reply with the account read back from there. Delete has the
 * ledger clear the account before the store drops it. A refused request returns before anything is
 * written.
 */
#include "demo_account_edit_routes.h"

#include "demo_ledger.h"
#include "demo_store.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>

namespace {

const QList<int> accountTypes{1, 3, 4, 5, 6};

// Members the client may not set: the server keeps its own.
const char *const ownMembers[] = {"id", "status", "currentFund", "netDeposit", "currentMarketValue", "totalAsset"};

// Returns the text to refuse with, or nothing when the body passes. It looks at the body alone, so
// an edit must send the name and type again even when they stay the same. A missing type reads as
// 0 and is refused; a missing initial capital reads as 0 and passes.
std::optional<QString> refusalOf(const QJsonObject &body)
{
    if (body.value("accountName").toString().trimmed().isEmpty())
        return QStringLiteral("账户名称不能为空");
    if (!accountTypes.contains(body.value("accountType").toInt()))
        return QStringLiteral("账户类型不正确");
    if (body.value("initialFund").toDouble() < 0)
        return QStringLiteral("初始资金不能为负数");
    return std::nullopt;
}

qint64 nextAccountId(const QJsonArray &accounts)
{
    // Starting from 0 gives the first account of an empty store the id 1; ids 3 and 7 give 8.
    qint64 highest = 0;
    for (const auto &account : accounts)
        highest = std::max(highest, account.toObject().value("id").toInteger());
    return highest + 1;
}

} // namespace

DemoAccountEditRoutes::DemoAccountEditRoutes(DemoStore &store, DemoLedger &ledger)
    : m_store(store)
    , m_ledger(ledger)
{
}

void DemoAccountEditRoutes::install(DemoRouter &router)
{
    const auto bind = DemoRouter::binder(this);
    router.route("POST", "/account/edit", bind(&DemoAccountEditRoutes::create));
    router.route("PUT", "/account/edit", bind(&DemoAccountEditRoutes::edit));
    router.route("DELETE", "/account/edit", bind(&DemoAccountEditRoutes::remove));
}

FakeReply DemoAccountEditRoutes::create(const RecordedRequest &request)
{
    const QJsonObject body = request.jsonBody().toObject();
    if (const auto refusal = refusalOf(body))
        return DemoRouter::refused(*refusal);
    QJsonObject account = body;
    for (const char *member : ownMembers)
        account.remove(member);
    const qint64 id = nextAccountId(m_store.accounts());
    // The body carries money in thousandths, the account's cash is in yuan: 5000000 becomes 5000.
    const double capital = body.value("initialFund").toDouble() / 1000;
    account.insert("id", id);
    account.insert("status", 1);
    account.insert("currentFund", capital);
    account.insert("netDeposit", capital);
    if (!body.value("createTime").isDouble())
        account.insert("createTime", QDateTime::currentMSecsSinceEpoch());
    m_store.addAccount(account);
    return DemoRouter::ok(*m_store.account(id));
}

FakeReply DemoAccountEditRoutes::edit(const RecordedRequest &request)
{
    const qint64 id = DemoRouter::integer(request, "id").value_or(-1);
    const auto stored = m_store.account(id);
    if (!stored)
        return DemoRouter::refused(QStringLiteral("账户不存在"));
    const QJsonObject body = request.jsonBody().toObject();
    if (const auto refusal = refusalOf(body))
        return DemoRouter::refused(*refusal);
    QJsonObject account = *stored;
    for (auto it = body.begin(); it != body.end(); ++it)
        account.insert(it.key(), it.value());
    // Undoes what the body wrote over the server's own members. One that the stored account lacks
    // reads as undefined, and inserting that removes the key, so the body cannot add it either.
    for (const char *member : ownMembers)
        account.insert(member, stored->value(member));
    // A creation time is set once, when the account is made.
    account.insert("createTime", stored->value("createTime"));
    m_store.replaceAccount(account);
    return DemoRouter::ok(*m_store.account(id));
}

FakeReply DemoAccountEditRoutes::remove(const RecordedRequest &request)
{
    const qint64 id = DemoRouter::integer(request, "id").value_or(-1);
    if (!m_store.account(id))
        return DemoRouter::refused(QStringLiteral("账户不存在"));
    m_ledger.clearAccount(id);
    m_store.removeAccount(id);
    return DemoRouter::ok(QJsonValue::Null);
}
