#include "features/dashboard/presentation/overview/overview_totals.h"

#include "features/dashboard/presentation/overview/account_overview.h"
#include "features/dashboard/presentation/overview/overview_format.h"

QList<OverviewTotals> OverviewTotals::byCurrency(const QList<AccountOverview> &items)
{
    QList<OverviewTotals> totals;
    for (const QString &symbol : {OverviewFormat::symbolOf(1), OverviewFormat::symbolOf(4),
                                  OverviewFormat::symbolOf(5)}) {
        OverviewTotals set{symbol};
        double base = 0;
        bool present = false;
        for (const AccountOverview &item : items) {
            if (item.currencySymbol() != symbol)
                continue;
            present = true;
            set.netAsset += item.netAsset;
            set.profit += item.totalProfitLoss;
            base += item.profitRateDenominator;
        }
        if (!present)
            continue;
        set.profitRate = base > 0 ? set.profit / base * 100 : 0;
        totals.append(set);
    }
    return totals;
}
