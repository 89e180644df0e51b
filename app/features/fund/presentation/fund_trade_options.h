#pragma once

#include "domain/entities/account.h"
#include "domain/entities/stock_position.h"

#include <QList>
#include <QString>

#include <optional>

// What an opener may add to a fund trade: the account whose fee settings apply (the dialog's defaults
// without one), the fund to preselect, and the held funds a redemption offers.
struct FundTradeOptions
{
    std::optional<Account> account = std::nullopt;
    std::optional<QString> initialFundCode = std::nullopt;
    std::optional<QString> initialFundName = std::nullopt;
    QList<StockPosition> positions = {};
};
