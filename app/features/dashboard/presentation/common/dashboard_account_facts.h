#pragma once

#include "domain/entities/account.h"
#include "domain/entities/account_type.h"

#include <QString>

#include <optional>

// What the main screen knows of its selected account at one moment, as the pieces around its tab view
// (action bar, dialogs) need it. With nothing selected `accountId` is empty and the rest keeps its defaults,
// which are those of an A-share account.
struct DashboardAccountFacts
{
    std::optional<qint64> accountId;
    QString accountName;
    qint64 accountType = AccountType::AShares;
    double availableCash = 0; // currency units
    bool isMargin = false;
    QString currencySymbol = QStringLiteral("¥");
    bool etfFeeEnabled = false;
    bool isFund = false;
    // The selected account as the list delivered it, for its fee settings; none before the list arrived.
    std::optional<Account> account;

    bool operator==(const DashboardAccountFacts &) const = default;
};
