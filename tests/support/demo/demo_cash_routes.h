#pragma once

#include "demo_router.h"

class DemoLedger;
class DemoStore;

// Cash transfers and dividends of the stock tabs, and the broker delivery-note import, which the demo
// reads but does not book.
class DemoCashRoutes
{
public:
    DemoCashRoutes(DemoStore &store, DemoLedger &ledger);

    void install(DemoRouter &router);

private:
    FakeReply transferInOut(const RecordedRequest &request);
    FakeReply addDividend(const RecordedRequest &request);
    FakeReply dividendList(const RecordedRequest &request) const;
    FakeReply importDeliveryNote(const RecordedRequest &request) const;
    FakeReply clearDeliveryNotes(const RecordedRequest &request) const;

    DemoStore &m_store;
    DemoLedger &m_ledger;
};
