#include "data/models/stock_position_model.h"

#include "core/utils/clock.h"
#include "data/models/json_object_reader.h"

#include <cmath>

namespace {

constexpr double msecsPerDay = 86400000.0;

} // namespace

StockPositionModel StockPositionModel::fromJson(const QJsonObject &object)
{
    const JsonObjectReader json(object, "StockPosition");
    StockPositionModel model;
    StockPosition &p = model.m_position;
    p.id = json.requiredWhole("id");
    p.stockCode = json.requiredText("stockCode");
    p.stockName = json.requiredText("stockName");
    p.accountId = json.requiredWhole("accountId");
    p.firstBuyTime = json.requiredWhole("firstBuyTime");
    p.shares = json.wholeOr("shares", 0);
    model.m_currentPrice = json.realOr("currentPrice", 0);
    model.m_currentMarketValue = json.realOr("currentMarketValue", 0);
    p.currentMarketValue = model.m_currentMarketValue / 1000.0;
    p.floatingProfitLoss = json.realOr("floatingProfitLoss", 0) / 1000.0;
    p.floatingProfitLossRate = json.realOr("floatingProfitLossRate", 0);
    p.holdQuantity = json.wholeOr("holdQuantity", 0);
    p.averageCost = json.realOr("averageCost", 0) / 1000.0;
    p.todayPctChg = json.realOr("todayPctChg", 0);
    p.todayProfitLoss = static_cast<double>(json.wholeOr("todayProfitLoss", 0)) / 1000.0;
    p.positionRatio = json.realOr("positionRatio", 0);
    p.tradeRemark = json.optionalText("tradeRemark");
    p.impulseBuy = json.wholeOr("impulseBuy", 0);
    if (const auto stopLoss = json.optionalReal("stopLossPrice"))
        p.stopLossPrice = *stopLoss / 1000.0;
    p.stopLossRatio = json.optionalReal("stopLossRatio");
    p.fundPct1W = json.optionalReal("fundPct1W");
    p.fundPct1M = json.optionalReal("fundPct1M");
    p.fundPct3M = json.optionalReal("fundPct3M");
    p.fundPct6M = json.optionalReal("fundPct6M");
    p.fundPct1Y = json.optionalReal("fundPct1Y");
    p.fundPct3Y = json.optionalReal("fundPct3Y");
    p.fundPctInception = json.optionalReal("fundPctInception");
    p.fundScale = json.optionalReal("fundScale");
    p.establishedDate = json.optionalText("establishedDate");
    return model;
}

StockPosition StockPositionModel::toEntity() const
{
    StockPosition p = m_position;
    p.holdingDays = static_cast<qint64>(
        std::floor(static_cast<double>(Clock::nowMsecs() - p.firstBuyTime) / msecsPerDay));
    double price = m_currentPrice;
    if (!(price > 0))
        price = m_currentMarketValue / static_cast<double>(p.holdQuantity);
    p.currentPrice = std::isfinite(price) ? price / 1000.0 : 0.0;
    return p;
}
