/*
 * Reads one account and its day rows from JSON into plain values and derives a few facts from
 * them. Reading does not fail: AccountOverview::fromJson() passes each row object to the row
 * reader, and whatever cannot be read keeps a neutral default.
 */
#include "features/dashboard/presentation/overview/account_overview.h"

#include "data/models/json_reader.h"
#include "domain/entities/account_type.h"

#include <QJsonArray>

#include <cmath>

// JsonReader gives the default for a member of another type and remembers the error; the overview
// reads on instead of asking for it.
OverviewDailyRow OverviewDailyRow::fromJson(const QJsonObject &json)
{
    JsonReader reader(json);
    OverviewDailyRow row;
    row.dateStr = reader.textOr("dateStr", QString());
    // A row without a usable day is kept with key 0, not dropped.
    row.dateKey = reader.optionalInteger("dateKey").value_or(0);
    row.dailyRate = reader.numberOr("dailyRate", 0);
    row.dailyProfit = reader.numberOr("dailyProfit", 0);
    row.drawdownRate = reader.numberOr("drawdownRate", 0);
    row.drawdownAmount = reader.numberOr("drawdownAmount", 0);
    row.positionRatio = reader.numberOr("positionRatio", 0);
    return row;
}

AccountOverview AccountOverview::fromJson(const QJsonObject &json)
{
    JsonReader reader(json);
    AccountOverview item;
    // An account without a usable id is likewise kept, under id 0.
    item.accountId = reader.optionalInteger("accountId").value_or(0);
    item.accountName = reader.textOr("accountName", QString());
    item.accountType = reader.optionalInteger("accountType").value_or(0);
    item.totalAsset = reader.numberOr("totalAsset", 0);
    item.availableFund = reader.numberOr("availableFund", 0);
    item.totalMarketValue = reader.numberOr("totalMarketValue", 0);
    item.netAsset = reader.numberOr("netAsset", 0);
    item.marginAmount = reader.numberOr("marginAmount", 0);
    item.marginFee = reader.numberOr("marginFee", 0);
    item.dailyProfitToday = reader.numberOr("dailyProfitToday", 0);
    item.totalProfitLoss = reader.numberOr("totalProfitLoss", 0);
    item.holdingProfitLoss = reader.numberOr("holdingProfitLoss", 0);
    item.totalProfitRate = reader.numberOr("totalProfitRate", 0);
    item.profitRateDenominator = reader.numberOr("profitRateDenominator", 0);
    item.peakAsset = reader.numberOr("peakAsset", 0);
    // If rows is missing or is not an array, toArray() gives an empty one and the account simply
    // has no days. From an object, a null and a number, one row is read.
    for (const QJsonValue &row : json.value(QStringLiteral("rows")).toArray()) {
        if (row.isObject())
            item.rows.append(OverviewDailyRow::fromJson(row.toObject()));
    }
    return item;
}

bool AccountOverview::isMarginCapable() const
{
    return AccountType::isMarginCapable(accountType);
}

QString AccountOverview::currencySymbol() const
{
    return AccountType::currencySymbol(accountType);
}

double AccountOverview::maxDrawdownRate() const
{
    double deepest = 0;
    for (const OverviewDailyRow &row : rows) {
        // Magnitudes are compared, so it does not matter which sign the drawdowns carry. For -3.2,
        // -7.5 and 7.5 the first two are taken in turn, the third is not larger, and -7.5 is
        // returned; without rows the result is 0.
        if (std::abs(row.drawdownRate) > std::abs(deepest))
            deepest = row.drawdownRate;
    }
    return deepest;
}
