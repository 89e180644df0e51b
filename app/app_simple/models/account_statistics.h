#pragma once

// One account's current figures for the main screen's header, as the server computes them:
// amounts in the account's currency, rates in percent. A figure the server left out is 0.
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
    double totalProfitRate = 0;
    double holdingProfitLoss = 0;
    double netAsset = 0;
    bool isNewHigh = false;
};
