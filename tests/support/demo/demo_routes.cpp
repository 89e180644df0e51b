/*
 * Answers sign-in, account, trade and condition requests from the store, and hands the remaining
 * areas to m_areas under the same token check. install() registers a table of exact paths, then a
 * fallback for condition paths that end in an id. The sign-in endpoints issue tokens from
 * m_tokens, and isSignedIn() tests later requests against that same object. Account data is read
 * from the store on each request, while conditions live in m_conditions and change only here. The
 * store must be loaded before construction, since the seeded conditions copy the user's id.
 */
#include "demo_routes.h"

#include "demo_record_routes.h"

#include "support/fake_journal_server.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

#include <optional>

namespace {

const QString apiRoot = QStringLiteral("/api-trade");

enum class Access { Public, SignedIn };

FakeReply failure(int code, const QString &msg)
{
    return FakeReply::envelope(QJsonValue::Null, code, msg);
}

FakeReply notSignedIn()
{
    return failure(401, QStringLiteral("登录已过期，请重新登录")).withStatus(401);
}

// A missing accountId reads as empty text, which fails to parse, so callers treat it like an
// unknown account.
std::optional<qint64> accountIdOf(const RecordedRequest &request)
{
    bool ok = false;
    const auto id = request.queryValue("accountId").toLongLong(&ok);
    return ok ? std::optional(id) : std::nullopt;
}

FakeReply unknownAccount()
{
    return failure(400, QStringLiteral("账户不存在"));
}

// Built from apiRoot during static initialisation, so it has to stay below it in this file.
const QString conditionPrefix = apiRoot + QStringLiteral("/trade/condition/");

// The type filter as the screens send it: the code ("1", "2") or the name ("买入", "卖出").
bool matchesType(const QJsonObject &row, const QString &type)
{
    if (type.isEmpty())
        return true;
    // Rows hold the name, so a code is matched through the name it stands for: "1" accepts a row
    // with "买入". An unknown filter value matches only a row holding that same text.
    const QString name = row.value("tradeType").toString();
    return name == type || (type == QLatin1String("1") && name == QStringLiteral("买入"))
           || (type == QLatin1String("2") && name == QStringLiteral("卖出"));
}

// Dates are compared on their day, "yyyy-MM-dd"; an empty bound is no bound.
bool withinDates(const QJsonObject &row, const QString &start, const QString &end)
{
    // Zero-padded days sort as text in calendar order: "2024-02-09" is below "2024-02-10". Cutting
    // both sides to ten characters drops a time of day, so the end day counts in full.
    const QString day = row.value("tradeDate").toString().left(10);
    return (start.isEmpty() || day >= start.left(10)) && (end.isEmpty() || day <= end.left(10));
}

// Missing text, "abc", "0" and "-3" all give the fallback, so paging never works with a page or
// size below 1.
int positiveOr(const QString &text, int fallback)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok && value > 0 ? value : fallback;
}

// A condition body: a non-empty name and two lists of texts; none when the body is not one.
std::optional<QJsonObject> conditionOf(const QJsonValue &body)
{
    // A body that is not an object turns into an empty one here and fails the name check below.
    const auto object = body.toObject();
    const auto name = object.value("conditionName");
    if (!name.isString() || name.toString().trimmed().isEmpty())
        return std::nullopt;
    // Both lists must be present, but either may be empty. One item that is not a string refuses
    // the whole body.
    for (const char *list : {"marketIndicators", "stockIndicators"}) {
        const auto value = object.value(QLatin1String(list));
        if (!value.isArray())
            return std::nullopt;
        for (const auto &item : value.toArray()) {
            if (!item.isString())
                return std::nullopt;
        }
    }
    // Copies just these three fields, so an id or userId in the body never reaches the stored
    // condition; the callers set both. The name is stored as sent, untrimmed.
    return QJsonObject{{"conditionName", name}, {"marketIndicators", object.value("marketIndicators")},
                       {"stockIndicators", object.value("stockIndicators")}};
}

// The refusals of the conditions endpoints come with an HTTP error status, as the client expects.
FakeReply conditionRefusal(int status, const QString &msg)
{
    return FakeReply::json(QJsonObject{{"code", status}, {"msg", msg}}, status);
}

} // namespace

