#pragma once

#include "data/models/read_error.h"

#include <QJsonObject>

#include <expected>

// One account's current figures for the main screen's header, in yuan and percent as the server
// computes them.
struct AccountStatistics
{
    double todayProfitLoss = 0;
    double todayIncreaseRate = 0;
    double totalProfitLoss = 0;
    double positionRatio = 0;
    double totalAsset = 0;
    double totalMarketValue = 0;
    double cashBalance = 0;
    double totalTradeFee = 0;
    double netValue = 0;
    double marginAmount = 0;
    double marginFee = 0;
    double drawdownRate = 0;
    bool isNewHigh = false;
    double totalProfitRate = 0;
    double holdingProfitLoss = 0;
    double netAsset = 0;

    // A missing or null member is 0; any number is taken; another type fails.
    static std::expected<AccountStatistics, ReadError> fromJson(const QJsonObject &json);
};
