#pragma once

#include "demo_router.h"

#include <QJsonObject>

#include <optional>

class DemoLedger;
class DemoMarket;
class DemoStore;

// Trades outside the trade-record table: the buy/sell dialog's trade and fee estimate, the fee correction
// of the adjustments tab, trade lists imported from screenshots, the fund holdings snapshot, and the two
// screenshot recognitions (which "recognise" the user's own holdings, as a screenshot of them would).
class DemoTradeRoutes
{
public:
    DemoTradeRoutes(DemoStore &store, DemoLedger &ledger, const DemoMarket &market);

    void install(DemoRouter &router);

private:
    FakeReply buyOrSell(const RecordedRequest &request);
    FakeReply calculateFee(const RecordedRequest &request) const;
    FakeReply editFee(const RecordedRequest &request);
    FakeReply stockImport(const RecordedRequest &request);
    FakeReply fundImport(const RecordedRequest &request);
    FakeReply fundSnapshot(const RecordedRequest &request);
    FakeReply recognizePosition(const RecordedRequest &request) const;
    FakeReply recognizeTrade(const RecordedRequest &request) const;

    // Books imported items (yuan, day texts) in date order; the first refusal stops the import.
    FakeReply importItems(const RecordedRequest &request, bool funds);
    std::optional<QString> importOne(const QJsonObject &body, const QJsonObject &item, bool funds);

    DemoStore &m_store;
    DemoLedger &m_ledger;
    const DemoMarket &m_market;
};