DemoRoutes::DemoRoutes(DemoStore &store)
    : m_store(store)
    , m_areas(store)
{
    const QList<std::pair<QString, QJsonObject>> seeds{
        {QStringLiteral("趋势突破买入"),
         QJsonObject{{"marketIndicators", QJsonArray{"大盘站上20日均线", "成交额放大"}},
                     {"stockIndicators", QJsonArray{"均线多头", "放量突破平台"}}}},
        {QStringLiteral("止盈卖出"),
         QJsonObject{{"marketIndicators", QJsonArray{"大盘跌破10日均线"}},
                     {"stockIndicators", QJsonArray{"跌破5日均线", "放量滞涨"}}}},
    };
    // The two seeds take ids 1 and 2, so the first condition a client adds gets 3.
    for (const auto &[name, lists] : seeds) {
        m_conditions.append(QJsonObject{{"id", m_nextConditionId++},
                                        {"userId", m_store.user().value("id")},
                                        {"conditionName", name},
                                        {"marketIndicators", lists.value("marketIndicators")},
                                        {"stockIndicators", lists.value("stockIndicators")}});
    }
}

void DemoRoutes::install(FakeJournalServer &server)
{
    struct Route
    {
        const char *method;
        QString path;
        Endpoint endpoint;
        Access access;
    };
    // Exact paths only. Access::SignedIn is what puts the token check in front of an endpoint, so
    // a new route that serves user data needs it here.
    const Route routes[] = {
        {"GET", "/wp-json/dedeziver/v1/config", &DemoRoutes::remoteConfig, Access::Public},
        {"POST", apiRoot + "/user/login", &DemoRoutes::loginWithPassword, Access::Public},
        {"POST", apiRoot + "/user/fastLogin", &DemoRoutes::loginWithSmsCode, Access::Public},
        {"POST", apiRoot + "/user/send-sms-code", &DemoRoutes::sendSmsCode, Access::Public},
        {"GET", apiRoot + "/user/check-exist", &DemoRoutes::checkUserExists, Access::Public},
        {"GET", apiRoot + "/account/list", &DemoRoutes::accountList, Access::SignedIn},
        {"POST", apiRoot + "/dashboard/accountStatistics", &DemoRoutes::accountStatistics, Access::SignedIn},
        {"POST", apiRoot + "/dashboard/positions", &DemoRoutes::positions, Access::SignedIn},
        {"POST", apiRoot + "/dashboard/adjustments", &DemoRoutes::adjustments, Access::SignedIn},
        {"GET", apiRoot + "/stock/trade/list", &DemoRoutes::tradeList, Access::SignedIn},
        {"POST", apiRoot + "/dashboard/positions/tradeRecord", &DemoRoutes::positionTradeRecords,
         Access::SignedIn},
        {"GET", apiRoot + "/trade/condition/list", &DemoRoutes::conditionList, Access::SignedIn},
        {"POST", apiRoot + "/trade/condition/add", &DemoRoutes::addCondition, Access::SignedIn},
    };
    for (const auto &route : routes) {
        // `route` is captured by copy because the table is a local that is gone once install()
        // returns; `this` is captured as a pointer.
        server.setHandler(route.method, route.path, [this, route](const RecordedRequest &request) {
            if (route.access == Access::SignedIn && !isSignedIn(request))
                return notSignedIn();
            return (this->*route.endpoint)(request);
        });
    }
    // Receives what no registered handler took. An unknown path gets 404 whether or not the caller
    // is signed in; a path below the condition prefix needs a token before its id is even parsed.
    server.setFallbackHandler([this](const RecordedRequest &request) {
        if (!request.path.startsWith(conditionPrefix)) {
            const auto message = QStringLiteral("no route for %1 %2").arg(request.method, request.path);
            return failure(404, message).withStatus(404);
        }
        if (!isSignedIn(request))
            return notSignedIn();
        return conditionById(request);
    });
    // Passing isSignedIn() on lets a token issued by the sign-in endpoints here open the other
    // areas' routes too.
    m_areas.install(server, [this](const RecordedRequest &request) { return isSignedIn(request); });
}

