/*
 * Registers endpoints on the fake server below one path root, wrapping each non-public one in a
 * sign-in check that runs per request, before the endpoint. The static helpers build reply
 * envelopes and read integers from a query or path, giving no value rather than 0 for unusable
 * text.
 */
#include "demo_router.h"

#include "support/fake_journal_server.h"

#include <QRegularExpression>

namespace {

const QString api = QStringLiteral("/api-trade");

} // namespace

DemoRouter::DemoRouter(FakeJournalServer &server, SignedIn signedIn)
    : m_server(server)
    , m_signedIn(std::move(signedIn))
{
}

void DemoRouter::route(const QString &method, const QString &path, Endpoint endpoint)
{
    m_server.setHandler(method, api + path, guarded(std::move(endpoint)));
}

void DemoRouter::routePrefix(const QString &method, const QString &prefix, Endpoint endpoint)
{
    m_server.setPrefixHandler(method, api + prefix, guarded(std::move(endpoint)));
}

void DemoRouter::routePublicPrefix(const QString &method, const QString &prefix, Endpoint endpoint)
{
    m_server.setPrefixHandler(method, api + prefix, std::move(endpoint));
}

FakeReply DemoRouter::ok(const QJsonValue &data)
{
    return FakeReply::envelope(data);
}

FakeReply DemoRouter::refused(const QString &message, int code)
{
    return FakeReply::envelope(QJsonValue::Null, code, message);
}

std::optional<qint64> DemoRouter::integer(const RecordedRequest &request, const QString &key)
{
    bool ok = false;
    const qint64 value = request.queryValue(key).toLongLong(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

std::optional<qint64> DemoRouter::idAfter(const RecordedRequest &request, const QString &prefix)
{
    // Eighteen digits stay below the qint64 maximum, so the conversion can't overflow. "12"
    // passes; "-1", "12/x" and an empty rest don't.
    static const QRegularExpression decimal(QStringLiteral("^\\d{1,18}$"));
    // Cut by length, not compared: pass the same prefix the route was registered with.
    const QString rest = request.path.mid(api.size() + prefix.size());
    if (!decimal.match(rest).hasMatch())
        return std::nullopt;
    return rest.toLongLong();
}

DemoRouter::Endpoint DemoRouter::guarded(Endpoint endpoint) const
{
    // Captures copies and not `this`, so the handlers don't need the router itself to stay alive.
    return [signedIn = m_signedIn, endpoint = std::move(endpoint)](const RecordedRequest &request) {
        if (signedIn(request))
            return endpoint(request);
        const QString expired = QStringLiteral("登录已过期，请重新登录");
        return FakeReply::envelope(QJsonValue::Null, 401, expired).withStatus(401);
    };
}
