#pragma once

#include "domain/entities/trade.h"

#include <QList>

// One page of trades. `received` counts every trade the server sent for the page, including one that
// could not be read, so that a full page is known to be full.
struct TradePage
{
    QList<Trade> trades;
    qsizetype received = 0;

    bool operator==(const TradePage &) const = default;
};
