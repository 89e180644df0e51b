#pragma once

#include "domain/entities/stock_position.h"
#include "domain/entities/trade_type.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

// What the opener of the buy/sell dialog fixes for the dialog's life.
struct BuySellDialogInputs
{
    qint64 accountId = 0;
    // Named in the header beside the title, so that the user sees which account the trade goes to.
    QString accountName;
    int tradeType = TradeType::Buy; // or TradeType::Sell
    QString stockCode; // empty: no stock chosen in advance
    QString stockName;
    std::optional<qint64> maxSellQuantity; // shares
    double availableCash = 0; // currency units
    bool isMargin = false;
    QString currencySymbol = QStringLiteral("¥");
    QList<QVariantMap> positions; // each with "stockCode", "stockName", "holdQuantity"
    bool etfFeeEnabled = false;
    bool isFund = false;

    // The positions as `positions` holds them.
    static QList<QVariantMap> positionsOf(const QList<StockPosition> &held);
};
