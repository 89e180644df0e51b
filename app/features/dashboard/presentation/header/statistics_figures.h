#pragma once

#include "app_simple/models/account_statistics.h"

#include <QString>

// The figures of the main screen's header as display texts, made from one statistics reply of the
// selected account. Every text is empty until a reply is applied; an empty text is drawn as "--".
struct StatisticsFigures
{
    enum class Tone { Gain, Loss, Neutral };

    QString todayProfit;
    QString todayRate;
    QString totalProfit;
    QString holdingProfit;
    QString netAsset;
    QString positionRatio;
    QString totalAsset;
    QString totalMarketValue;
    QString cashBalance;
    QString tradeFees;
    QString netValue;
    QString totalDebt;
    QString marginFee;

    double availableCash = 0;
    double totalDebtAmount = 0;
    double drawdownRate = 0;
    double totalReturnRate = 0;
    double todayRateValue = 0;
    double yesterdayReturn = 0;
    bool isNewHigh = false;

    // `accountType` decides how today's rate is taken (margin-capable accounts compute it from the
    // net asset) and is otherwise not kept.
    static StatisticsFigures fromStatistics(const AccountStatistics &statistics, qint64 accountType);

    // A rate with two decimals and "%", led by "+" from 0 up.
    static QString signedRate(double rate);

    QString drawdownText() const;
    Tone drawdownTone() const;
    // "--" while today's profit is unknown.
    QString yesterdayReturnText() const;
    // "--" while the total profit is unknown.
    QString totalReturnText() const;

    bool operator==(const StatisticsFigures &) const = default;
};
