/*
 * Sums the accounts currency by currency, with one pass over them for each of three symbols in
 * fixed order, which is also the order of the result. An account with another symbol is counted
 * nowhere.
 */
#include "features/dashboard/presentation/overview/overview_totals.h"

#include "features/dashboard/presentation/overview/account_overview.h"
#include "domain/entities/account_type.h"

QList<OverviewTotals> OverviewTotals::byCurrency(const QList<AccountOverview> &items)
{
    QList<OverviewTotals> totals;
    for (const QString &symbol : {AccountType::currencySymbol(AccountType::AShares),
                                  AccountType::currencySymbol(AccountType::HongKong),
                                  AccountType::currencySymbol(AccountType::Us)}) {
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
        // A currency whose accounts are all at zero still gets its set.
        if (!present)
            continue;
        // Profits of 10 on 100 and 10 on 300 give 20 / 400, so 5%, not the mean of the two rates.
        set.profitRate = base > 0 ? set.profit / base * 100 : 0;
        totals.append(set);
    }
    return totals;
}
