#pragma once

#include "domain/entities/trade.h"

#include <QMetaType>

#include <optional>

// What the route "/stock/trade/buyOrSell" takes: the account of the trade and, to edit one, the trade
// itself. The form saves nothing without an account.
struct TradeEditArguments
{
    std::optional<qint64> accountId;
    std::optional<Trade> trade;

    bool operator==(const TradeEditArguments &) const = default;
};

Q_DECLARE_METATYPE(TradeEditArguments)
