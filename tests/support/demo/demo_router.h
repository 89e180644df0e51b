#pragma once

#include "support/fake_reply.h"
#include "support/recorded_request.h"

#include <QJsonValue>
#include <QString>

#include <functional>
#include <optional>

class FakeJournalServer;

// Puts the demo's journal endpoints on the server below "/api-trade", each answering only a signed-in
// user (401 otherwise), and the shapes of their answers.
class DemoRouter
{
public:
    using Endpoint = std::function<FakeReply(const RecordedRequest &)>;
    using SignedIn = std::function<bool(const RecordedRequest &)>;

    DemoRouter(FakeJournalServer &server, SignedIn signedIn);

    // Turns a member function of an area's routes class into an endpoint; the area must outlive the
    // server's use of its routes.
    template<typename Area>
    static auto binder(Area *area)
    {
        return [area](auto member) -> Endpoint {
            return [area, member](const RecordedRequest &request) { return (area->*member)(request); };
        };
    }

    void route(const QString &method, const QString &path, Endpoint endpoint);
    // Paths that end in an id or a name ("/review/log/update/12").
    void routePrefix(const QString &method, const QString &prefix, Endpoint endpoint);
    // Answered without a login: addresses that are handed out and hard to guess (uploaded images).
    void routePublicPrefix(const QString &method, const QString &prefix, Endpoint endpoint);

    static FakeReply ok(const QJsonValue &data);
    // A refusal inside a status-200 envelope, as the journal server sends them.
    static FakeReply refused(const QString &message, int code = 400);
    // An integer query value; none when missing or not a number.
    static std::optional<qint64> integer(const RecordedRequest &request, const QString &key);
    // The part of the path after the prefix, when it is a decimal id.
    static std::optional<qint64> idAfter(const RecordedRequest &request, const QString &prefix);

private:
    Endpoint guarded(Endpoint endpoint) const;

    FakeJournalServer &m_server;
    SignedIn m_signedIn;
};
