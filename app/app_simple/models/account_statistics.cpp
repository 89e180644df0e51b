/*
 * Turns the server's JSON object into an AccountStatistics. One JsonReader serves the numeric
 * reads, and its result() at the end gives the caller either the filled figures or a ReadError.
 */
#include "app_simple/models/account_statistics.h"

#include "data/models/json_reader.h"

std::expected<AccountStatistics, ReadError> AccountStatistics::fromJson(const QJsonObject &json)
{
    JsonReader reader(json);
    const auto number = [&reader](const char *key) { return reader.numberOr(key, 0); };
    AccountStatistics statistics;
    statistics.todayProfitLoss = number("todayProfitLoss");
    statistics.todayIncreaseRate = number("todayIncreaseRate");
    statistics.totalProfitLoss = number("totalProfitLoss");
    statistics.positionRatio = number("positionRatio");
    statistics.totalAsset = number("totalAsset");
    statistics.totalMarketValue = number("totalMarketValue");
    statistics.cashBalance = number("cashBalance");
    statistics.totalTradeFee = number("totalTradeFee");
    statistics.netValue = number("netValue");
    statistics.marginAmount = number("marginAmount");
    statistics.marginFee = number("marginFee");
    statistics.drawdownRate = number("drawdownRate");
    // Bypasses the reader, so it cannot fail the read: just the JSON value true counts, while
    // null, the number 1 or the text "true" gives false.
    statistics.isNewHigh = json.value(QStringLiteral("isNewHigh")) == QJsonValue(true);
    statistics.totalProfitRate = number("totalProfitRate");
    statistics.holdingProfitLoss = number("holdingProfitLoss");
    statistics.netAsset = number("netAsset");
    // Read for its type check alone. The value is dropped, yet a text here fails the whole read.
    number("netDeposit");
    return reader.result(statistics);
}
