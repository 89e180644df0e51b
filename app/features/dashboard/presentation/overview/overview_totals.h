#pragma once

#include <QList>
#include <QString>

struct AccountOverview;

// The totals of the compact overview, one set per currency so that amounts of different currencies
// are never added: yuan first, then Hong Kong and US dollars, each only when an account has it.
struct OverviewTotals
{
    QString symbol;
    double netAsset = 0;
    double profit = 0;
    // Total profit over the summed rate bases, in percent; 0 without a base above 0.
    double profitRate = 0;

    static QList<OverviewTotals> byCurrency(const QList<AccountOverview> &items);

    bool operator==(const OverviewTotals &) const = default;
};
