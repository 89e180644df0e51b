#pragma once

#include <QString>

#include <optional>

// A trade entered by hand, as the trade form creates it. The price is in currency units.
struct TradeDraft
{
    qint64 accountId = 0;
    QString stockCode;
    QString stockName;
    QString tradeType;
    double price = 0;
    qint64 quantity = 0;
    QString tradeDate;
    std::optional<QString> remark;

    bool operator==(const TradeDraft &) const = default;
};
