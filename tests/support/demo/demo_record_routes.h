#pragma once

#include "demo_router.h"

#include <QJsonObject>

class DemoLedger;
class DemoStore;

// The trade-record table's endpoints and the account list's status switch: trades entered by hand are
// booked as the trade dialog's are, an edit changes the price, quantity, time and remark of the stored
// trade, a delete forgets it, and an export answers where the server "wrote" the file.
class DemoRecordRoutes
{
public:
    DemoRecordRoutes(DemoStore &store, DemoLedger &ledger);

    void install(DemoRouter &router);

    // A stored trade as the trade-record list sends it: yuan with decimals, the type as "买入" or "卖出".
    static QJsonObject row(const QJsonObject &trade);
    // PUT /stock/trade/edit with {price, quantity, tradeDate, remark}.
    static FakeReply editRecord(DemoStore &store, const RecordedRequest &request);

private:
    FakeReply create(const RecordedRequest &request);
    FakeReply remove(const RecordedRequest &request);
    FakeReply exportRecords(const RecordedRequest &request) const;
    FakeReply updateStatus(const RecordedRequest &request);

    DemoStore &m_store;
    DemoLedger &m_ledger;
};
