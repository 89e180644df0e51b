#pragma once

#include <QString>

#include <optional>

// Which page of an account's trades to list. Filters given as none are not sent; an empty date text is
// sent as it is.
struct TradeQuery
{
    static constexpr int defaultPageSize = 20;

    qint64 accountId = 0;
    std::optional<QString> stockCode;
    std::optional<QString> startDate;
    std::optional<QString> endDate;
    std::optional<QString> tradeType;
    int page = 1;
    int pageSize = defaultPageSize;

    bool operator==(const TradeQuery &) const = default;
};
