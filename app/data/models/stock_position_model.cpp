/*
 * Converts a position's JSON into an entity in two stages. fromJson() fills what the reply states
 * and keeps the raw price and market value beside the entity. toEntity() then works on a copy and
 * adds what depends on the moment or on other members: the days held and the current price.
 */
#include "data/models/stock_position_model.h"

#include "core/utils/clock.h"
#include "core/utils/money_units.h"
#include "data/models/data_format_error.h"
#include "data/models/json_reader.h"

#include <cmath>

namespace {

// 24 * 60 * 60 * 1000, kept as a double so that the division is fractional and the rounding is
// left to floor.
constexpr double msecsPerDay = 86400000.0;

} // namespace

StockPositionModel StockPositionModel::fromJson(const QJsonObject &object)
{
    JsonReader json(object, "StockPosition");
    StockPositionModel model;
    StockPosition &p = model.m_position;
    p.id = json.whole("id");
    p.stockCode = json.text("stockCode");
    p.stockName = json.text("stockName");
    p.accountId = json.whole("accountId");
    p.firstBuyTime = json.whole("firstBuyTime");
    p.shares = json.wholeOr("shares", 0);
    // Price and market value are kept unconverted, because toEntity() may divide them and should
    // convert to units only once, at the end.
    model.m_currentPrice = json.numberOr("currentPrice", 0);
    model.m_currentMarketValue = json.numberOr("currentMarketValue", 0);
    p.currentMarketValue = MoneyUnits::toUnits(model.m_currentMarketValue);
    p.floatingProfitLoss = MoneyUnits::toUnits(json.numberOr("floatingProfitLoss", 0));
    p.floatingProfitLossRate = json.numberOr("floatingProfitLossRate", 0);
    p.holdQuantity = json.wholeOr("holdQuantity", 0);
    p.averageCost = MoneyUnits::toUnits(json.numberOr("averageCost", 0));
    p.todayPctChg = json.numberOr("todayPctChg", 0);
    p.todayProfitLoss = MoneyUnits::toUnits(json.wholeOr("todayProfitLoss", 0));
    p.positionRatio = json.numberOr("positionRatio", 0);
    p.tradeRemark = json.optionalText("tradeRemark");
    p.impulseBuy = json.wholeOr("impulseBuy", 0);
    // Converted only when present, so a missing stop loss leaves the entity's initial value
    // instead of turning into a price of 0.
    if (const auto stopLoss = json.optionalNumber("stopLossPrice"))
        p.stopLossPrice = MoneyUnits::toUnits(*stopLoss);
    p.stopLossRatio = json.optionalNumber("stopLossRatio");
    p.fundPct1W = json.optionalNumber("fundPct1W");
    p.fundPct1M = json.optionalNumber("fundPct1M");
    p.fundPct3M = json.optionalNumber("fundPct3M");
    p.fundPct6M = json.optionalNumber("fundPct6M");
    p.fundPct1Y = json.optionalNumber("fundPct1Y");
    p.fundPct3Y = json.optionalNumber("fundPct3Y");
    p.fundPctInception = json.optionalNumber("fundPctInception");
    p.fundScale = json.optionalNumber("fundScale");
    p.establishedDate = json.optionalText("establishedDate");
    return DataFormatError::valueOf(json.result(std::move(model)));
}

StockPosition StockPositionModel::toEntity() const
{
    StockPosition p = m_position;
    // Full days elapsed: 36 hours give 1.5 and so 1. Floor rounds downwards, so a first buy one
    // hour ahead of the clock gives -1, not 0. The result changes with the time of the call.
    p.holdingDays = static_cast<qint64>(
        std::floor(static_cast<double>(Clock::nowMsecs() - p.firstBuyTime) / msecsPerDay));
    double price = m_currentPrice;
    // Written as a negation so that NaN also takes this branch, along with the 0 of a missing
    // price. A market value of 1500 over 100 held gives 15.
    if (!(price > 0))
        price = m_currentMarketValue / static_cast<double>(p.holdQuantity);
    // With nothing held, the floating-point division gives infinity or NaN instead of trapping,
    // and the price becomes 0.
    p.currentPrice = std::isfinite(price) ? MoneyUnits::toUnits(price) : 0.0;
    return p;
}
