#pragma once

#include "demo_router.h"

#include <QHash>
#include <QJsonObject>

class DemoHistory;
class DemoLedger;
class DemoMarket;
class DemoStore;

// The main screen's lists beyond positions and trades (closed positions, cash records, the seven-day
// analysis), the cross-account overview with its day confirmations, the profit calendar, the position
// edits of the positions tab, and quotes.
class DemoDashboardRoutes
{
public:
    DemoDashboardRoutes(DemoStore &store, DemoLedger &ledger, const DemoMarket &market,
                        const DemoHistory &history);

    void install(DemoRouter &router);

private:
    FakeReply closedPositions(const RecordedRequest &request) const;
    FakeReply fundRecords(const RecordedRequest &request) const;
    FakeReply analysis(const RecordedRequest &request) const;
    FakeReply overview(const RecordedRequest &request) const;
    FakeReply confirmations(const RecordedRequest &request) const;
    FakeReply toggleConfirmation(const RecordedRequest &request);
    FakeReply profitCalendar(const RecordedRequest &request) const;
    FakeReply recalculateSnapshots(const RecordedRequest &request) const;
    FakeReply stopLoss(const RecordedRequest &request);
    FakeReply firstBuyTime(const RecordedRequest &request);
    FakeReply fundEdit(const RecordedRequest &request);
    FakeReply quotes(const RecordedRequest &request) const;

    // The account the request names; none when it names no account of the user.
    std::optional<qint64> accountOf(const RecordedRequest &request) const;
    QJsonObject overviewOf(const QJsonObject &account, int days) const;

    DemoStore &m_store;
    DemoLedger &m_ledger;
    const DemoMarket &m_market;
    const DemoHistory &m_history;
    // "accountId_dateKey" to 1 (confirmed) or 0.
    QHash<QString, int> m_confirmed;
};
