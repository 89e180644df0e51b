#pragma once

#include "domain/entities/account.h"

#include <QList>

#include <optional>

// What the account row of either top bar draws: the accounts in display order (none while no list is
// known, which draws no row), the selected account, and whether the overview is shown in its place.
struct AccountRowState
{
    std::optional<QList<Account>> accounts;
    std::optional<qint64> selectedId;
    bool showOverview = false;

    bool operator==(const AccountRowState &) const = default;
};
