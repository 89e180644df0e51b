#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

// One trading day of one account as the overview reports it: money in the account's own currency,
// rates and ratios in percent (1.5 means 1.5 %).
struct OverviewDailyRow
{
    QString dateStr;
    // The day as yyyymmdd; it joins the rows of different accounts.
    qint64 dateKey = 0;
    double dailyRate = 0;
    double dailyProfit = 0;
    double drawdownRate = 0;
    double drawdownAmount = 0;
    double positionRatio = 0;

    // A member that is missing, null or of another type reads as its default.
    static OverviewDailyRow fromJson(const QJsonObject &json);

    bool operator==(const OverviewDailyRow &) const = default;
};

// One account of the overview: its current figures in its own currency (not thousandths) and its
// day rows in the order received.
struct AccountOverview
{
    qint64 accountId = 0;
    QString accountName;
    qint64 accountType = 0;
    double totalAsset = 0;
    double availableFund = 0;
    double totalMarketValue = 0;
    double netAsset = 0;
    double marginAmount = 0;
    double marginFee = 0;
    double dailyProfitToday = 0;
    double totalProfitLoss = 0;
    double holdingProfitLoss = 0;
    double totalProfitRate = 0;
    double profitRateDenominator = 0;
    double peakAsset = 0;
    QList<OverviewDailyRow> rows;

    // A member that is missing, null or of another type reads as its default, so that one odd value
    // never costs the whole overview; rows that are not objects are left out.
    static AccountOverview fromJson(const QJsonObject &json);

    // Margin-capable accounts (AccountType) show net asset, debt and financing cost.
    bool isMarginCapable() const;
    QString currencySymbol() const;
    // The drawdown of largest magnitude among the rows, sign kept; the first of equal magnitudes wins.
    double maxDrawdownRate() const;

    bool operator==(const AccountOverview &) const = default;
};
