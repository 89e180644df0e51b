#pragma once

#include <QtGlobal>

// One day of an account's analysis: the day key yyyymmdd and that day's profit in thousandths.
struct AccountAnalysis
{
    qint64 snapshotTime = 0;
    double dailyProfit = 0;

    bool operator==(const AccountAnalysis &) const = default;
};
