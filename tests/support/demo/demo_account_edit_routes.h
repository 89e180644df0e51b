#pragma once

#include "demo_router.h"

class DemoLedger;
class DemoStore;

// The account editor's writes, kept in memory for the session: a new account (its cash is its initial
// capital), an edit of an account's settings, and the deletion of an account with everything in it.
class DemoAccountEditRoutes
{
public:
    DemoAccountEditRoutes(DemoStore &store, DemoLedger &ledger);

    void install(DemoRouter &router);

private:
    FakeReply create(const RecordedRequest &request);
    FakeReply edit(const RecordedRequest &request);
    FakeReply remove(const RecordedRequest &request);

    DemoStore &m_store;
    DemoLedger &m_ledger;
};