FakeReply DemoRoutes::remoteConfig(const RecordedRequest &)
{
    return FakeReply::envelope(m_store.config());
}

FakeReply DemoRoutes::loginWithPassword(const RecordedRequest &request)
{
    const auto body = request.jsonBody().toObject();
    if (!m_store.checkPassword(body.value("account").toString(), body.value("password").toString()))
        return failure(400, QStringLiteral("账号或密码错误"));
    // Each successful sign-in issues from m_tokens, the object isSignedIn() asks later, so the
    // client can use the token at once.
    return FakeReply::envelope(m_tokens.issue(m_store.user()));
}

FakeReply DemoRoutes::loginWithSmsCode(const RecordedRequest &request)
{
    const auto body = request.jsonBody().toObject();
    if (!m_store.checkSmsCode(body.value("account").toString(), body.value("code").toString()))
        return failure(400, QStringLiteral("验证码错误或已过期"));
    return FakeReply::envelope(m_tokens.issue(m_store.user()));
}

FakeReply DemoRoutes::sendSmsCode(const RecordedRequest &request)
{
    const auto phone = request.jsonBody().toObject().value("phone").toString();
    // Only the length is checked. No code is created here: loginWithSmsCode() compares with the
    // one fixed in the user's data.
    if (phone.size() != 11)
        return failure(400, QStringLiteral("手机号格式不正确"));
    return FakeReply::envelope(true);
}

// Only the demo user has an account; an SMS sign-in with any other number is offered registration.
FakeReply DemoRoutes::checkUserExists(const RecordedRequest &request)
{
    return FakeReply::envelope(request.queryValue("phone") == m_store.user().value("phone").toString());
}

FakeReply DemoRoutes::accountList(const RecordedRequest &request)
{
    const auto accounts = m_store.accounts();
    // Tests for presence, not content: "status=" still filters, and since empty or non-numeric
    // text converts to 0, it selects the accounts with status 0.
    if (!request.query.hasQueryItem("status"))
        return FakeReply::envelope(accounts);
    const auto status = request.queryValue("status").toInt();
    QJsonArray matching;
    for (const auto &account : accounts) {
        if (account.toObject().value("status").toInt() == status)
            matching.append(account);
    }
    return FakeReply::envelope(matching);
}

FakeReply DemoRoutes::accountStatistics(const RecordedRequest &request)
{
    const auto id = accountIdOf(request);
    // The store gives an empty object for statistics of an unknown account, so the id is checked
    // first to answer with a refusal instead.
    if (!id || !m_store.account(*id))
        return unknownAccount();
    return FakeReply::envelope(m_store.accountStatistics(*id));
}

FakeReply DemoRoutes::positions(const RecordedRequest &request)
{
    const auto id = accountIdOf(request);
    if (!id || !m_store.account(*id))
        return unknownAccount();
    return FakeReply::envelope(m_store.positions(*id));
}

FakeReply DemoRoutes::adjustments(const RecordedRequest &request)
{
    const auto id = accountIdOf(request);
    if (!id || !m_store.account(*id))
        return unknownAccount();
    // The reply is the account's full trade list in stored form, newest first, without filters or
    // paging.
    return FakeReply::envelope(m_store.trades(*id));
}

FakeReply DemoRoutes::tradeList(const RecordedRequest &request)
{
    const auto id = accountIdOf(request);
    if (!id || !m_store.account(*id))
        return unknownAccount();
    const QString code = request.queryValue("stockCode");
    QJsonArray matching;
    for (const auto &trade : m_store.trades(*id)) {
        // Converted before filtering, because the type and date filters read the converted fields.
        // The converted row is also what the reply carries.
        const QJsonObject row = DemoRecordRoutes::row(trade.toObject());
        if ((code.isEmpty() || row.value("stockCode").toString() == code)
            && matchesType(row, request.queryValue("tradeType"))
            && withinDates(row, request.queryValue("startDate"), request.queryValue("endDate")))
            matching.append(row);
    }
    // Paging comes after filtering, so pages count matching rows. Page 3 of size 20 starts at
    // index 40 and ends at 59; a page past the end is an empty list.
    const int pageSize = positiveOr(request.queryValue("pageSize"), 20);
    // Widened before the multiplication, so a large page number times the size is not computed in
    // int.
    const qsizetype first = qsizetype(positiveOr(request.queryValue("page"), 1) - 1) * pageSize;
    QJsonArray page;
    for (qsizetype i = first; i < matching.size() && i < first + pageSize; ++i)
        page.append(matching.at(i));
    return FakeReply::envelope(page);
}

