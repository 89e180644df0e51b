#pragma once

#include "demo_account_edit_routes.h"
#include "demo_account_routes.h"
#include "demo_cash_routes.h"
#include "demo_dashboard_routes.h"
#include "demo_history.h"
#include "demo_ledger.h"
#include "demo_market.h"
#include "demo_notebook_routes.h"
#include "demo_plan_routes.h"
#include "demo_quote_chart.h"
#include "demo_record_routes.h"
#include "demo_review_routes.h"
#include "demo_router.h"
#include "demo_settings_routes.h"
#include "demo_stock_routes.h"
#include "demo_trade_routes.h"

class DemoStore;
class FakeJournalServer;

// The journal endpoints of every area beyond sign-in, the account list and the position and trade lists,
// with the data behind them: the market, the bookkeeping of trades and cash, the made-up account history,
// the review diary, the notebook and the investment plans; and the outside quote-chart page.
class DemoAreas
{
public:
    explicit DemoAreas(DemoStore &store);

    // Reads the rest of the data set and puts the endpoints on the server; ends the program when the data
    // set is broken, since it is built into it.
    void install(FakeJournalServer &server, DemoRouter::SignedIn signedIn);

private:
    bool load(QString *error);

    DemoMarket m_market;
    DemoLedger m_ledger;
    DemoHistory m_history;
    DemoDashboardRoutes m_dashboard;
    DemoTradeRoutes m_trades;
    DemoRecordRoutes m_records;
    DemoCashRoutes m_cash;
    DemoStockRoutes m_stocks;
    DemoAccountRoutes m_accounts;
    DemoAccountEditRoutes m_accountEdits;
    DemoReviewRoutes m_reviews;
    DemoNotebookRoutes m_notebook;
    DemoPlanRoutes m_plans;
    DemoSettingsRoutes m_settings;
    DemoQuoteChart m_quoteChart;
};
