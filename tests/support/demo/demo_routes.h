#pragma once

#include "demo_areas.h"
#include "demo_store.h"
#include "demo_token.h"

#include "support/fake_reply.h"
#include "support/recorded_request.h"

#include <QJsonArray>

class FakeJournalServer;

// The endpoints the demo server answers. Each is one member function; install() lists
// them with their method, path and whether they need a valid bearer token.
class DemoRoutes
{
public:
    explicit DemoRoutes(DemoStore &store);

    // Registers every route on the server; the routes must outlive the server's use of them.
    void install(FakeJournalServer &server);
    // Whether the token is one this run signed in with (the push channel admits only those).
    bool isIssuedToken(const QString &token) const { return m_tokens.isValid(token); }

private:
    using Endpoint = FakeReply (DemoRoutes::*)(const RecordedRequest &);

    FakeReply remoteConfig(const RecordedRequest &request);
    FakeReply loginWithPassword(const RecordedRequest &request);
    FakeReply loginWithSmsCode(const RecordedRequest &request);
    FakeReply sendSmsCode(const RecordedRequest &request);
    FakeReply checkUserExists(const RecordedRequest &request);
    FakeReply accountList(const RecordedRequest &request);
    FakeReply accountStatistics(const RecordedRequest &request);
    FakeReply positions(const RecordedRequest &request);
    FakeReply adjustments(const RecordedRequest &request);
    FakeReply tradeList(const RecordedRequest &request);
    FakeReply positionTradeRecords(const RecordedRequest &request);
    FakeReply readOnly(const RecordedRequest &request);
    FakeReply conditionList(const RecordedRequest &request);
    FakeReply addCondition(const RecordedRequest &request);
    // Update and delete carry the condition's id in the path: they are answered by the fallback.
    FakeReply conditionById(const RecordedRequest &request);

    bool isSignedIn(const RecordedRequest &request) const;

    DemoStore &m_store;
    DemoToken m_tokens;
    DemoAreas m_areas;
    // The buy/sell checklists live only in this run: the data set has none, and they may be changed.
    QJsonArray m_conditions;
    qint64 m_nextConditionId = 1;
};