FakeReply DemoRoutes::positionTradeRecords(const RecordedRequest &request)
{
    const auto id = accountIdOf(request);
    if (!id || !m_store.account(*id))
        return unknownAccount();
    const QString code = request.queryValue("stockCode");
    QJsonArray rows;
    for (const auto &trade : m_store.trades(*id)) {
        // Unlike in tradeList(), an empty code is no wildcard: it matches only trades without a
        // code. Rows go out in stored form.
        if (trade.toObject().value("stockCode").toString() == code)
            rows.append(trade);
    }
    return FakeReply::envelope(rows);
}

FakeReply DemoRoutes::conditionList(const RecordedRequest &)
{
    return FakeReply::envelope(m_conditions);
}

FakeReply DemoRoutes::addCondition(const RecordedRequest &request)
{
    auto condition = conditionOf(request.jsonBody());
    if (!condition)
        return failure(400, QStringLiteral("条件名称和指标不能为空"));
    // The counter only rises, so the id of a deleted condition is not given out again in this run.
    const qint64 id = m_nextConditionId++;
    condition->insert("id", id);
    condition->insert("userId", m_store.user().value("id"));
    m_conditions.append(*condition);
    return FakeReply::envelope(id);
}

FakeReply DemoRoutes::conditionById(const RecordedRequest &request)
{
    // Anchored at both ends, so "update/12/x" is no route. Eighteen digits at most keep the id
    // within qint64.
    static const QRegularExpression pattern(QStringLiteral("^(update|delete)/(\\d{1,18})$"));
    const auto match = pattern.match(request.path.mid(conditionPrefix.size()));
    const bool update = match.hasMatch() && match.captured(1) == QLatin1String("update");
    // Each action has one method, PUT for update and DELETE for delete. `update` is false without
    // a match, so the match has to be tested here as well.
    if (!match.hasMatch() || request.method != (update ? QLatin1String("PUT") : QLatin1String("DELETE")))
        return conditionRefusal(404, QStringLiteral("no route for %1 %2").arg(request.method, request.path));
    const qint64 id = match.captured(2).toLongLong();
    qsizetype index = -1;
    for (qsizetype i = 0; i < m_conditions.size(); ++i) {
        if (m_conditions.at(i).toObject().value("id").toInteger() == id)
            index = i;
    }
    if (index < 0)
        return conditionRefusal(400, QStringLiteral("条件不存在"));
    // Delete is answered before the body is parsed, since it needs none.
    if (!update) {
        m_conditions.removeAt(index);
        return FakeReply::envelope(QJsonValue::Null);
    }
    // An update replaces the condition whole, so it needs the same complete body as an add. A bad
    // body returns before the replace and leaves the old condition as it was.
    auto condition = conditionOf(request.jsonBody());
    if (!condition)
        return conditionRefusal(400, QStringLiteral("条件名称和指标不能为空"));
    condition->insert("id", id);
    condition->insert("userId", m_store.user().value("id"));
    // Replacing at the index keeps the condition's place in the list.
    m_conditions.replace(index, *condition);
    return FakeReply::envelope(QJsonValue::Null);
}

bool DemoRoutes::isSignedIn(const RecordedRequest &request) const
{
    const auto authorization = QString::fromLatin1(request.header("Authorization"));
    const QString bearer = QStringLiteral("Bearer ");
    // The scheme is matched with its exact case and the single space; the rest of the header must
    // be a token m_tokens accepts.
    return authorization.startsWith(bearer) && m_tokens.isValid(authorization.mid(bearer.size()));
}
