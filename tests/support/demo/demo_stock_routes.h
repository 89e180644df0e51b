#pragma once

#include "demo_router.h"

class DemoMarket;
class DemoStore;

// Look-ups of securities: stock and fund search as the user types, latest prices, daily k-line rows, fund
// net values and fund holdings.
class DemoStockRoutes
{
public:
    DemoStockRoutes(const DemoStore &store, const DemoMarket &market);

    void install(DemoRouter &router);

private:
    FakeReply searchStocks(const RecordedRequest &request) const;
    FakeReply searchFunds(const RecordedRequest &request) const;
    FakeReply latestPrice(const RecordedRequest &request) const;
    FakeReply klineRows(const RecordedRequest &request) const;
    FakeReply fundNav(const RecordedRequest &request) const;
    FakeReply fundPortfolio(const RecordedRequest &request) const;

    const DemoStore &m_store;
    const DemoMarket &m_market;
};
