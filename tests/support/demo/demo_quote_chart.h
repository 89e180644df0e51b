#pragma once

#include "support/fake_reply.h"
#include "support/recorded_request.h"

class DemoMarket;
class FakeJournalServer;

// The outside quote-chart page as the demo serves it, at the path the application asks for: a small
// intraday chart of the stock named by the query's digits, drawn as SVG from the demo's latest and
// previous prices with a made-up, repeatable path between them. Served without a login, as the outside
// page is.
class DemoQuoteChart
{
public:
    explicit DemoQuoteChart(const DemoMarket &market);

    void install(FakeJournalServer &server) const;

private:
    FakeReply page(const RecordedRequest &request) const;

    const DemoMarket &m_market;
};
