#include "demo_routes.h"

#include "support/fake_journal_server.h"

#include <QJsonArray>
#include <QJsonObject>

#include <optional>

namespace {

const QString api = QStringLiteral("/api-trade");

enum class Access { Public, SignedIn };

FakeReply failure(int code, const QString &msg)
{
    return FakeReply::envelope(QJsonValue::Null, code, msg);
}

FakeReply notSignedIn()
{
    return failure(401, QStringLiteral("登录已过期，请重新登录")).withStatus(401);
}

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

} // namespace

DemoRoutes::DemoRoutes(DemoStore &store)
    : m_store(store)
{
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
    const Route routes[] = {
        {"GET", "/wp-json/dedeziver/v1/config", &DemoRoutes::remoteConfig, Access::Public},
        {"POST", api + "/user/login", &DemoRoutes::loginWithPassword, Access::Public},
        {"POST", api + "/user/fastLogin", &DemoRoutes::loginWithSmsCode, Access::Public},
        {"POST", api + "/user/send-sms-code", &DemoRoutes::sendSmsCode, Access::Public},
        {"GET", api + "/account/list", &DemoRoutes::accountList, Access::SignedIn},
        {"POST", api + "/dashboard/accountStatistics", &DemoRoutes::accountStatistics, Access::SignedIn},
        {"POST", api + "/dashboard/positions", &DemoRoutes::positions, Access::SignedIn},
        {"POST", api + "/dashboard/adjustments", &DemoRoutes::adjustments, Access::SignedIn},
        {"GET", api + "/stock/base/kline", &DemoRoutes::klineRows, Access::SignedIn},
    };
    for (const auto &route : routes) {
        server.setHandler(route.method, route.path, [this, route](const RecordedRequest &request) {
            if (route.access == Access::SignedIn && !isSignedIn(request))
                return notSignedIn();
            return (this->*route.endpoint)(request);
        });
    }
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
    if (phone.size() != 11)
        return failure(400, QStringLiteral("手机号格式不正确"));
    return FakeReply::envelope(true);
}

FakeReply DemoRoutes::accountList(const RecordedRequest &request)
{
    const auto accounts = m_store.accounts();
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
    return FakeReply::envelope(m_store.trades(*id));
}

FakeReply DemoRoutes::klineRows(const RecordedRequest &request)
{
    const auto code = request.queryValue("stockCode").trimmed();
    return FakeReply::envelope(m_store.klineRows(code, request.queryValue("limit").toInt()));
}

bool DemoRoutes::isSignedIn(const RecordedRequest &request) const
{
    const auto authorization = QString::fromLatin1(request.header("Authorization"));
    const QString bearer = QStringLiteral("Bearer ");
    return authorization.startsWith(bearer) && m_tokens.isValid(authorization.mid(bearer.size()));
}
