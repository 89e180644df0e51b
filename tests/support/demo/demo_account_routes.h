#pragma once

#include "demo_router.h"

#include <QHash>
#include <QJsonObject>

class DemoLedger;
class DemoMarket;
class DemoStore;

// The account editor's and snapshot dialog's requests: the stocks an account has traded, the password
// check before data is cleared, clearing an account, the holdings snapshot, and the user's profile.
class DemoAccountRoutes
{
public:
    DemoAccountRoutes(DemoStore &store, DemoLedger &ledger, const DemoMarket &market);

    void install(DemoRouter &router);

private:
    FakeReply stockList(const RecordedRequest &request) const;
    FakeReply verifyPassword(const RecordedRequest &request) const;
    FakeReply clearData(const RecordedRequest &request);
    FakeReply snapshot(const RecordedRequest &request) const;
    QJsonObject fundHoldings(qint64 id) const;
    FakeReply saveSnapshot(const RecordedRequest &request);
    FakeReply currentUser(const RecordedRequest &request) const;

    DemoStore &m_store;
    DemoLedger &m_ledger;
    const DemoMarket &m_market;
    // The last snapshot saved per account, as it was sent.
    QHash<qint64, QJsonObject> m_snapshots;
};
