#pragma once

#include "features/dashboard/presentation/widgets/dashboard_account_facts.h"

#include <QWidget>

#include <functional>

// The bar of four buttons at the bottom of the main screen that records trades, transfers and the day's
// review for the selected account. It asks the page for the selected account's facts at each click and
// tells the page what to show and reload afterwards.
class DashboardActionBar : public QWidget
{
    Q_OBJECT
public:
    using FactsSource = std::function<DashboardAccountFacts()>;

    explicit DashboardActionBar(FactsSource facts, QWidget *parent = nullptr);

    // Fund accounts get other buttons than stock accounts.
    void setFundAccount(bool isFund);

signals:
    void tabSelectionRequested(int index);
    void tabRefreshRequested(int index);
    void openTabRefreshRequested();
    void statisticsReloadRequested();

private:
    FactsSource m_facts;
};
