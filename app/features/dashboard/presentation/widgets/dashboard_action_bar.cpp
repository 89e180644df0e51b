/*
 * Stores the callback for the account facts and gives the named widget a horizontal layout.
 */
#include "features/dashboard/presentation/widgets/dashboard_action_bar.h"

#include <QHBoxLayout>

DashboardActionBar::DashboardActionBar(FactsSource facts, QWidget *parent)
    : QWidget(parent), m_facts(std::move(facts))
{
    setObjectName(QStringLiteral("DashboardActionBar"));
    new QHBoxLayout(this);
}

void DashboardActionBar::setFundAccount(bool) {}
