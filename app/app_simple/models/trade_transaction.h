#pragma once

#include "core/network/ordered_json_object.h"
#include "domain/entities/trade_type.h"

#include <QString>
#include <QStringList>

#include <optional>

// The body of a new trade. Prices, amounts and fees in thousandths (see MoneyUnits); times in
// milliseconds since 1970-01-01 UTC.
struct TradeTransaction
{
    qint64 accountId = 0;
    QString stockCode;
    QString stockName;
    int tradeType = TradeType::Buy; // a fund's subscription; its redemption is a sell
    qint64 tradePrice = 0;
    qint64 tradeQuantity = 0; // whole shares; fund shares in thousandths
    qint64 tradeAmount = 0;
    qint64 stopLossPrice = 0; // 0 for none
    qint64 stopProfitPrice = 0; // 0 for none
    std::optional<qint64> totalFee; // none leaves the fee to the server
    qint64 tradeDate = 0;
    QStringList marketIndicators;
    QStringList stockIndicators;
    QString tradeRemark;
    int impulseBuy = 0;
    std::optional<qint64> conditionId;
    std::optional<int> etfFlag;
    std::optional<qint64> navPrice;
    std::optional<qint64> confirmDate;
    std::optional<bool> feeManualSelected;

    // Members in the order above; those that are none are left out.
    OrderedJsonObject toJson() const;
};

// Whether a Hong Kong or US security is an exchange-traded fund: by its name ("ETF", "ETN",
// "基金") or by the number ranges of Hong Kong fund codes.
bool isHkUsEtfCode(const QString &code, const QString &name);
