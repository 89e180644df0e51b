/*
 * Builds the demo's areas around one store, ledger and market, so that a change made through one
 * area shows in the others, and puts their routes on the server.
 */
#include "demo_areas.h"

#include "demo_store.h"

#include "support/fake_journal_server.h"

DemoAreas::DemoAreas(DemoStore &store)
    : m_market(store),
      m_ledger(store, m_market),
      m_history(store),
      m_dashboard(store, m_ledger, m_market, m_history),
      m_trades(store, m_ledger, m_market),
      m_records(store, m_ledger),
      m_cash(store, m_ledger),
      m_stocks(store, m_market),
      m_accounts(store, m_ledger, m_market),
      m_accountEdits(store, m_ledger),
      m_reviews(store),
      m_notebook(store),
      m_plans(store),
      m_quoteChart(m_market)
{
}

void DemoAreas::install(FakeJournalServer &server, DemoRouter::SignedIn signedIn)
{
    QString error;
    // Loading comes before the first route, and a failure ends the program, so no request is
    // answered from half-loaded data.
    if (!load(&error))
        qFatal("cannot load the demo data: %s", qPrintable(error));
    DemoRouter router(server, std::move(signedIn));
    m_dashboard.install(router);
    m_trades.install(router);
    m_records.install(router);
    m_cash.install(router);
    m_stocks.install(router);
    m_accounts.install(router);
    m_accountEdits.install(router);
    m_reviews.install(router);
    m_notebook.install(router);
    m_plans.install(router);
    m_settings.install(router);
    // Goes onto the server directly, so the sign-in check given to the router is not passed to it.
    m_quoteChart.install(server);
}

bool DemoAreas::load(QString *error)
{
    // Stops at the first failure, which leaves later areas unloaded. The market comes before the
    // ledger that is built on it.
    return m_market.load(error) && m_ledger.load(error) && m_reviews.load(error) && m_notebook.load(error)
        && m_plans.load(error);
}
